// blockpuzzle-sim --games N --policy random|greedy --seed S --threads T [--assets DIR]
// Plays whole games with the shipped shape catalogue and score brackets and prints how they went.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "game/rules/BlockGroupDataService.h"
#include "game/rules/BlockTypeCtrlService.h"
#include "game/rules/SettingsJson.h"
#include "game/rules/Simulator.h"
#include "SourcePaths.h"

namespace {

std::string AssetsRoot(const std::string& flag) {
    if (!flag.empty()) return flag;
    if (const char* env = std::getenv("BP_ASSETS"); env && *env) return env;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && std::filesystem::is_directory(exe.parent_path() / "assets")) return (exe.parent_path() / "assets").string();
    return BP_SOURCE_ASSETS;
}

bool ParseInt(const char* s, long long min, long long& out) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (errno || end == s || *end || v < min) return false;
    out = v;
    return true;
}

int Usage(const char* why) {
    std::fprintf(stderr, "blockpuzzle-sim: %s\nusage: blockpuzzle-sim --games N --policy random|greedy --seed S --threads T [--assets DIR]\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    rules::SimOptions opt;
    std::string assets;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (i + 1 >= argc) return Usage("missing value after an option");
        const char* v = argv[++i];
        long long n = 0;
        if (a == "--games") {
            // Every score is kept for the percentiles: 4 bytes a game.
            if (!ParseInt(v, 1, n) || n > 100000000) return Usage("--games needs an integer in 1..100000000");
            opt.games = n;
        } else if (a == "--seed") {
            if (!ParseInt(v, 0, n)) return Usage("--seed needs a non-negative integer");
            opt.seed = static_cast<std::uint64_t>(n);
        } else if (a == "--threads") {
            if (!ParseInt(v, 1, n) || n > 1024) return Usage("--threads needs an integer in 1..1024");
            opt.threads = static_cast<int>(n);
        } else if (a == "--policy") {
            std::string_view p = v;
            if (p == "random") opt.policy = rules::SimPolicy::Random;
            else if (p == "greedy") opt.policy = rules::SimPolicy::Greedy;
            else return Usage("--policy is random or greedy");
        } else if (a == "--assets") {
            assets = v;
        } else {
            return Usage("unknown option");
        }
    }
    std::string root = AssetsRoot(assets) + "/settings/";
    auto catalogue = rules::settings::LoadFile<rules::BlockGroupDataService>(root + "BlockGroupDataService.json",
                                                                             "BlockGroupDataService");
    auto brackets = rules::settings::LoadFile<rules::BlockTypeCtrlService>(root + "BlockTypeCtrlService.json",
                                                                           "BlockTypeCtrlService");
    // Tuning on defaults would print meaningless figures: stop instead.
    bool bad = false;
    for (auto* e : {&catalogue.error, &brackets.error})
        if (!e->empty()) {
            std::fprintf(stderr, "%s\n", e->c_str());
            bad = true;
        }
    if (bad) return 1;
    rules::Generator gen(catalogue.value, brackets.value);
    auto stats = rules::RunSimulation(gen, opt);
    std::fputs(rules::FormatReport(stats, opt, brackets.value).c_str(), stdout);
    return 0;
}
