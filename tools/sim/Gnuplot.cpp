/*
 * Starts gnuplot as a child process inside the report directory, waits for it to end, and turns a
 * failed start or a bad exit into one line of error text.
 */
#include "Gnuplot.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

bool RunGnuplot(const std::string& dir, const std::string& script, std::string& error) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The script names its data files relative to the report directory.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::string prog = "gnuplot";
    std::vector<char*> argv{prog.data(), const_cast<char*>(script.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so the checks below read rc and not errno.
    int rc = posix_spawnp(&pid, prog.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc == ENOENT) {
        error = "gnuplot is not installed (tools/bootstrap installs gnuplot-nox); the plots need it";
        return false;
    }
    if (rc != 0) {
        error = std::string("cannot start gnuplot: ") + std::strerror(rc);
        return false;
    }
    int status = 0;
    // A signal can interrupt the wait; without the retry the function would go on before gnuplot
    // had finished.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    error = "gnuplot failed on " + dir + "/" + script;
    return false;
}
