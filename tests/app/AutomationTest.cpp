// Scripts drive the real game through the pointer path, as the headless automation does.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "app/Automation.h"
#include "app/Registry.h"
#include "app/Scenes.h"
#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/core/Reset.h"
#include "engine/store/DataDir.h"

namespace {

using json = nlohmann::json;

class Script : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("bp-script-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::DataDir::Set(dir_.string());
        engine::Random::Seed(3);
        RegisterAll();
        RegisterScenes();
        engine::SceneManager::RunScene(LaunchScene());
    }
    void TearDown() override {
        engine::ResetWorld();
        engine::DataDir::Set({});  // back to the test run's scratch place
        std::filesystem::remove_all(dir_);
    }
    // Runs the lines; returns every output line parsed.
    std::vector<json> Run(const std::vector<json>& lines) {
        std::stringstream in, out;
        for (auto& l : lines) in << l.dump() << '\n';
        RunScript(in, out);
        std::vector<json> got;
        for (std::string line; std::getline(out, line);) got.push_back(json::parse(line));
        return got;
    }
    static json Board(std::initializer_list<int> filled, int color = 0) {
        json b = json::array();
        for (int i = 0; i < 64; ++i) b.push_back(-1);
        for (int id : filled) b[static_cast<std::size_t>(id)] = color;
        return b;
    }
    std::filesystem::path dir_;
};

TEST_F(Script, TheWorkedExampleThroughThePointer) {
    auto tray = [](int id) { return json{{"do", "settray"}, {"slots", {{{"id", id}, {"color", 2}}, nullptr, nullptr}}}; };
    auto put = [](int row, int col) { return json{{"do", "put"}, {"slot", 0}, {"row", row}, {"col", col}}; };
    const json dump = {{"do", "dump"}};
    std::vector<json> script = {{{"do", "frames"}, {"n", 2}}, {{"do", "setboard"}, {"board", Board({0, 1, 2, 3})}},
                                tray(17), put(0, 4), dump,  // one row: 14
                                tray(5), put(4, 0), dump};  // nothing: 3
    auto out = Run(script);
    ASSERT_EQ(out.size(), 2u) << out.front().dump();
    EXPECT_EQ(out[0]["save"]["curScore"], 14);
    EXPECT_EQ(out[0]["save"]["continueCrush"], 0);
    EXPECT_NE(std::find(out[0]["sounds"].begin(), out[0]["sounds"].end(), "combo0"), out[0]["sounds"].end());
    EXPECT_EQ(out[1]["save"]["curScore"], 17);
    EXPECT_EQ(out[1]["save"]["step"], 2);
}

TEST_F(Script, AGameEndsInOverWhenNothingFits) {
    json checker = json::array();
    for (int i = 0; i < 64; ++i) checker.push_back((i / 8 + i % 8) % 2 ? 1 : -1);
    auto out = Run({{{"do", "frames"}, {"n", 2}},
                    {{"do", "setboard"}, {"board", checker}},
                    {{"do", "settray"}, {"slots", {{{"id", 1}, {"color", 0}}, {{"id", 13}, {"color", 0}}, nullptr}}},
                    {{"do", "put"}, {"slot", 0}, {"row", 0}, {"col", 0}},
                    {{"do", "dump"}}});
    ASSERT_EQ(out.size(), 1u) << out.front().dump();
    EXPECT_EQ(out[0]["gameProcess"], "Over");
    EXPECT_EQ(out[0]["board"][0], 0);
}

TEST_F(Script, TapReachesAnInterfaceElementByName) {
    auto out = Run({{{"do", "frames"}, {"n", 2}},
                    {{"do", "key"}, {"key", "h"}},
                    {{"do", "frames"}, {"n", 30}},
                    {{"do", "tap"}, {"name", "btnRegular"}},
                    {{"do", "frames"}, {"n", 30}},
                    {{"do", "dump"}}});
    ASSERT_EQ(out.size(), 1u) << out.front().dump();
    EXPECT_EQ(out[0]["user"]["operationHabit"], 1);
}

TEST_F(Script, BadLinesAreReportedAndTheScriptGoesOn) {
    std::stringstream in("{\"do\":\"frames\",\"n\":1}\nnot json\n{\"do\":\"put\",\"slot\":9,\"row\":0,\"col\":0}\n"
                         "{\"do\":\"dump\"}\n"),
        out;
    RunScript(in, out);
    std::string first, second, third;
    std::getline(out, first);
    std::getline(out, second);
    std::getline(out, third);
    EXPECT_NE(first.find("line 2"), std::string::npos);
    EXPECT_NE(second.find("line 3"), std::string::npos);
    EXPECT_EQ(json::parse(third)["scene"], "Game");
}

}  // namespace
