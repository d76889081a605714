// blockpuzzle-sim --report: the files it writes, and how it fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SourcePaths.h"
#include "game/rules/BlockGroupDataService.h"
#include "game/rules/BlockTypeCtrlService.h"
#include "game/rules/SettingsJson.h"
#include "game/rules/Simulator.h"

namespace fs = std::filesystem;

namespace {

struct Run {
    int status = -1;
    std::string err;
};

// The simulator with stderr captured; `path` replaces PATH when given.
Run Sim(const std::vector<std::string>& args, const fs::path& scratch, const char* path = nullptr) {
    fs::path errFile = scratch / "stderr.txt";
    pid_t pid = ::fork();
    if (pid == 0) {
        int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(err, 2);
        ::dup2(null, 1);
        std::vector<char*> argv{const_cast<char*>(SIM_EXE)};
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (path) ::setenv("PATH", path, 1);
        ::execv(SIM_EXE, argv.data());
        ::_exit(127);
    }
    Run r;
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream f(errFile);
    r.err.assign(std::istreambuf_iterator<char>(f), {});
    return r;
}

std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream ss(line);
    for (std::string f; std::getline(ss, f, ',');) out.push_back(f);
    return out;
}

struct ReportTest : ::testing::Test {
    fs::path scratch =
        fs::temp_directory_path() / ("sim_report_" + std::to_string(::getpid()) + "_" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    void TearDown() override { fs::remove_all(scratch); }
};

}  // namespace

TEST_F(ReportTest, ASmallRunWritesThePageItsPlotsAndOneCsvRowPerGame) {
    fs::path dir = scratch / "new" / "report";  // created, parents included
    auto run = Sim({"--report", dir.string(), "--games", "6", "--seed", "4"}, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("greedy"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("100% 6/6 games"), std::string::npos) << run.err;

    std::string html = Slurp(dir / "report.html");
    for (const char* png : {"score.png", "moves.png", "endboard.png", "dealt.png"}) {
        EXPECT_NE(html.find(std::string("src=\"") + png + "\""), std::string::npos) << png;
        std::string bytes = Slurp(dir / png);
        EXPECT_GT(bytes.size(), 1000u) << png;
        EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << png;
    }
    EXPECT_NE(html.find("href=\"games.csv\""), std::string::npos);

    // The rows are the simulator's own games: the same scores and moves from the same seed.
    std::string root = std::string(BP_SOURCE_ASSETS) + "/settings/";
    auto catalogue = rules::settings::LoadFile<rules::BlockGroupDataService>(
        root + "BlockGroupDataService.json", "BlockGroupDataService");
    auto brackets = rules::settings::LoadFile<rules::BlockTypeCtrlService>(root + "BlockTypeCtrlService.json",
                                                                           "BlockTypeCtrlService");
    rules::Generator gen(catalogue.value, brackets.value);
    std::ifstream csv(dir / "games.csv");
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "policy,game,seed,score,moves,lines,end_bracket,filled_at_end");
    std::map<std::string, std::vector<int>> scores;
    std::map<std::string, long long> moves;
    int rows = 0;
    while (std::getline(csv, line)) {
        auto f = Fields(line);
        ASSERT_EQ(f.size(), 8u) << line;
        scores[f[0]].push_back(std::stoi(f[3]));
        moves[f[0]] += std::stoll(f[4]);
        int bracket = gen.brackets().BracketIndex(std::stoi(f[3]));
        EXPECT_EQ(std::stoi(f[6]),
                  bracket < 0 ? static_cast<int>(gen.brackets().BlockTypeConfig.size()) : bracket)
            << line;
        ++rows;
    }
    EXPECT_EQ(rows, 12);
    for (auto policy : {rules::SimPolicy::Random, rules::SimPolicy::Greedy}) {
        auto stats = rules::RunSimulation(gen, {6, policy, 4, 1});
        std::string name = rules::PolicyName(policy);
        std::sort(scores[name].begin(), scores[name].end());
        EXPECT_EQ(scores[name], stats.scores) << name;
        EXPECT_EQ(moves[name], stats.moves) << name;
    }
}

TEST_F(ReportTest, AnUnusableDirectoryIsOneErrorLineAndStatus2) {
    std::ofstream(scratch / "file") << "x";
    for (const fs::path& dir : {scratch / "file", scratch / "file" / "below"}) {
        auto run = Sim({"--report", dir.string(), "--games", "2"}, scratch);
        EXPECT_EQ(run.status, 2) << dir;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(dir.string()), std::string::npos) << run.err;
    }
}

TEST_F(ReportTest, WithoutGnuplotTheRunStopsWithOneLineSayingSo) {
    fs::create_directories(scratch / "emptybin");
    auto run = Sim({"--report", (scratch / "out").string(), "--games", "2"}, scratch,
                   (scratch / "emptybin").c_str());
    EXPECT_EQ(run.status, 1);
    std::string last = run.err.substr(run.err.rfind('\n', run.err.size() - 2) + 1);
    EXPECT_EQ(last.rfind("blockpuzzle-sim: gnuplot is not installed", 0), 0u) << run.err;
    EXPECT_FALSE(fs::exists(scratch / "out" / "report.html"));
}
