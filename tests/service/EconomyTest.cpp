// The economy file: the shipped one is whole, and a wrong value costs only its own field, with one line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "SourcePaths.h"
#include "service/Economy.h"

namespace {
using service::Economy;

// A parse result with the lines logged on the way, so a test can check both the values and the
// complaints.
struct Parsed {
    Economy economy;
    std::vector<std::string> log;
};

Parsed Parse(const std::string& text) {
    Parsed p;
    // The callback writes into p by reference while ParseEconomy runs, so the lines are complete
    // when p is returned.
    p.economy = service::ParseEconomy(text, [&](const std::string& line) { p.log.push_back(line); });
    return p;
}

// Ties the asset to the defaults in the code: a default changed in one place must be changed in
// the other. The log is compared too, because a wrong value would fall back to its default and
// still look equal.
TEST(Economy, TheShippedFileReadsCleanlyAsTheBuiltInEconomy) {
    std::ifstream in(BP_SOURCE_ASSETS "/service.json");
    std::ostringstream text;
    text << in.rdbuf();
    const Parsed p = Parse(text.str());
    EXPECT_EQ(p.log, std::vector<std::string>{});
    EXPECT_TRUE(p.economy == Economy{}) << "assets/service.json and the built-in defaults disagree";
}

TEST(Economy, AWrongValueKeepsItsDefaultWithOneLineAndTheRestIsRead) {
    struct Case {
        const char* text;
        const char* path;  // named by the one log line
        void (*check)(const Economy&);
    };
    // Static, so that the lambdas below can use it without a capture. A lambda with a capture
    // would not convert to the plain function pointer in Case.
    static const Economy defaults;
    // Most texts pair one wrong value with a good one that must still be read. A range with its
    // ends swapped falls back as a pair, and a list with one wrong entry falls back as a whole.
    // Repeated sort numbers are refused, and so is the id "10" after "2", which comes before it
    // when compared as text. 1e20 is beyond a 64-bit integer.
    const Case cases[] = {
        {R"({"startRed": {"dailyLimit": -1, "minMilli": 5, "maxMilli": 7}})", "startRed.dailyLimit",
         [](const Economy& e) {
             EXPECT_EQ(e.startRed.dailyLimit, defaults.startRed.dailyLimit);
             EXPECT_EQ(e.startRed.amount, (service::MoneyRange{5, 7}));
         }},
        {R"({"onlineRed": {"minMilli": 900, "maxMilli": 100, "cooldownSeconds": 5}})", "onlineRed.minMilli",
         [](const Economy& e) {
             EXPECT_EQ(e.onlineRed.amount, defaults.onlineRed.amount);
             EXPECT_EQ(e.onlineRed.cooldownSeconds, 5);
         }},
        {R"({"scoreTargets": [{"sort": 1, "score": 10}, {"sort": 2, "score": "x"}], "game": {"revivalsPerGame": 4}})",
         "scoreTargets[1].score",
         [](const Economy& e) {
             EXPECT_EQ(e.targets, defaults.targets);
             EXPECT_EQ(e.game.revivalsPerGame, 4);
         }},
        {R"({"scoreTargets": [{"sort": 1, "score": 10}, {"sort": 1, "score": 20}]})", "scoreTargets[1].sort",
         [](const Economy& e) { EXPECT_EQ(e.targets, defaults.targets); }},
        {R"({"withdrawTiers": [{"id": "2", "cashMilli": 5}, {"id": "10", "cashMilli": 6}], "game": {"refreshItems": 4}})",
         "withdrawTiers[1].id",
         [](const Economy& e) {
             EXPECT_EQ(e.withdrawTiers, defaults.withdrawTiers);
             EXPECT_EQ(e.game.refreshItems, 4);
         }},
        {R"({"boards": {"rewards": [{"minRank": 3, "maxRank": 2, "milli": 1}], "size": 20}})",
         "boards.rewards[0].minRank",
         [](const Economy& e) {
             EXPECT_EQ(e.boards.rewards, defaults.boards.rewards);
             EXPECT_EQ(e.boards.size, 20);
         }},
        {R"({"crushRed": {"maxMilli": 1e20}, "plausibility": {"maxPointsPerStep": 7}})", "crushRed.maxMilli",
         [](const Economy& e) {
             EXPECT_EQ(e.crushRed.amount, defaults.crushRed.amount);
             EXPECT_EQ(e.plausibility.maxPointsPerStep, 7);
         }},
        {R"({"campaign": [1]})", "campaign",
         [](const Economy& e) { EXPECT_EQ(e.campaign, defaults.campaign); }},
        {"not json", "file", [](const Economy& e) { EXPECT_TRUE(e == defaults); }},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.text);
        // ASSERT, because the next line reads the first entry.
        ASSERT_EQ(p.log.size(), 1u) << c.text;
        EXPECT_NE(p.log[0].find(c.path), std::string::npos) << p.log[0];
        c.check(p.economy);
    }
}

TEST(Economy, AMissingFileGivesTheBuiltInEconomyWithALine) {
    std::vector<std::string> log;
    const Economy e =
        service::ReadEconomy("/nonexistent/service.json", [&](const std::string& l) { log.push_back(l); });
    // A missing file is no reason to stop: the result is a complete economy, and the single line
    // tells that the file was not used.
    EXPECT_TRUE(e == Economy{});
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace
