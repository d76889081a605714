/*
 * Runs one service process per index, each on a port fixed at construction. Start forks and execs
 * the program, then polls the port until it accepts a connection; Kill and Stop end processes and
 * wait for them. The methods share pids_: an entry above 0 marks an instance that was forked and
 * not yet ended by Kill or Stop, and 0 one that Start may fork.
 */
#include "service/loadtest/Instances.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sched.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <thread>

namespace loadtest {

namespace {

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Binding to port 0 makes the kernel pick an unused port, which getsockname reads back. The socket
// is closed again so that the service can bind the number itself; -1 means no port was had.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(0);
    socklen_t size = sizeof a;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), size) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0;
    ::close(fd);
    return bound ? ntohs(a.sin_port) : -1;
}

// A completed TCP connect is the whole test: it shows that something listens on the port, without
// sending a request.
bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = Loopback(port);
    const bool up = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return up;
}

}  // namespace

Instances::Instances(InstanceSpec spec, int count) : spec_(std::move(spec)), pids_(count, 0) {
    for (int i = 0; i < count; ++i) ports_.push_back(FreePort());
}

Instances::~Instances() { Stop(); }

bool Instances::Start(int i) {
    if (pids_[i] > 0) return true;
    const std::string port = std::to_string(ports_[i]);
    const std::string logPath = spec_.dataDir + "/instance-" + std::to_string(i) + ".log";
    std::vector<std::string> args = {spec_.program, "--port", port, "--data", spec_.dataDir, "--economy", spec_.economy,
                                     "--rate", "1000000"};
    if (!spec_.database.empty()) args.insert(args.end(), {"--db", spec_.database});
    // These pointers lead into the strings of args, which must not change before execv. The list
    // is built before the fork because allocating in the child could wait on a lock that another
    // thread held.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Other threads run on: between fork and exec the child only makes calls that take no lock.
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (spec_.coresEach > 0) {
            cpu_set_t cores;
            CPU_ZERO(&cores);
            // With coresEach 2, instance 1 gets cores 2 and 3. If the pinning fails the child
            // exits with 126 rather than run on other cores.
            for (int c = i * spec_.coresEach; c < (i + 1) * spec_.coresEach; ++c) CPU_SET(c, &cores);
            if (::sched_setaffinity(0, sizeof cores, &cores) != 0) ::_exit(126);
        }
        // Appending keeps what an earlier run of the same instance logged before it was killed and
        // restarted.
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    pids_[i] = pid;
    // Tries every 20 ms for up to 15 s. A child that exits first, such as with 127 after a failed
    // execv, ends the wait early.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < until) {
        if (Accepts(ports_[i])) return true;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::cerr << "loadtest: instance " << i << " did not start on port " << port << " (see " << logPath << ")\n";
    return false;
}

// SIGKILL leaves the process no chance to finish anything. Waiting for it means its listening
// socket is gone before Start uses the port again.
void Instances::Kill(int i) {
    if (pids_[i] <= 0) return;
    ::kill(pids_[i], SIGKILL);
    ::waitpid(pids_[i], nullptr, 0);
    pids_[i] = 0;
}

// All are signalled before the first wait, so they shut down side by side. The entries end at 0,
// which makes a second call, such as the destructor's, do nothing.
void Instances::Stop() {
    for (pid_t pid : pids_)
        if (pid > 0) ::kill(pid, SIGTERM);
    for (pid_t& pid : pids_) {
        if (pid > 0) ::waitpid(pid, nullptr, 0);
        pid = 0;
    }
}

}  // namespace loadtest
