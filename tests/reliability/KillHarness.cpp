// Kills the store writer with SIGKILL at random moments, again and again, and after each kill checks the file
// as the next run would find it: it opens, passes integrity_check, nothing was kept aside as damaged, and all
// records (and the preference written with them) hold one and the same batch, complete: the last one the
// writer reported committed, or the one it was writing when it died.
//
//   store_kill_harness --writer PATH [--kills N] [--seed S] [--dir DIR] [--window-ms W]
//
// Without --window-ms the window is measured first: the shortest run (from 30 ms, doubling) in which the
// writer commits a few batches, so a slower build (sanitizers, a loaded machine) still kills mid-commit.
//
// With --disk-full (root only; exit code 77 otherwise): the writer runs on a small tmpfs until a batch fails
// for lack of space; the file must still hold the last committed batch, a restart on the full disk must read
// it, and once space is back the writer must commit again.
//
//   store_kill_harness --game PATH [--kills N] [--seed S] [--dir DIR] [--window-ms W (300)] [--disk-full]
//
// does the same to the real game playing and saving (GameKills.cpp).
#include <fcntl.h>
#include <sys/mount.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "tests/reliability/StoreCheck.h"
#include "tests/reliability/StoreRecords.h"

namespace fs = std::filesystem;
using namespace reliability;

namespace {

struct Run {
    std::int64_t ready = -1;      // the batch number the writer found at start
    std::int64_t committed = -1;  // the last it reported committed
    bool refused = false;         // it exited by itself
};

// Starts the writer, lets it run for `delay` (or until it exits by itself), kills it and collects what it
// printed.
Run KillAfter(const std::string& writer, const fs::path& dir, std::chrono::microseconds delay, int* exitCode = nullptr) {
    int out[2];
    if (pipe(out) != 0) std::exit(10);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(writer.c_str(), writer.c_str(), dir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    int status = 0;
    auto end = std::chrono::steady_clock::now() + delay;
    bool exited = false;
    while (!exited && std::chrono::steady_clock::now() < end) {
        exited = waitpid(pid, &status, WNOHANG) == pid;
        if (!exited) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

    Run run;
    run.refused = !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto nl = text.find('\n', pos);
        if (nl == std::string::npos) break;  // a line cut by the kill
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        long long v = 0;
        if (std::sscanf(line.c_str(), "ready %lld", &v) == 1) run.ready = run.committed = v;
        if (std::sscanf(line.c_str(), "committed %lld", &v) == 1) run.committed = v;
        if (line.rfind("mixed", 0) == 0) run.refused = true;
    }
    return run;
}

// The writer's own pace: the shortest time from its start in which it commits kPaceBatches batches.
int MeasureWindowMs(const std::string& writer, const fs::path& dir) {
    constexpr std::int64_t kPaceBatches = 3;
    int ms = 30;
    for (; ms < 30000; ms *= 2) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        Run run = KillAfter(writer, dir, std::chrono::milliseconds(ms));
        if (run.ready >= 0 && run.committed - run.ready >= kPaceBatches) break;
    }
    fs::remove_all(dir);
    return ms;
}

// The batch number the file holds, or an error text.
std::optional<std::int64_t> Check(const fs::path& dir, std::string& error) {
    auto store = ReadStore(dir, error);
    if (!store) return std::nullopt;
    std::optional<std::int64_t> seq;
    for (const auto& [key, value] : store->kv) {
        auto j = nlohmann::json::parse(value, nullptr, false);
        if (j.is_discarded() || !j.contains("seq") || !j["seq"].is_number_integer()) {
            error = "record " + key + " is not a complete record";
            return std::nullopt;
        }
        std::int64_t n = j["seq"].get<std::int64_t>();
        if (j.value("key", "") != key || j.value("payload", "") != Payload(key, n))
            error = "record " + key + " of batch " + std::to_string(n) + " is torn";
        else if (seq && *seq != n)
            error = "records of batches " + std::to_string(*seq) + " and " + std::to_string(n) + " are mixed";
        if (!error.empty()) return std::nullopt;
        if (!seq) seq = n;
    }
    if (seq) {
        auto pref = store->prefs.find("seq");
        std::string p = pref == store->prefs.end() ? "" : pref->second;
        if (p != std::to_string(*seq)) error = "the preference holds batch " + p + ", the records " + std::to_string(*seq);
    }
    if (error.empty() && !store->kv.empty() && store->kv.size() != 6)
        error = std::to_string(store->kv.size()) + " records instead of 6";
    if (!error.empty()) return std::nullopt;
    return seq.value_or(0);
}

int DiskFull(const std::string& writer, const fs::path& dir) {
    if (geteuid() != 0) {
        std::printf("disk-full run skipped: it mounts a tmpfs, which needs root\n");
        return 77;
    }
    fs::create_directories(dir);
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=1m") != 0) {
        std::printf("disk-full run skipped: cannot mount a tmpfs (%s)\n", std::strerror(errno));
        return 77;
    }
    std::string error;
    {
        // A filler takes most of the space; removing it later gives space back.
        std::string filler(512 * 1024, 'f');
        FILE* f = std::fopen((dir / "filler").c_str(), "wb");
        if (f) std::fwrite(filler.data(), 1, filler.size(), f), std::fclose(f);

        int code = 0;
        Run full = KillAfter(writer, dir, std::chrono::seconds(30), &code);
        std::optional<std::int64_t> found;
        if (code != 4) error = "the writer did not stop at a failed batch (exit " + std::to_string(code) + ")";
        if (error.empty() && full.committed < 1) error = "no batch committed before the disk was full";
        if (error.empty()) found = Check(dir, error);
        if (found && *found != full.committed)
            error = "the file holds batch " + std::to_string(*found) + " after batch " +
                    std::to_string(full.committed) + " was the last committed";
        if (error.empty()) {
            Run again = KillAfter(writer, dir, std::chrono::seconds(30), &code);
            if (again.ready != full.committed)
                error = "a restart on the full disk read batch " + std::to_string(again.ready);
            else if (Check(dir, error) != full.committed && error.empty())
                error = "a restart on the full disk changed the file";
        }
        if (error.empty()) {
            fs::remove(dir / "filler");
            Run freed = KillAfter(writer, dir, std::chrono::milliseconds(300));
            if (freed.committed <= full.committed) error = "no batch committed once space was back";
            else if (auto now = Check(dir, error); now && *now != freed.committed && *now != freed.committed + 1)
                error = "after space came back the file holds batch " + std::to_string(*now);
        }
        if (error.empty())
            std::printf("disk full after batch %lld: kept, read back after a restart, saving resumed with space\n",
                        static_cast<long long>(full.committed));
    }
    // Detached, not waited for: a child's last open file may outlive it a moment, and a busy mount
    // would be left behind in the build folder.
    umount2(dir.c_str(), MNT_DETACH);
    if (!error.empty()) {
        std::fprintf(stderr, "disk-full run: %s\n", error.c_str());
        return 1;
    }
    fs::remove_all(dir);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string writer, game;
    int kills = 300;
    unsigned seed = std::random_device{}();
    fs::path dir;
    bool diskFull = false;
    int windowMs = -1;  // kills fall at random within this time from the program's start
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--disk-full") diskFull = true;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--disk-full") {
            --i;
            continue;
        }
        if (a == "--writer") writer = argv[i + 1];
        else if (a == "--game") game = argv[i + 1];
        else if (a == "--kills") kills = std::atoi(argv[i + 1]);
        else if (a == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (a == "--dir") dir = argv[i + 1];
        else if (a == "--window-ms") windowMs = std::atoi(argv[i + 1]);
    }
    if (writer.empty() == game.empty() || kills <= 0) {
        std::fprintf(stderr, "usage: store_kill_harness (--writer PATH | --game PATH) [--disk-full] [--kills N] [--seed S] "
                             "[--dir DIR] [--window-ms W]\n");
        return 2;
    }
    if (dir.empty()) dir = fs::current_path() / ((game.empty() ? "store-kill-" : "game-kill-") + std::to_string(getpid()));
    fs::remove_all(dir);
    if (!game.empty() && diskFull) return GameDiskFull(game, dir);
    if (!game.empty()) return GameKills(game, dir, kills, seed, windowMs < 0 ? 300 : windowMs);
    if (diskFull) return DiskFull(writer, dir);
    if (windowMs < 0) windowMs = MeasureWindowMs(writer, dir);
    fs::create_directories(dir);
    std::mt19937 rng(seed);
    // Mostly while batches are committing; some during start-up (open, check, recovery of the log).
    std::uniform_int_distribution<int> delayUs(0, windowMs * 1000);

    std::int64_t stored = 0, lastCommitted = 0, batches = 0;
    for (int k = 1; k <= kills; ++k) {
        Run run = KillAfter(writer, dir, std::chrono::microseconds(delayUs(rng)));
        std::string error;
        if (run.refused) error = "the writer exited by itself (it found mixed or unwritable records)";
        if (error.empty() && run.ready >= 0 && run.ready != stored)
            error = "the store read batch " + std::to_string(run.ready) + " where " + std::to_string(stored) + " was";
        if (run.committed >= 0) lastCommitted = run.committed;
        std::optional<std::int64_t> found;
        if (error.empty()) found = Check(dir, error);
        // Committed and reported: it must be there. The batch being written when the kill came may be too.
        if (found && *found != lastCommitted && *found != lastCommitted + 1)
            error = "the file holds batch " + std::to_string(*found) + " but batch " + std::to_string(lastCommitted) +
                    " was committed last";
        if (!error.empty()) {
            std::fprintf(stderr, "kill %d of %d (seed %u): %s\n", k, kills, seed, error.c_str());
            return 1;
        }
        batches += *found - stored;
        stored = lastCommitted = *found;
    }
    if (batches == 0) {
        // Every kill came before the first commit: nothing was tested. A slower build needs a wider window.
        std::fprintf(stderr, "no batch was committed in %d kills; try a larger --window-ms\n", kills);
        return 1;
    }
    std::printf("%d kills within %d ms, %lld batches committed, every check passed (seed %u)\n", kills, windowMs,
                static_cast<long long>(batches), seed);
    fs::remove_all(dir);
    return 0;
}
