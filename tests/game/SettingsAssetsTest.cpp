// A settings file with one wrong value loses only that value: the field reads its default, with one log line
// naming the file and the field, and every other value is read as the file has it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "framework/audio/AudioClipSetting.h"
#include "framework/settings/ConstantSetting.h"
#include "game/SettingsAssets.h"
#include "rewards/RedEnvelopeConfigService.h"

namespace {

using TamoFramework::ResManager;
using ::testing::HasSubstr;

// One case of the table. The row hides its settings type behind a plain function, so rows for
// different types can sit in one array and run through one loop.
struct BadField {
    std::string file;  // as the registry names it: settings/<TypeName>.json
    // Written as the log line is expected to spell it: dots between names, and list positions in
    // brackets counted from zero, so encourages[1] is the second entry.
    const char* path;  // the one wrong field
    // Parsing happens when this is called, not when the row is built, so the log lines fall
    // between the loop's clear and its size check.
    std::function<void()> loadAndCheck;
};

// A row of the table: `text` loaded as the registry loads T, then `check` on what it read.
template <class T>
BadField Row(const char* path, const char* text, std::function<void(const T&)> check) {
    // The same string goes to the parser and into the row, so the name expected in the log is the
    // very name the parser was given.
    std::string file = "settings/" + std::string(engine::TypeName<T>()) + ".json";
    // The lambda copies the file name and the check, but only the pointer to the text. That holds
    // because the rows pass string literals, which outlive the table.
    return {file, path, [=] { check(*ResManager::ParseSettings<T>(text, file)); }};
}

TEST(SettingsAssets, OneWrongValueReadsThatFieldsDefaultAndKeepsTheRest) {
    std::vector<std::string> log;
    // The captor gets a view of the line, so the text is copied into a string that stays valid
    // after the call.
    engine::LogSink::SetCaptor([&](std::string_view line) { log.emplace_back(line); });
    const BadField rows[] = {
        Row<game::GameSettings>("reliveLimit.score",
                                R"({"reliveLimit": {"score": 1.5, "gameTime": 7}, "gameAdLimit": {"gameTime": 8},
                                    "videoForItemNum": 3, "encourages": [{"id": 1, "score": 100}]})",
                                [](const game::GameSettings& s) {
                                    // 1.5 is a number but not a whole one: the field reads its
                                    // default 250, not a truncated 1.
                                    EXPECT_EQ(s.reliveLimit.score, 250);
                                    EXPECT_EQ(s.reliveLimit.gameTime, 7);
                                    // Both limits have a gameTime. The different values 7 and 8
                                    // show that neither was read into the other's place.
                                    EXPECT_EQ(s.gameAdLimit.gameTime, 8);
                                    EXPECT_EQ(s.videoForItemNum, 3);
                                    // The size is asserted before indexing. A failed ASSERT here
                                    // returns from this lambda only, and the loop then goes on to
                                    // the log checks.
                                    ASSERT_EQ(s.encourages.size(), 1u);
                                    EXPECT_EQ(s.encourages[0].score, 100);
                                }),
        Row<game::GameSettings>("encourages[1].score",
                                R"({"videoForItemNum": 3, "encourages": [{"id": 1, "score": 100, "encourageText": "a"},
                                    {"id": 2, "score": "300", "encourageText": "b"}, {"id": 3, "score": 600}]})",
                                [](const game::GameSettings& s) {
                                    EXPECT_EQ(s.videoForItemNum, 3);
                                    ASSERT_EQ(s.encourages.size(), 3u);
                                    // A number in quotes is not converted: "300" reads as the
                                    // default 0. The entry itself keeps its place between its
                                    // neighbours.
                                    EXPECT_EQ(s.encourages[1].score, 0);
                                    // The id stands before the wrong score in the text and
                                    // encourageText after it, so reading must carry on past the
                                    // bad field.
                                    EXPECT_EQ(s.encourages[1].id, 2);
                                    EXPECT_EQ(s.encourages[1].encourageText, "b");
                                    EXPECT_EQ(s.encourages[2].score, 600);
                                }),
        Row<game::BlockGroupDataService>(
            "groups[0].blockGroupHardType",
            R"({"groups": [{"id": 4, "type": 2, "row": 1, "column": 2, "blockGroupHardType": "Z", "data": [1, 1]},
                           {"id": 5, "row": 2, "column": 1, "blockGroupHardType": "C", "data": [1, 1]}]})",
            [](const game::BlockGroupDataService& s) {
                ASSERT_EQ(s.groups.size(), 2u);
                // "Z" is a string, as the field wants, but names no known value, so the default A
                // is read. The second group's C differs from that default, which proves it came
                // from the file.
                EXPECT_EQ(s.groups[0].blockGroupHardType, rules::BlockGroupHardType::A);
                EXPECT_EQ(s.groups[0].type, 2);
                EXPECT_EQ(s.groups[0].column, 2);
                EXPECT_EQ(s.groups[1].blockGroupHardType, rules::BlockGroupHardType::C);
            }),
        // No default can stand in for a shape's size: that shape is left out, the others are kept.
        Row<game::BlockGroupDataService>(
            "groups[0].row",
            R"({"groups": [{"id": 4, "row": "2", "column": 2, "data": [1, 1, 1, 1]},
                           {"id": 5, "row": 2, "column": 1, "data": [1, 1]}]})",
            [](const game::BlockGroupDataService& s) {
                // The first shape's row is the string "2", so the list shrinks to one and the
                // shape with id 5 moves to index 0.
                ASSERT_EQ(s.groups.size(), 1u);
                EXPECT_EQ(s.groups[0].id, 5);
                EXPECT_EQ(s.groups[0].row, 2);
            }),
        Row<game::BlockTypeCtrlService>("BlockTypeConfig[0].ratio",
                                        R"({"BlockTypeConfig": [{"maxScore": 100, "ratio": "1,x"},
                                                                {"maxScore": 300, "ratio": "3,4"}]})",
                                        [](const game::BlockTypeCtrlService& s) {
                                            ASSERT_EQ(s.BlockTypeConfig.size(), 2u);
                                            // The type is right here and the content wrong. The
                                            // whole ratio falls back to empty text; the usable "1"
                                            // before the comma is not kept.
                                            EXPECT_EQ(s.BlockTypeConfig[0].ratio, "");
                                            EXPECT_EQ(s.BlockTypeConfig[0].maxScore, 100);
                                            EXPECT_EQ(s.BlockTypeConfig[1].ratio, "3,4");
                                        }),
        Row<game::BlockTypeCtrlService>("BlockTypeConfig[1].maxScore",
                                        R"({"BlockTypeConfig": [{"maxScore": 100, "ratio": "1,2"},
                                                                {"maxScore": 1e30, "ratio": "3,4"}]})",
                                        [](const game::BlockTypeCtrlService& s) {
                                            ASSERT_EQ(s.BlockTypeConfig.size(), 2u);
                                            // 1e30 is beyond the range of a 64-bit integer. It
                                            // reads as the default 0 and is neither clamped nor
                                            // wrapped.
                                            EXPECT_EQ(s.BlockTypeConfig[1].maxScore, 0);
                                            EXPECT_EQ(s.BlockTypeConfig[1].ratio, "3,4");
                                            EXPECT_EQ(s.BlockTypeConfig[0].maxScore, 100);
                                        }),
        Row<game::RedEnvelopeConfigService>(
            "config.maxA",
            R"({"config": {"redPacCoolDown": 60, "minA": 1, "maxA": 2.5, "percentA": 70, "dailyMax": 3}})",
            [](const game::RedEnvelopeConfigService& s) {
                // The default is 50, so neither 2 from truncating 2.5 nor a plain zero would pass.
                EXPECT_EQ(s.config.maxA, 50);
                EXPECT_EQ(s.config.minA, 1);
                EXPECT_EQ(s.config.redPacCoolDown, 60);
                EXPECT_EQ(s.config.percentA, 70);
                EXPECT_EQ(s.config.dailyMax, 3);
            }),
        Row<TamoFramework::AudioClipSetting>(
            "audioClips.dic[1].key",
            R"({"audioClips": {"dic": [{"key": "a", "value": "audio/a.wav"}, {"key": 3, "value": "audio/b.wav"},
                                       {"key": "c", "value": "audio/c.wav"}]}})",
            [](const TamoFramework::AudioClipSetting& s) {
                ASSERT_EQ(s.audioClips.dic.size(), 3u);
                // A numeric key is not turned into the text "3". The entry stays with an empty
                // key, so the list still has three entries in file order.
                EXPECT_EQ(s.audioClips.dic[1].key, "");
                // The JSON member "value" is read into the field named file.
                EXPECT_EQ(s.audioClips.dic[1].file, "audio/b.wav");
                EXPECT_EQ(s.audioClips.dic[0].key, "a");
                EXPECT_EQ(s.audioClips.dic[2].file, "audio/c.wav");
            }),
        Row<TamoFramework::ConstantSetting>("constants.b", R"({"constants": {"a": "1", "b": 2, "c": "3"}})",
                                            [](const TamoFramework::ConstantSetting& s) {
                                                EXPECT_EQ(s.constants.at("a"), "1");
                                                // The name stays in the map with empty text. Since
                                                // at() throws for a missing key, this also checks
                                                // that the entry was not dropped.
                                                EXPECT_EQ(s.constants.at("b"), "");
                                                EXPECT_EQ(s.constants.at("c"), "3");
                                            }),
    };
    for (const auto& row : rows) {
        // Adds the file and field to any failure reported below, including those inside the row's
        // own check.
        SCOPED_TRACE(row.file + " " + row.path);
        // Lines from the row before must go, or the count below would not be this row's alone.
        log.clear();
        row.loadAndCheck();
        // Exactly one line: silence would hide the bad value, and a second would blame a good one.
        // It also guards log[0].
        ASSERT_EQ(log.size(), 1u);
        // The colon and space after the path end the match, so a message about a longer path such
        // as constants.bc would not pass for constants.b.
        EXPECT_THAT(log[0], HasSubstr(row.file + ": " + row.path + ": "));
    }
    // The captor refers to the local log, so it is replaced before that vector goes out of scope.
    engine::LogSink::SetCaptor({});
}

}  // namespace
