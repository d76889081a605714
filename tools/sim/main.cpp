// blockpuzzle-sim --games N --policy random|greedy --seed S --threads T [--assets DIR] [--report DIR]
// Plays whole games with the shipped shape catalogue and score brackets and prints how they went; with
// --report, plays N games with every policy and writes the plotted report into DIR instead.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "ReportFiles.h"
#include "SourcePaths.h"
#include "game/rules/BlockGroupDataService.h"
#include "game/rules/BlockTypeCtrlService.h"
#include "game/rules/SettingsJson.h"
#include "game/rules/Simulator.h"

namespace {

// The first match wins: the flag, then a non-empty BP_ASSETS, then an assets directory beside the
// executable, then the path built into the program.
std::string AssetsRoot(const std::string& flag) {
    if (!flag.empty()) return flag;
    if (const char* env = std::getenv("BP_ASSETS"); env && *env) return env;
    std::error_code ec;
    // On Linux this link leads to the running executable, so the lookup does not depend on the
    // current directory.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && std::filesystem::is_directory(exe.parent_path() / "assets"))
        return (exe.parent_path() / "assets").string();
    return BP_SOURCE_ASSETS;
}

// Accepts a decimal number only when it fills the whole string: "12x", an empty string, an
// overflow or a value below min all fail and leave out unchanged.
bool ParseInt(const char* s, long long min, long long& out) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (errno || end == s || *end || v < min) return false;
    out = v;
    return true;
}

// Returns the exit status 2, so main can report the mistake and leave in one statement. Failures
// after the options and the report directory have been accepted exit with 1.
int Usage(const char* why) {
    std::fprintf(stderr,
                 "blockpuzzle-sim: %s\nusage: blockpuzzle-sim --games N --policy random|greedy --seed S "
                 "--threads T [--assets DIR] [--report DIR]\n",
                 why);
    return 2;
}

// Creates the report directory; false with one line on stderr when it cannot hold the report.
bool UsableDirectory(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!ec && !std::filesystem::is_directory(dir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    // An existing directory passes the steps above even when it is read-only, so write permission
    // is asked for separately.
    if (!ec && ::access(dir.c_str(), W_OK) != 0) ec = std::error_code(errno, std::generic_category());
    if (!ec) return true;
    std::fprintf(stderr, "blockpuzzle-sim: cannot write the report into %s: %s\n", dir.c_str(),
                 ec.message().c_str());
    return false;
}

// Takes just the game count and the seed from opt, because PlayForReport runs both policies. The
// summary goes to stdout only once the files are written; the progress bars and errors use stderr.
int Report(const rules::Generator& gen, const rules::SimOptions& opt, const std::string& dir) {
    auto reports = PlayForReport(gen, opt.games, opt.seed);
    std::string error;
    if (!WriteReport(dir, reports, gen, error)) {
        std::fprintf(stderr, "blockpuzzle-sim: %s\n", error.c_str());
        return 1;
    }
    for (const auto& r : reports) {
        auto s = Summarize(r);
        std::printf(
            "%s: games %zu  score mean %.1f  p10 %d  median %d  p90 %d  max %d  moves/game mean %.1f  median "
            "%d  lines/move %.3f\n",
            rules::PolicyName(r.policy), r.games.size(), s.meanScore, s.p10Score, s.medianScore, s.p90Score,
            s.maxScore, s.meanMoves, s.medianMoves, s.linesPerMove);
    }
    std::printf("report: %s/report.html\n", dir.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    rules::SimOptions opt;
    std::string assets, reportDir;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Each option takes a value, so the loop consumes two arguments per round. This check must
        // come before argv[++i], and it also catches an unknown option in last place.
        if (i + 1 >= argc) return Usage("missing value after an option");
        const char* v = argv[++i];
        long long n = 0;
        if (a == "--games") {
            // Every score is kept for the percentiles: 4 bytes a game.
            if (!ParseInt(v, 1, n) || n > 100000000) return Usage("--games needs an integer in 1..100000000");
            opt.games = n;
        } else if (a == "--seed") {
            // The value passes through a signed long long, so the largest seed is
            // 9223372036854775807 even though opt.seed is unsigned.
            if (!ParseInt(v, 0, n)) return Usage("--seed needs a non-negative integer");
            opt.seed = static_cast<std::uint64_t>(n);
        } else if (a == "--threads") {
            if (!ParseInt(v, 1, n) || n > 1024) return Usage("--threads needs an integer in 1..1024");
            opt.threads = static_cast<int>(n);
        } else if (a == "--policy") {
            std::string_view p = v;
            if (p == "random")
                opt.policy = rules::SimPolicy::Random;
            else if (p == "greedy")
                opt.policy = rules::SimPolicy::Greedy;
            else
                return Usage("--policy is random or greedy");
        } else if (a == "--assets") {
            assets = v;
        } else if (a == "--report") {
            reportDir = v;
        } else {
            return Usage("unknown option");
        }
    }
    // Checked before any game is played, so an unusable directory does not cost a whole run.
    if (!reportDir.empty() && !UsableDirectory(reportDir)) return 2;
    // Whichever root is chosen must contain a settings directory with both JSON files.
    std::string root = AssetsRoot(assets) + "/settings/";
    auto catalogue = rules::settings::LoadFile<rules::BlockGroupDataService>(
        root + "BlockGroupDataService.json", "BlockGroupDataService");
    auto brackets = rules::settings::LoadFile<rules::BlockTypeCtrlService>(root + "BlockTypeCtrlService.json",
                                                                           "BlockTypeCtrlService");
    // Tuning on defaults would print meaningless figures: stop instead.
    bool bad = false;
    // Looks at both results before stopping, so one run shows the errors of both files.
    for (auto* e : {&catalogue.error, &brackets.error})
        if (!e->empty()) {
            std::fprintf(stderr, "%s\n", e->c_str());
            bad = true;
        }
    if (bad) return 1;
    rules::Generator gen(catalogue.value, brackets.value);
    // With a report directory the run ends here; the options for policy and threads matter only to
    // RunSimulation below.
    if (!reportDir.empty()) return Report(gen, opt, reportDir);
    auto stats = rules::RunSimulation(gen, opt);
    std::fputs(rules::FormatReport(stats, opt, brackets.value).c_str(), stdout);
    return 0;
}
