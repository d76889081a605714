/*
 * Covers the settings files in two ways. The first tests load the shipped JSON and check what the
 * rules code depends on: shape ids in sequence, brackets that cover all scores and get harder, and
 * milestones in ascending order. The later ones feed the parser small texts, mostly with one fault
 * each, and expect one error line that names the place, while whatever could be read is kept.
 * Missing or broken files must leave the built-in defaults in place.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/rules/BlockGroupData.h"
#include "game/rules/BlockGroupDataService.h"
#include "game/rules/BlockTypeCtrlService.h"
#include "game/rules/GameSettings.h"
#include "game/rules/SettingsJson.h"
#include "SourcePaths.h"

using namespace rules;

namespace {
const std::string kDir = BP_SOURCE_ASSETS "/settings/";

// The name is both the file stem and the label passed to the loader. A load error fails the test
// without stopping it, and whatever value came back is still returned.
template <class T>
T Shipped(const char* name) {
    auto r = settings::LoadFile<T>(kDir + name + ".json", name);
    EXPECT_EQ(r.error, "") << name;
    return r.value;
}

// A ratio that cannot be split is recorded as a failure, and the entries gathered so far are
// returned.
std::vector<int> Entries(const std::string& ratio) {
    std::vector<int> e;
    EXPECT_TRUE(SplitRatio(ratio, e)) << ratio;
    return e;
}
}  // namespace

TEST(ShippedSettings, CatalogueHasTheShapesTheGameNeeds) {
    auto c = Shipped<BlockGroupDataService>("BlockGroupDataService");
    ASSERT_GE(c.groups.size(), 20u);
    // Ids must run 1, 2, 3 without gaps, because ratio entry k stands for id k + 1 and the bracket
    // test looks that shape up as groups[k].
    for (std::size_t i = 0; i < c.groups.size(); ++i) EXPECT_EQ(c.groups[i].id, static_cast<int>(i) + 1);
    // The lookup can give null and is dereferenced unchecked, so just ids the catalogue holds may
    // be passed; the assert on 20 groups stops the test early for a shorter catalogue.
    auto cellsOf = [&](int id) { return Shape::From(*c.GetGroupData(id)); };
    struct Need {
        int id, row, column, cells;
    };
    // A vertical bar of three, a horizontal bar of four and the 3x3 square, which the tray rule
    // knows by its id 13.
    for (auto n : {Need{4, 3, 1, 3}, Need{17, 1, 4, 4}, Need{13, 3, 3, 9}}) {
        auto s = cellsOf(n.id);
        EXPECT_EQ(s.row, n.row) << n.id;
        EXPECT_EQ(s.column, n.column) << n.id;
        EXPECT_EQ(s.cells, n.cells) << n.id;
    }
    EXPECT_NE(c.GetGroupData(9), nullptr);
    // Revival and refresh pools hold the easy shapes, including a single cell.
    auto revival = c.GetRevivalGroup();
    ASSERT_FALSE(revival.empty());
    EXPECT_EQ(revival.front()->id, 1);
    EXPECT_GT(c.GetRefreshGroup().size(), revival.size());
    for (auto* g : revival) EXPECT_LE(static_cast<int>(g->blockGroupHardType), 1);
}

TEST(ShippedSettings, BracketsAscendCoverTheCatalogueAndHardenWithScore) {
    auto c = Shipped<BlockGroupDataService>("BlockGroupDataService");
    auto b = Shipped<BlockTypeCtrlService>("BlockTypeCtrlService");
    ASSERT_GE(b.BlockTypeConfig.size(), 2u);
    // The last limit is the largest int, so no score falls past every bracket.
    EXPECT_EQ(b.BlockTypeConfig.back().maxScore, 2147483647);
    // Both start outside the possible range of 0 to 100, so the first bracket passes the strict
    // comparisons below.
    double prevEasy = 101, prevHard = -1;
    for (std::size_t i = 0; i < b.BlockTypeConfig.size(); ++i) {
        auto& br = b.BlockTypeConfig[i];
        if (i) {
            EXPECT_GT(br.maxScore, b.BlockTypeConfig[i - 1].maxScore);
        }
        auto e = Entries(br.ratio);
        // One entry fewer than there are shapes, as the last id cannot be drawn. The assert stops
        // the test here, since the loop below indexes groups by entry.
        ASSERT_EQ(e.size(), c.groups.size() - 1) << br.maxScore;
        int sum = 0, easy = 0, hard = 0, other13 = 0;
        for (std::size_t k = 0; k < e.size(); ++k) {
            EXPECT_GE(e[k], 0);
            sum += e[k];
            auto hardType = static_cast<int>(c.groups[k].blockGroupHardType);
            // Class 2 counts neither as easy nor as hard, so the two sums need not add up to 100.
            if (hardType <= 1) easy += e[k];
            if (hardType >= 3) hard += e[k];
            // A tray takes shape 13 at most once, so some weight must lie on other ids to fill the
            // remaining slots.
            if (k + 1 != 13) other13 += e[k];
        }
        // Rolls go from 0 to 99, so a sum of 100 means each roll finds a shape.
        EXPECT_EQ(sum, 100) << br.maxScore;
        EXPECT_GT(other13, 0);
        EXPECT_LT(easy, prevEasy) << br.maxScore;
        EXPECT_GT(hard, prevHard) << br.maxScore;
        prevEasy = easy;
        prevHard = hard;
    }
}

TEST(ShippedSettings, GameSettingsValuesAndMilestones) {
    auto s = Shipped<GameSettings>("GameSettings");
    EXPECT_EQ(s.reliveLimit.score, 250);
    EXPECT_EQ(s.reliveLimit.gameTime, 90);
    EXPECT_EQ(s.gameAdLimit.gameTime, 60);
    EXPECT_EQ(s.videoForItemNum, 1);
    ASSERT_GE(s.encourages.size(), 3u);
    for (std::size_t i = 1; i < s.encourages.size(); ++i)
        EXPECT_GT(s.encourages[i].score, s.encourages[i - 1].score);
    // The result is the highest milestone at or below the score: one point under the first gives
    // null, and one point under the third gives the second. Comparing addresses shows that the
    // pointer leads into s.encourages itself.
    EXPECT_EQ(s.GetEncourage(s.encourages[0].score - 1), nullptr);
    EXPECT_EQ(s.GetEncourage(s.encourages[1].score), &s.encourages[1]);
    EXPECT_EQ(s.GetEncourage(s.encourages[2].score - 1), &s.encourages[1]);
    EXPECT_EQ(s.GetEncourage(2147483647), &s.encourages.back());
    // The settings text holds a backslash followed by an n as two characters, which become one
    // real line break for display.
    EXPECT_EQ(EncourageDisplayText("太厉害了！\\n继续加油"), "太厉害了！\n继续加油");
}

TEST(SettingsLoader, EachWrongValueIsOneLineNamingThePlace) {
    struct Case {
        const char* text;
        const char* where;  // expected in the one error line; "" = reads cleanly
        std::size_t read;   // shapes or brackets read
    };
    // A wrong id, size or cell drops the shape, so read is 0, while a wrong class is reported but
    // keeps it. The data length must be row times column: a 2x2 shape with three values fails. A
    // size of 9 does not fit the board and is reported at row. Left-out sizes count as 1, and a
    // class written as 1.0 is refused although 2 is accepted.
    const Case groups[] = {
        {R"({"groups":[{"id":1,"row":1,"column":2,"blockGroupHardType":"B","data":[1,1]}]})", "", 1},
        {R"({"groups":[{"id":1,"row":1,"column":1,"blockGroupHardType":2,"data":[1]}]})", "", 1},
        {R"({"groups":[{"id":1,"row":"1","column":1,"data":[1]}]})", "groups[0].row", 0},
        {R"({"groups":[{"id":1,"row":2,"column":2,"data":[1,1,1]}]})", "groups[0].data", 0},
        {R"({"groups":[{"id":1,"row":1,"column":9,"data":[1,1,1,1,1,1,1,1,1]}]})", "groups[0].row", 0},
        {R"({"groups":[{"id":1,"data":[1]},{"id":2,"blockGroupHardType":"G","data":[1]}]})", "groups[1].blockGroupHardType", 2},
        {R"({"groups":[{"id":1,"data":[0]}]})", "has no cell", 0},
        {R"({"groups":[{"id":2000000000,"data":[1]}]})", "groups[0].id", 0},
        {R"({"groups":[{"id":-1,"data":[1]}]})", "groups[0].id", 0},
        {R"({"groups":[{"id":1e30,"data":[1]}]})", "groups[0].id", 0},
        {R"({"groups":[{"id":1,"data":[256]}]})", "groups[0].data[0]", 0},
        {R"({"groups":[{"id":1,"blockGroupHardType":6,"data":[1]}]})", "groups[0].blockGroupHardType", 1},
        {R"({"groups":[{"id":1,"blockGroupHardType":1.0,"data":[1]}]})", "groups[0].blockGroupHardType", 1},
        {R"({"groups":{}})", "groups", 0},
        {R"({"groups":[{"id":1,"data":[1]},7]})", "groups[1]: expected an object", 1},
        {R"({"groups":[)", "not valid JSON", 0},
        {R"([1,2])", "not a JSON object", 0},
    };
    auto expectOneLine = [](const std::vector<std::string>& errors, const Case& c, const char* source) {
        // An empty place means the text must read without an error; returning here also keeps
        // errors[0] from being read on an empty list.
        if (!*c.where) {
            EXPECT_TRUE(errors.empty()) << c.text;
            return;
        }
        // In a lambda the assert leaves just the lambda, so the caller still checks how many items
        // were read.
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_NE(errors[0].find(c.where), std::string::npos) << errors[0];
        // rfind with position 0 can match only at the start, so this tests that the line begins
        // with the source name.
        EXPECT_EQ(errors[0].rfind(std::string(source) + ": ", 0), 0u) << errors[0];
    };
    for (auto& c : groups) {
        BlockGroupDataService out;
        expectOneLine(settings::ParseInto(c.text, out, "BlockGroupDataService"), c, "BlockGroupDataService");
        EXPECT_EQ(out.groups.size(), c.read) << c.text;
    }

    // Here a wrong value does not drop the bracket, so read is 1 throughout. Spaces after a comma
    // are fine, but fractions and empty entries are not. 2147483647 followed by 1 would overflow
    // an int when summed, and 4294967296 does not fit one.
    const Case brackets[] = {
        {R"({"BlockTypeConfig":[{"maxScore":10,"ratio":"1, 2,3"}]})", "", 1},
        {R"({"BlockTypeConfig":[{"maxScore":10,"ratio":"1,2.5"}]})", "BlockTypeConfig[0].ratio", 1},
        {R"({"BlockTypeConfig":[{"maxScore":10,"ratio":"1,,2"}]})", "BlockTypeConfig[0].ratio", 1},
        {R"({"BlockTypeConfig":[{"maxScore":10.5,"ratio":"1"}]})", "BlockTypeConfig[0].maxScore", 1},
        {R"({"BlockTypeConfig":[{"maxScore":4294967296,"ratio":"1"}]})", "out of range", 1},
        {R"({"BlockTypeConfig":[{"maxScore":10,"ratio":"2147483647,1"}]})", "BlockTypeConfig[0].ratio", 1},
        {R"({"BlockTypeConfig":[{"maxScore":10,"ratio":"-1001,1"}]})", "BlockTypeConfig[0].ratio", 1},
        {R"({"BlockTypeConfig":[{"maxScore":10,"ratio":5}]})", "BlockTypeConfig[0].ratio: expected a string", 1},
    };
    for (auto& c : brackets) {
        BlockTypeCtrlService out;
        expectOneLine(settings::ParseInto(c.text, out, "BlockTypeCtrlService"), c, "BlockTypeCtrlService");
        EXPECT_EQ(out.BlockTypeConfig.size(), c.read) << c.text;
    }

    // Each text sets score to 5, so the loop can show that a good value survives next to a bad
    // one.
    const Case game[] = {
        {R"({"reliveLimit":{"score":5}})", "", 0},
        {R"({"reliveLimit":{"score":5},"videoForItemNum":true})", "videoForItemNum", 0},
        {R"({"reliveLimit":{"score":5},"encourages":[{"id":1,"score":3,"encourageText":7}]})",
         "encourages[0].encourageText", 1},
    };
    for (auto& c : game) {
        GameSettings out;
        expectOneLine(settings::ParseInto(c.text, out, "GameSettings"), c, "GameSettings");
        EXPECT_EQ(out.reliveLimit.score, 5);
        EXPECT_EQ(out.reliveLimit.gameTime, 90);  // absent keys keep their defaults
        // The milestone with the wrong text type is still added, so it counts as read.
        EXPECT_EQ(out.encourages.size(), c.read);
    }
}

TEST(SettingsLoader, MissingAndBrokenFiles) {
    auto missing = settings::LoadFile<GameSettings>("/nonexistent/GameSettings.json", "GameSettings");
    EXPECT_NE(missing.error.find("cannot read"), std::string::npos);
    // 250 is the built-in default, returned because nothing could be read.
    EXPECT_EQ(missing.value.reliveLimit.score, 250);

    auto path = std::filesystem::temp_directory_path() / "rules_broken_GameSettings.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded. The text breaks off after a complete reliveLimit.
    std::ofstream(path) << R"({"reliveLimit":{"score":7},"gameAdLimit":)";
    auto broken = settings::LoadFile<GameSettings>(path.string(), "GameSettings");
    // Removed before the checks, so a failing one leaves no file behind; the results are already
    // in memory.
    std::filesystem::remove(path);
    EXPECT_NE(broken.error.find(path.string()), std::string::npos) << broken.error;
    // The 7 stands before the break, yet the default stays: text that does not parse as a whole
    // changes nothing.
    EXPECT_EQ(broken.value.reliveLimit.score, 250);
}
