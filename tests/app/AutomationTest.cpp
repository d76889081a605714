// Scripts drive the real game through the pointer path, as the headless automation does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <utility>
#include <unistd.h>

#include "app/Automation.h"
#include "app/DumpOnSignal.h"
#include "app/Host.h"
#include "app/Registry.h"
#include "app/Scenes.h"
#include "host/SimHost.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/core/Reset.h"
#include "engine/input/Input.h"
#include "engine/store/DataDir.h"
#include "engine/render/Sprites.h"
#include "framework/ui/FocusNavigator.h"
#include "engine/store/SaveFile.h"
#include "framework/popup/PopupManager.h"
#include "framework/res/ResManager.h"
#include "framework/text/TextTable.h"
#include "game/Block.h"
#include "game/GameManager.h"
#include "game/UserGameDataManager.h"
#include "leaderboards/MyWeeklyRewardPanel.h"
#include "leaderboards/RankItem.h"
#include "net/account_service/VelDataManager.h"
#include "net/account_service/VelResponses.h"
#include "net/game_service/CpRequestLog.h"
#include "net/game_service/CpDataManager.h"
#include "screens/GameUIManager.h"
#include "platform/AdManager.h"
#include "platform/PlatformHelper.h"
#include "platform/PlatformManager.h"
#include "rewards/RedPackManager.h"
#include "rewards/RedPacketRecord.h"
#include "rewards/RedPacketRule.h"
#include "screens/ResultFigures.h"
#include "screens/RevivalBorderUI.h"
#include "service/GameService.h"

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
        TamoFramework::TextTable::SetLanguage(Language());
        if (WithHost()) InstallSimHost(dir_.string(), RedVersion());
        if (!NewPlayer()) {
            game::UserGameData& user = game::UserGameDataManager::Instance()->data;
            user.courseFlags = {0, 1};
            user.tutorialStep = 1;
        }
        engine::SceneManager::RunScene(LaunchScene(FirstScene()));
    }
    virtual int FirstScene() const { return kGameScene; }
    virtual bool WithHost() const { return false; }
    virtual std::optional<bool> RedVersion() const { return std::nullopt; }
    // Most scripts play past the tutorial.
    virtual bool NewPlayer() const { return false; }
    virtual std::string Language() const { return "zh"; }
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
    // A checkered board and a tray whose first put leaves nothing that fits: the game ends on that put.
    static std::vector<json> LastPut() {
        json checker = json::array();
        for (int i = 0; i < 64; ++i) checker.push_back((i / 8 + i % 8) % 2 ? 1 : -1);
        return {{{"do", "frames"}, {"n", 2}},
                {{"do", "setboard"}, {"board", checker}},
                {{"do", "settray"}, {"slots", {{{"id", 1}, {"color", 0}}, {{"id", 13}, {"color", 0}}, nullptr}}},
                {{"do", "put"}, {"slot", 0}, {"row", 0}, {"col", 0}}};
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

TEST_F(Script, TheHudDumpShowsTheScoreAndTheRefreshCountThePlayerSees) {
    auto out = Run({{{"do", "frames"}, {"n", 2}},
                    {{"do", "set"}, {"user", {{"tutorialStep", 1}, {"refreshItemCnt", 2}}}},
                    {{"do", "setboard"}, {"board", Board({0, 1, 2, 3})}},
                    {{"do", "settray"}, {"slots", {{{"id", 17}, {"color", 2}}, nullptr, nullptr}}},
                    {{"do", "put"}, {"slot", 0}, {"row", 0}, {"col", 4}},
                    {{"do", "tap"}, {"name", "refreshButton"}},
                    {{"do", "wait"}, {"s", 1}},
                    {{"do", "dump"}}});
    ASSERT_EQ(out.size(), 1u) << out.front().dump();
    const json& hud = out[0]["hud"];
    EXPECT_EQ(hud["score"], "14");
    EXPECT_EQ(hud["best"], "14");
    EXPECT_EQ(hud["refreshCount"], "1");
    EXPECT_EQ(hud["balance"], "0");
    EXPECT_EQ(hud["entries"], (json{{"cash", true}, {"refresh", true}, {"signIn", true}}));
}

TEST_F(Script, AGameEndsInOverWhenNothingFits) {
    auto script = LastPut();
    script.push_back({{"do", "dump"}});
    auto out = Run(script);
    ASSERT_EQ(out.size(), 1u) << out.front().dump();
    EXPECT_EQ(out[0]["gameProcess"], "Over");
    EXPECT_EQ(out[0]["board"][0], 0);
}

TEST_F(Script, PopupsAreDumpedWithTheirShownTextsAndTheResultRestartsAFreshGame) {
    auto script = LastPut();
    script.insert(script.begin() + 1, json{{"do", "set"}, {"save", json{{"curScore", 4999}}}});
    script.push_back({{"do", "wait"}, {"s", 5}});
    script.push_back({{"do", "dump"}});
    script.push_back({{"do", "tap"}, {"name", "button"}});
    script.push_back({{"do", "frames"}, {"n", 30}});
    script.push_back({{"do", "key"}, {"key", "escape"}});
    script.push_back({{"do", "frames"}, {"n", 30}});
    script.push_back({{"do", "dump"}});
    auto out = Run(script);
    ASSERT_EQ(out.size(), 2u) << out.front().dump();
    // A first game: both bests are records.
    const json result = json::parse(R"([{"type":"PassBorderUI","texts":["游戏结束","本局得分","5000","最高分","5000",
        "新纪录","本周最高","5000","新纪录","恭喜你刷新了纪录！","排行榜","提现进度","0%","领取现金","再来一局"]}])");
    EXPECT_EQ(out[0]["popups"], result);
    EXPECT_EQ(out[1]["popups"], json::parse(R"([{"type":"ExitGameBoard","texts":["退出游戏","确定要退出游戏吗？","继续游戏","退出"]}])"));
    EXPECT_EQ(out[1]["gameProcess"], "Gameing");
    EXPECT_EQ(out[1]["save"]["curScore"], 0);
    EXPECT_EQ(std::count(out[1]["board"].begin(), out[1]["board"].end(), -1), 64);
}

TEST_F(Script, TapReachesAnInterfaceElementByName) {
    // The drag habit through the HUD's settings.
    auto out = Run({{{"do", "frames"}, {"n", 2}},
                    {{"do", "tap"}, {"name", "btnSetting"}},
                    {{"do", "frames"}, {"n", 30}},
                    {{"do", "tap"}, {"name", "btnCursor"}},
                    {{"do", "frames"}, {"n", 30}},
                    {{"do", "tap"}, {"name", "btnRegular"}},
                    {{"do", "frames"}, {"n", 30}},
                    {{"do", "dump"}}});
    ASSERT_EQ(out.size(), 1u) << out.front().dump();
    EXPECT_EQ(out[0]["user"]["operationHabit"], 1);
}

// A window run's dump signal may come in any frame, the scene's first ones too (its objects made, the board
// not yet laid): each gives one state line.
TEST_F(Script, ADumpSignalInTheFirstFramesGivesAStateLine) {
    const auto file = dir_ / "dump.jsonl";
    InstallDumpOnSignal(file.string());
    const int frames = 6;
    for (int i = 0; i < frames; ++i) {
        std::raise(SIGUSR1);
        engine::Loop::Frame(1.f / 60);
    }
    std::ifstream in(file);
    std::vector<json> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(json::parse(l));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(frames));
    EXPECT_EQ(lines.back()["scene"], 1);
    EXPECT_EQ(lines.back()["board"].size(), 64u) << "the board laid by the last frame";
}

// A window run is driven from outside by the dump's screen places: a press at a button's box presses it, and
// a drag aimed again from the held group's drawn cell lands the group's top-left cell on the square.
TEST_F(Script, TheScreenPlacesAreWhereThePointerReachesThings) {
    auto frames = [](int n) {
        for (int i = 0; i < n; ++i) engine::Loop::Frame(1.f / 60);
    };
    auto point = [](const json& p) { return engine::Vec2{p[0].get<float>(), p[1].get<float>()}; };
    frames(2);
    json screen = DumpState()["screen"];
    const engine::Vec2 square = point(screen["squares"][3 * 8 + 3]);
    engine::Input::InjectPointerDown(point(screen["tray"][0]["at"]));
    frames(1);
    engine::Input::InjectPointerMove(square);
    frames(2);
    const engine::Vec2 cell = point(DumpState()["screen"]["tray"][0]["cell"]);
    EXPECT_GT((cell - square).Length(), 3) << "the held group is drawn lifted above the pointer";
    engine::Input::InjectPointerMove(square + (square - cell));
    frames(2);
    engine::Input::InjectPointerUp();
    frames(3);
    const json state = DumpState();
    EXPECT_TRUE(state["tray"][0].is_null()) << "the group has left its slot";
    int top = 8, left = 8;
    for (int i = 0; i < 64; ++i)
        if (state["board"][i] != -1) top = std::min(top, i / 8), left = std::min(left, i % 8);
    EXPECT_EQ(top, 3);
    EXPECT_EQ(left, 3);

    const json& box = state["screen"]["buttons"]["btnSetting"];
    ASSERT_EQ(box.size(), 4u) << state["screen"]["buttons"].dump();
    engine::Input::InjectPointerDown({box[0].get<float>() + box[2].get<float>() / 2,
                                      box[1].get<float>() + box[3].get<float>() / 2});
    frames(1);
    engine::Input::InjectPointerUp();
    frames(30);
    const json popups = DumpState()["popups"];
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]["type"], "SettingBorderUI");
}

// Blocks already in play take the colour patterns a `set` turns on, not only those dealt after it.
TEST_F(Script, SettingColourPatternsRedrawsTheBlocksInPlay) {
    auto out = Run({{{"do", "frames"}, {"n", 2}},
                    {{"do", "setboard"}, {"board", Board({0, 9, 18}, 3)}},
                    {{"do", "frames"}, {"n", 2}},
                    {{"do", "set"}, {"user", {{"colourPatterns", true}}}}});
    EXPECT_TRUE(out.empty()) << out.front().dump();
    const auto blocks = engine::FindObjectsOfType<game::Block>();
    ASSERT_GE(blocks.size(), 3u);
    for (game::Block* b : blocks)
        EXPECT_EQ(b->spRenderer->sprite(),
                  engine::Sprites::Block(static_cast<int>(b->blockColorType), b->look(), true)) << b->spRenderer->sprite()->name;
}

TEST_F(Script, EachBadCommandIsOneErrorLineThatChangesNothing) {
    const std::vector<std::string> bad = {
        R"({"do":"put","slot":0,"row":8,"col":0})",
        R"({"do":"put","slot":0,"row":0,"col":-1})",
        R"({"do":"put","slot":3,"row":0,"col":0})",
        R"({"do":"put","slot":0,"row":0})",
        R"({"do":"frames","n":-1})",
        R"({"do":"frames","n":1000000000})",
        R"({"do":"frames","n":"5"})",
        R"({"do":"wait","s":-1})",
        R"({"do":"wait","s":1e300})",
        R"({"do":"settray","slots":[{"id":9999,"color":0}]})",
        R"({"do":"settray","slots":[{"id":1,"color":99}]})",
        R"({"do":"settray","slots":[null,null,null,null]})",
        R"({"do":"settray","slots":[{"id":1}]})",
        R"({"do":"setboard","board":[0,0]})",
        R"({"do":"set","save":{"curScore":5},"user":{"tutorialStep":"x"}})",
        R"({"do":"set","save":{"curScore":1e30}})",
        R"({"do":"set","save":{"reliveTimes":1.5}})",
        R"({"do":"set","user":{"playerId":true}})",
        R"({"do":"set","save":{"gameProcess":17}})",
        R"({"do":"set","save":{"gameProcess":"Flying"}})",
        R"({"do":"set","user":{"withdrawRecord":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}})",
        R"({"do":"frames","n":2.5})",
        json{{"do", "setboard"}, {"board", [] {
                 std::vector<json> board(64, -1);
                 board[5] = 4294967296;  // once wrapped to 0, a colour
                 return board;
             }()}}.dump(),
        R"({"do":"frames","n":true})",
        R"({"do":"press","x":-5,"y":10})",
        R"({"do":"key","key":"F1"})",
        R"({"do":"fly"})",
        R"({"n":3})",
        R"(not json)",
        R"([1,2])",
    };
    std::stringstream in, out;
    in << R"({"do":"frames","n":2})" << '\n'
       << json{{"do", "setboard"}, {"board", Board({0, 9})}}.dump() << '\n'
       << R"({"do":"dump"})" << '\n';
    for (const auto& line : bad) in << line << '\n';
    in << R"({"do":"dump"})" << '\n';
    EXPECT_EQ(RunScript(in, out), static_cast<int>(bad.size()));
    std::vector<json> lines;
    for (std::string line; std::getline(out, line);) lines.push_back(json::parse(line));
    ASSERT_EQ(lines.size(), bad.size() + 2);
    for (std::size_t i = 0; i < bad.size(); ++i) {
        const json& e = lines[i + 1];
        EXPECT_EQ(e.size(), 2u) << bad[i] << " gave " << e.dump();
        EXPECT_TRUE(e["error"].is_string()) << bad[i];
        EXPECT_EQ(e["line"], i + 4) << bad[i];
    }
    const json &before = lines.front(), &after = lines.back();
    for (const char* key : {"frame", "board", "tray", "save", "user"}) EXPECT_EQ(before[key], after[key]) << key;
}

class NewPlayerScript : public Script {
protected:
    bool NewPlayer() const override { return true; }
};

// The tutorial through the script interface: "course" tells the step, the open squares, the groups that
// can be picked up and the finger's way; a put of a locked group or off the open squares changes nothing.
TEST_F(NewPlayerScript, TheTutorialIsPlayedAndReportedThroughTheScript) {
    auto put = [](int slot, int row, int col) { return json{{"do", "put"}, {"slot", slot}, {"row", row}, {"col", col}}; };
    const json dump = {{"do", "dump"}};
    auto out = Run({{{"do", "frames"}, {"n", 3}}, dump,
                    put(1, 3, 3), put(0, 3, 4), dump,  // refused: a locked group, then blocks in the way
                    put(0, 3, 3), {{"do", "frames"}, {"n", 2}}, dump,
                    put(1, 3, 3), dump});
    ASSERT_EQ(out.size(), 5u) << out.back().dump();
    const json& first = out[0]["course"];
    EXPECT_EQ(first["step"], -1);
    EXPECT_EQ(first["open"], json::array({27, 35, 43}));
    EXPECT_EQ(first["pickable"], json::array({0}));
    ASSERT_TRUE(first["finger"].is_object()) << first.dump();
    EXPECT_GT(first["finger"]["from"][1].get<int>(), first["finger"]["to"][1].get<int>());  // up from the tray
    EXPECT_NE(out[1]["error"].get<std::string>().find("cannot be reached"), std::string::npos);
    EXPECT_EQ(out[2]["board"], out[0]["board"]);
    EXPECT_EQ(out[2]["tray"], out[0]["tray"]);
    const json& second = out[3]["course"];
    EXPECT_EQ(second["step"], 0);
    EXPECT_EQ(second["open"], json::array({27, 28, 29, 30}));
    EXPECT_EQ(second["pickable"], json::array({1}));
    ASSERT_TRUE(second["finger"].is_object());
    EXPECT_GT(second["finger"]["from"][0].get<int>(), first["finger"]["from"][0].get<int>());  // from slot 1
    const json& done = out[4]["course"];
    EXPECT_EQ(done["step"], 1);
    EXPECT_EQ(done["open"].size(), 64u);
    EXPECT_EQ(done["pickable"], json::array({0, 1, 2}));
    EXPECT_TRUE(done["finger"].is_null());
    EXPECT_EQ(out[4]["save"]["curScore"], 0);
}

TEST_F(Script, TheLeaderboardButtonOpensThePanelAndTheDumpShowsTheBoardsLoaded) {
    auto out = Run({{{"do", "frames"}, {"n", 2}}, {{"do", "tap"}, {"name", "rankBtn"}}, {{"do", "frames"}, {"n", 4}}, {{"do", "dump"}}});
    ASSERT_EQ(out.size(), 1u) << out.front().dump();
    std::vector<std::string> popups;
    for (const json& p : out[0]["popups"]) popups.push_back(p["type"]);
    EXPECT_EQ(popups, (std::vector<std::string>{"RankPanel", "RankExplainBorder"}));
    // Off a device the boards are the sample resource's; this player is on none of them.
    const json& boards = out[0]["boards"];
    EXPECT_EQ(boards["WEEKLY"], json::parse(R"({"rows":20,"mine":0})"));
    EXPECT_EQ(boards["WITH_DRAW"]["rows"], 10);
    EXPECT_EQ(boards["status"], "NONE");
}

TEST_F(Script, WithoutAHostTheDumpShowsNoRequestsAndTheBestScoreFollowsTheGame) {
    auto script = LastPut();
    script.push_back({{"do", "dump"}});
    auto out = Run(script);
    ASSERT_EQ(out.size(), 1u) << out.front().dump();
    EXPECT_EQ(out[0]["net"], json::parse(R"({"inFlight":[],"last":[]})"));
    EXPECT_EQ(out[0]["cp"]["game"]["bestScore"], out[0]["save"]["curScore"]);
    EXPECT_GT(out[0]["save"]["curScore"].get<int>(), 0);
}

TEST_F(Script, TheAccountDataIsDumpedByFieldName) {
    auto& vel = *MainProject::VelDataManager::Instance();
    vel.data.playerId = 1207;
    vel.data.withdrawRecord = {1, 0};
    vel.withdrawConfigs = {{"3", 30, 1, 5, 0}};
    vel.lastFailure = "-5";
    auto out = Run({{{"do", "dump"}}});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]["vel"], json::parse(R"({"data":{"playerId":1207,"openId":"","nickname":"","avatarUrl":"",)"
                                         R"("loginDay":0,"continuousLoginDay":0,"videoNum":0,"totalCash":0,"totalPay":0,)"
                                         R"("maxLevel":0,"withdrawRecord":[1,0]},"withdrawConfigs":[{"id":"3","cash":30,)"
                                         R"("loginDayLimit":1,"videoNumLimit":5,"levelLimit":0}],"lastFailure":"-5"})"));
}

TEST_F(Script, ATrayBeforeTheBoardIsLaidIsAnError) {
    std::stringstream in(R"({"do":"frames","n":1})" "\n" R"({"do":"settray","slots":[{"id":1,"color":0}]})" "\n"),
        out;
    EXPECT_EQ(RunScript(in, out), 1);
    std::string line;
    std::getline(out, line);
    EXPECT_EQ(json::parse(line)["line"], 2);
}

TEST_F(Script, ToastsAreListedOnceByTheNextDump) {
    engine::ResetWorld();
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "file") << "";
    engine::DataDir::Set((dir_ / "file" / "data").string());  // under a file: the store cannot open
    RegisterAll();
    RegisterScenes();
    engine::SceneManager::RunScene(LaunchScene(kGameScene));
    auto out = Run({{{"do", "frames"}, {"n", 3}}, {{"do", "dump"}}, {{"do", "dump"}}});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]["toasts"], json::array({"存档不可用，本局不会保存"}));
    EXPECT_EQ(out[1]["toasts"], json::array());
}

class HostScript : public Script {
protected:
    bool WithHost() const override { return true; }
    // The plain edition: the reward edition offers the opening packet over the board as the game starts.
    std::optional<bool> RedVersion() const override { return false; }
    // The launch has wired the host helpers, the game has started and the host has answered the game
    // service's start-up requests (from its worker threads, in their own time).
    static void Started() {
        for (int i = 0; i < 3; ++i) engine::Loop::Frame(1.f / 60);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (game::CpRequestLog::Describe()["last"].size() < 2 && std::chrono::steady_clock::now() < limit) {
            engine::Loop::Frame(1.f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::vector<json> EventLines() {
        std::ifstream in(dir_ / "events.jsonl");
        std::vector<json> out;
        for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
        return out;
    }
};

class MenuScript : public HostScript {
protected:
    int FirstScene() const override { return kMenuScene; }
    // The binding row is a reward-edition element.
    std::optional<bool> RedVersion() const override { return true; }
};

// With the simulated host: the agreement first, then WeChat is bound on the host's login page, and start
// loads the game.
TEST_F(MenuScript, BindingGoesThroughTheHostsLoginPageAndStartOpensTheGame) {
    auto out = Run({{{"do", "frames"}, {"n", 3}},
                    {{"do", "tap"}, {"name", "btnWeiXinLogin"}},
                    {{"do", "frames"}, {"n", 2}},
                    {{"do", "dump"}},
                    {{"do", "tap"}, {"name", "privacyToggle"}},
                    {{"do", "tap"}, {"name", "btnWeiXinLogin"}},
                    {{"do", "frames"}, {"n", 2}},
                    {{"do", "dump"}},
                    {{"do", "host"}, {"login", "confirm"}},
                    {{"do", "wait"}, {"s", 1}},
                    {{"do", "dump"}},
                    {{"do", "tap"}, {"name", "btnStart"}},
                    {{"do", "wait"}, {"s", 2.5}},
                    {{"do", "dump"}}});
    ASSERT_EQ(out.size(), 4u) << out.front().dump();
    EXPECT_EQ(out[0]["scene"], kMenuScene);
    EXPECT_EQ(out[0]["host"]["toasts"], json::array({"请先同意勾选相关协议"}));
    EXPECT_EQ(out[0]["host"]["overlay"], nullptr) << "no login page without the agreement";
    ASSERT_TRUE(out[1]["host"]["overlay"].is_object()) << out[1]["host"].dump();
    EXPECT_EQ(out[1]["host"]["overlay"]["kind"], "login");
    EXPECT_TRUE(out[1]["user"]["isAgreePrivacy"]);
    EXPECT_EQ(out[2]["host"]["toasts"].back(), "成功绑定微信");
    EXPECT_EQ(out[2]["host"]["overlay"], nullptr);
    EXPECT_EQ(out[3]["scene"], kGameScene);
    EXPECT_EQ(out[3]["gameProcess"], "Gameing");
}

// The keyboard alone: the menu's start, the HUD's settings, the settings' own switch, then Escape closes
// the settings and only the next one is the back key. The focus is walked to each button in process
// (the screens' layouts decide how many Tabs that takes), the rest is a script.
class KeysScript : public HostScript {
protected:
    void SetUp() override {
        TamoFramework::FocusNavigator::Install();  // as the program does at start
        HostScript::SetUp();
    }
    int FirstScene() const override { return kMenuScene; }
    static void Key(engine::KeyCode key) {
        engine::Input::InjectKeyTap(key);
        for (int i = 0; i < 2; ++i) engine::Loop::Frame(1.f / 60);
    }
    static bool TabTo(const std::string& name) {
        for (int i = 0; i < 16; ++i) {
            Key(engine::KeyCode::Tab);
            if (engine::GameObject* go = TamoFramework::FocusNavigator::focused(); go && go->name() == name) return true;
        }
        return false;
    }
    static json Types(const json& popups) {
        json types = json::array();
        for (const json& p : popups) types.push_back(p["type"]);
        return types;
    }
};

TEST_F(KeysScript, AWalkFromTheMenuThroughTheGameToTheSettingsAndBack) {
    for (int i = 0; i < 3; ++i) engine::Loop::Frame(1.f / 60);
    ASSERT_TRUE(TabTo("btnStart"));
    Key(engine::KeyCode::Return);
    for (int i = 0; i < 150 && engine::SceneManager::GetActiveScene().buildIndex != kGameScene; ++i)
        engine::Loop::Frame(1.f / 60);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, kGameScene);
    // The menu has put up the host's banner strip, which covers the bottom of the HUD and its settings
    // button for the pointer and so for the keys: the walk goes on without it.
    InstalledSimHost()->overlays().SetBanner(false);
    engine::Loop::Frame(1.f / 60);
    ASSERT_TRUE(TabTo("btnSetting"));

    auto out = Run({{{"do", "key"}, {"key", "enter"}},
                    {{"do", "frames"}, {"n", 40}},
                    {{"do", "dump"}},
                    {{"do", "key"}, {"key", "space"}},  // the focused music switch
                    {{"do", "dump"}},
                    {{"do", "key"}, {"key", "escape"}},
                    {{"do", "frames"}, {"n", 40}},
                    {{"do", "dump"}},
                    {{"do", "host"}, {"ad", "close"}},  // the day's first close of the settings shows an interstitial
                    {{"do", "key"}, {"key", "escape"}},
                    {{"do", "frames"}, {"n", 5}},
                    {{"do", "dump"}}});
    ASSERT_EQ(out.size(), 4u) << out.front().dump();
    EXPECT_EQ(Types(out[0]["popups"]), json::array({"SettingBorderUI"}));
    EXPECT_EQ(out[0]["keys"]["focus"], "btnMusic");  // a popup opened by keys starts on its first choice
    EXPECT_NE(out[1]["popups"][0]["texts"], out[0]["popups"][0]["texts"]) << "the switch turned";
    EXPECT_EQ(Types(out[2]["popups"]), json::array());
    EXPECT_EQ(out[2]["scene"], kGameScene);
    EXPECT_EQ(Types(out[3]["popups"]), json::array({"ExitGameBoard"}));
}

// The host's overlays lie over the game and meet its keys first.
class HostKeysScript : public KeysScript {
protected:
    int FirstScene() const override { return kGameScene; }
};

// Escape is the back key of whatever the host shows; the game's back key (its quit question) stays out of it.
TEST_F(HostKeysScript, EscapeGoesBackOnTheHostsOverlayAndNotInTheGame) {
    struct Case {
        const char* kind;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"page", [] { game::CpPlatformHelper::instance->GoSignIn(); }},
        {"withdraw", [] { game::CpPlatformHelper::instance->GoWithdraw("1"); }},
        {"login", [] { game::PlatformManager::Instance()->Login(game::LoginType::ALIPAY); }},
        {"interstitial", [] { InstalledSimHost()->CallStatic("x.AdManager", "showInterstitial", {}); }},
    };
    bool first = true;
    for (const Case& c : cases) {
        if (!std::exchange(first, false)) TearDown(), SetUp();
        int logins = 0;
        game::PlatformEvent::loginEvent.Add([&](game::LoginType, std::string) { ++logins; });
        Started();
        c.open();
        auto out = Run({{{"do", "frames"}, {"n", 2}},
                        {{"do", "dump"}},
                        {{"do", "key"}, {"key", "escape"}},
                        {{"do", "frames"}, {"n", 5}},
                        {{"do", "dump"}}});
        ASSERT_EQ(out.size(), 2u) << c.kind;
        EXPECT_EQ(out[0]["host"]["overlay"]["kind"], c.kind);
        EXPECT_EQ(out[1]["host"]["overlay"], nullptr) << c.kind;
        EXPECT_EQ(Types(out[1]["popups"]), json::array()) << c.kind;
        EXPECT_EQ(logins, 0) << c.kind;
    }
}

// The sign-in page keeps the board's keys from the game under it; once it is gone they reach the board,
// and the next Escapes are the game's again.
TEST_F(HostKeysScript, TheBoardsKeysWaitUntilTheSignInPageIsGone) {
    Started();
    game::CpPlatformHelper::instance->GoSignIn();
    auto out = Run({{{"do", "frames"}, {"n", 2}},
                    {{"do", "key"}, {"key", "1"}},
                    {{"do", "dump"}},
                    {{"do", "key"}, {"key", "escape"}},
                    {{"do", "key"}, {"key", "1"}},
                    {{"do", "dump"}},
                    {{"do", "key"}, {"key", "escape"}},  // puts the group back
                    {{"do", "key"}, {"key", "escape"}},  // the game's back key
                    {{"do", "frames"}, {"n", 5}},
                    {{"do", "dump"}}});
    ASSERT_EQ(out.size(), 3u) << json(out).dump();
    EXPECT_EQ(out[0]["host"]["overlay"]["name"], TamoFramework::Term("HostSignIn"));
    EXPECT_EQ(out[0]["keys"]["picked"], nullptr);
    EXPECT_EQ(out[1]["host"]["overlay"], nullptr);
    EXPECT_EQ(out[1]["keys"]["picked"]["slot"], 0);
    EXPECT_EQ(Types(out[2]["popups"]), json::array({"ExitGameBoard"}));
}

// A rewarded video's back key closes it: early, nothing is granted; after its end, the reward is. Enter
// presses its close once the focus is walked there. Each case is a fresh run.
TEST_F(HostKeysScript, ARewardedVideoClosedByKeysGrantsOnlyWhatWasWatched) {
    struct Case {
        const char* name;
        int seconds;
        bool tabToClose;
        const char* key;
        int rewards;
    };
    bool first = true;
    for (const Case& c : {Case{"escape early", 5, false, "escape", 0}, Case{"escape after its end", 15, false, "escape", 1},
                          Case{"enter on its close early", 5, true, "enter", 0}}) {
        if (!std::exchange(first, false)) TearDown(), SetUp();
        Started();
        int rewards = 0;
        game::AdManager::Instance()->ShowVideo("20117", [&] { ++rewards; });
        for (int i = 0; i < c.seconds * 60; ++i) engine::Loop::Frame(1.f / 60);
        if (c.tabToClose) {
            ASSERT_TRUE(TabTo("HostClose")) << c.name;
        }
        auto out = Run({{{"do", "dump"}}, {{"do", "key"}, {"key", c.key}}, {{"do", "frames"}, {"n", 5}}, {{"do", "dump"}}});
        ASSERT_EQ(out.size(), 2u) << c.name;
        EXPECT_EQ(out[0]["host"]["overlay"]["kind"], "video") << c.name;
        EXPECT_EQ(out[1]["host"]["overlay"], nullptr) << c.name;
        EXPECT_EQ(Types(out[1]["popups"]), json::array()) << c.name;
        EXPECT_EQ(rewards, c.rewards) << c.name;
    }
}

// Through the settings with the real service: the profile changes only once the service has removed the
// player, and then the tutorial step stays while the tutorial flags are back at their defaults.
TEST_F(HostScript, AccountRemovalWipesTheProfileOnlyAfterTheServiceRemovedThePlayer) {
    Started();
    game::UserGameDataManager::Instance()->data.gameCount = 9;
    auto out = Run({{{"do", "tap"}, {"name", "btnSetting"}},
                    {{"do", "frames"}, {"n", 40}},
                    {{"do", "tap"}, {"name", "btnClearUser"}},
                    {{"do", "frames"}, {"n", 40}},
                    {{"do", "host"}, {"ad", "close"}},  // the day's first close of the settings shows an interstitial
                    {{"do", "tap"}, {"name", "btnConfirm"}},
                    {{"do", "dump"}},
                    {{"do", "wait"}, {"s", 2}},
                    {{"do", "dump"}}});
    ASSERT_EQ(out.size(), 2u) << out.front().dump();
    EXPECT_EQ(out[0]["net"]["inFlight"], json::array({"requestClearUser"}));
    EXPECT_EQ(out[0]["user"]["gameCount"], 9);
    EXPECT_EQ(out[0]["user"]["courseFlags"], json::array({0, 1}));
    EXPECT_EQ(out[1]["net"]["last"].back()["method"], "requestClearUser");
    EXPECT_EQ(out[1]["net"]["last"].back()["result"], "ok");
    EXPECT_EQ(out[1]["user"]["gameCount"], 0);
    EXPECT_EQ(out[1]["user"]["courseFlags"], json::array({0, 0}));
    EXPECT_EQ(out[1]["user"]["tutorialStep"], 1);
    bool signedOut = false;
    for (const json& c : out[1]["host"]["calls"]) signedOut |= c["method"] == "clearAccount";
    EXPECT_TRUE(signedOut);
}

TEST_F(HostScript, AWholeGameIsTrackedInEventsJsonl) {
    auto script = LastPut();
    script.insert(script.end(), {{{"do", "dump"}}, {{"do", "dump"}}});
    auto out = Run(script);
    ASSERT_EQ(out.size(), 2u) << out.front().dump();
    const std::vector<json> lines = EventLines();
    ASSERT_EQ(lines.size(), 4u);
    std::vector<std::string> events;
    for (const json& l : lines) events.push_back(l["kind"].get<std::string>() + ":" + l["event"].get<std::string>());
    EXPECT_EQ(events, (std::vector<std::string>{"track:game_start", "userAdd:userAdd", "track:game_over", "track:app_end"}));
    EXPECT_EQ(lines[1]["params"], json::parse(R"({"total_game":1})"));
    const json& over = lines[2]["params"];
    EXPECT_EQ(over["score"], out[0]["save"]["curScore"]);
    EXPECT_EQ(over["is_first"], true);
    EXPECT_EQ(over["is_revival"], false);
    std::vector<std::string> keys;
    for (const auto& [k, v] : over.items()) keys.push_back(k);
    EXPECT_EQ(keys.size(), 12u);
    EXPECT_EQ(out[0]["tracked"], json(std::vector<json>(lines.begin(), lines.begin() + 3)));  // the dump saw them as written
    EXPECT_EQ(out[1]["tracked"], json::array());
}

TEST_F(HostScript, TheDumpListsTheGameServiceRequestsAndHowTheyEnded) {
    Started();
    auto out = Run({{{"do", "dump"}}});
    ASSERT_EQ(out.size(), 1u);
    const json& net = out[0]["net"];
    EXPECT_EQ(net["inFlight"], json::array());
    std::vector<std::string> methods;
    for (const json& r : net["last"]) {
        methods.push_back(r["method"]);
        EXPECT_TRUE(r["result"] == "ok" || r["result"] == "failed") << r;
        EXPECT_TRUE(r["status"].is_number_integer()) << r;
    }
    // Start-up asks for the leaderboards, the game for its configuration (answered in either order).
    std::sort(methods.begin(), methods.end());
    EXPECT_EQ(methods, (std::vector<std::string>{"requestGameInfo", "requestRankData"}));
    for (const char* key : {"info", "game", "onceGameData"}) EXPECT_TRUE(out[0]["cp"][key].is_object()) << key;
}

TEST_F(HostScript, TheGameInterstitialIsUpUntilClosedAndBlocksPuts) {
    auto put = [](int row) { return json{{"do", "put"}, {"slot", 0}, {"row", row}, {"col", 0}}; };
    auto out = Run({{{"do", "frames"}, {"n", 2}},
                    {{"do", "set"}, {"user", {{"gameCount", 2}}}},
                    {{"do", "setboard"}, {"board", Board({})}},
                    {{"do", "wait"}, {"s", 61}},
                    {{"do", "settray"}, {"slots", {{{"id", 1}, {"color", 0}}, nullptr, nullptr}}},
                    {{"do", "dump"}},
                    put(0),
                    {{"do", "frames"}, {"n", 2}},
                    {{"do", "dump"}},
                    put(2),
                    {{"do", "dump"}},
                    {{"do", "tap"}, {"name", "HostClose"}},
                    {{"do", "frames"}, {"n", 2}},
                    put(2),
                    {{"do", "dump"}},
                    {{"do", "host"}, {"ad", "watch"}}});
    ASSERT_EQ(out.size(), 6u) << out.back().dump();
    json calls = out[1]["host"]["calls"];
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        json{{"class", "com.veltro.helper.AdManager"}, {"method", "showOptimizedInter"}, {"args", {"Game"}}}),
              calls.end()) << calls.dump();
    EXPECT_EQ(out[1]["host"]["overlay"]["kind"], "interstitial");
    std::vector<std::string> tracked;  // the ad is shown, then the game goes to the background
    for (const json& t : out[1]["tracked"]) tracked.push_back(t["event"].get<std::string>() + t["params"].dump());
    EXPECT_EQ(tracked, (std::vector<std::string>{R"(userAdd{"interstitial_times":1})", "app_end{}"}));
    EXPECT_NE(out[2]["error"].get<std::string>().find("cannot be reached"), std::string::npos);  // under the ad
    EXPECT_EQ(out[3]["save"]["step"], out[1]["save"]["step"]);
    EXPECT_EQ(out[4]["host"]["overlay"], nullptr);
    EXPECT_EQ(out[4]["save"]["step"], out[1]["save"]["step"].get<int>() + 1);
    EXPECT_EQ(out[5]["error"], "no such host overlay is up");
}

// A rewarded video through the whole path: the host's overlay, its messages on the main loop, the reward.
// Each case is a fresh run, since a script ends with the game's quit.
TEST_F(HostScript, ARewardedVideoRewardsOnlyWhenWatchedToItsEnd) {
    struct Case {
        const char* name;
        float seconds;
        const char* end;
        int rewards;
    };
    bool first = true;
    for (const Case& c : {Case{"watched", 15, "close", 1}, Case{"closed early", 14, "close", 0},
                          Case{"failed", 1, "fail", 0}, Case{"skipped to its end", 1, "watch", 1}}) {
        if (!std::exchange(first, false)) TearDown(), SetUp();
        Started();
        int rewards = 0;
        game::AdManager::Instance()->ShowVideo("20117", [&] { ++rewards; });
        auto out = Run({{{"do", "wait"}, {"s", c.seconds}}, {{"do", "dump"}}, {{"do", "host"}, {"ad", c.end}}, {{"do", "dump"}}});
        ASSERT_EQ(out.size(), 2u) << c.name;
        EXPECT_EQ(out[0]["host"]["overlay"]["kind"], "video") << c.name;
        EXPECT_EQ(out[1]["host"]["overlay"], nullptr) << c.name;
        EXPECT_EQ(rewards, c.rewards) << c.name;
    }
}

TEST_F(HostScript, AVideoThatFailsToLoadShowsNothingAndRewardsNothing) {
    std::ofstream(dir_ / "host.json") << R"({"videoFailRate":1})";
    Started();
    int rewards = 0;
    game::AdManager::Instance()->ShowVideo("20116", [&] { ++rewards; });
    auto out = Run({{{"do", "frames"}, {"n", 2}}, {{"do", "dump"}}, {{"do", "host"}, {"ad", "watch"}}});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]["host"]["overlay"], nullptr);
    EXPECT_EQ(out[0]["host"]["calls"].back()["method"], "showVideo");
    EXPECT_EQ(out[1]["error"], "no such host overlay is up");
    EXPECT_EQ(rewards, 0);
}

TEST_F(HostScript, ALoginIsAnsweredOnlyWhenConfirmed) {
    bool first = true;
    for (const char* answer : {"cancel", "confirm"}) {
        if (!std::exchange(first, false)) TearDown(), SetUp();
        std::vector<std::pair<game::LoginType, std::string>> logins;
        game::PlatformEvent::loginEvent.Add([&](game::LoginType t, std::string id) { logins.emplace_back(t, id); });
        Started();
        game::PlatformManager::Instance()->Login(game::LoginType::ALIPAY);
        auto out = Run({{{"do", "dump"}}, {{"do", "host"}, {"login", answer}}, {{"do", "frames"}, {"n", 1}}});
        EXPECT_EQ(out.at(0)["host"]["overlay"]["kind"], "login");
        using Logins = std::vector<std::pair<game::LoginType, std::string>>;
        const Logins expected = answer == std::string("confirm") ? Logins{{game::LoginType::ALIPAY, "sim-user-1"}} : Logins{};
        EXPECT_EQ(logins, expected);
    }
}

// The host's withdraw page, set up through the service beside the host's own on the same storage: the
// confirm pays the tier, the page says so, and the game's platform manager gets the new balance.
TEST_F(HostScript, TheWithdrawPagePaysTheTierAndTheGameGetsTheNewBalance) {
    Started();
    std::string device;
    for (int i = 0; i < 400 && device.size() != 36; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream(dir_ / "device-id") >> device;
    }
    service::Options options;
    options.dbPath = (dir_ / "service.db").string();
    options.log = [](const std::string&) {};
    options.testHooks = true;
    {
        service::GameService beside(options);
        ASSERT_EQ(beside.Handle(beside.Login(device), "testCredit", {{"milli", 1000}}, "").status, 0);
    }
    std::vector<float> balances;
    game::PlatformEvent::withdrawSuccessEvent.Add([&](float b) { balances.push_back(b); });
    game::CpPlatformHelper::instance->GoWithdraw("1");  // 0.3 yuan, no requirements
    auto out = Run({{{"do", "dump"}}, {{"do", "host"}, {"page", "confirm"}}});
    ASSERT_EQ(out.size(), 1u) << json(out).dump();
    EXPECT_EQ(out.at(0)["host"]["overlay"]["kind"], "withdraw");
    for (int i = 0; i < 400 && balances.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        engine::Loop::Frame(1.f / 60);
    }
    EXPECT_EQ(balances, std::vector<float>{0.7f});
    EXPECT_EQ(InstalledSimHost()->overlays().Describe()["overlay"]["result"], "提现成功");
    // The HUD shows the balance the service left, as the host sent it.
    engine::Loop::Frame(1.f / 60);
    ASSERT_NE(game::GameUIManager::inst.get(), nullptr);
    EXPECT_EQ(game::GameUIManager::inst->txtCash->text(), "0.7");  // drawn, if hidden in this edition
    EXPECT_FLOAT_EQ(game::CpDataManager::Instance()->data.game.totalCash, 0.7f);
}

// A data directory the game may read but not write (as root, the child runs as an unprivileged user):
// the player is told once that this game will not be saved.
TEST_F(Script, AReadOnlyDataDirectoryIsToldOnce) {
    ASSERT_TRUE(engine::SaveFile::Save("Earlier", "{}"));
    engine::ResetWorld();
    engine::SaveFile::Close();
    namespace fs = std::filesystem;
    fs::permissions(dir_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && ::setuid(65534) != 0) std::_Exit(2);
            RegisterAll();
            RegisterScenes();
            engine::SceneManager::RunScene(LaunchScene(kGameScene));
            auto out = Run({{{"do", "frames"}, {"n", 3}}, {{"do", "dump"}}, {{"do", "dump"}}});
            bool once = out.size() == 2 && out[0]["toasts"] == json::array({"存档目录只读，本局进度不会保存"}) &&
                        out[1]["toasts"] == json::array();
            std::_Exit(once ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add);
}


// Off a device (the boards are the sample resource's), in the language of the test: the HUD, the boards'
// rules over the board, the board, the result; then the revival offer and the withdrawal rules, opened
// directly (the offer needs the reward edition's host).
class ScreensScript : public Script {
protected:
    enum Stop { Hud, Rules, Board, Result, Revival, WithdrawRules, kStops };
    std::vector<json> ThroughTheGame() {
        // No host answers the game configuration here; it is taken to offer the online packet.
        game::CpDataManager::Instance()->onceGameData.isShowOnlineRed = true;
        const json dump = {{"do", "dump"}};
        auto lines = LastPut();
        lines.insert(lines.begin() + 1, {dump, {{"do", "tap"}, {"name", "rankBtn"}}, {{"do", "frames"}, {"n", 4}}, dump,
                                         {{"do", "tap"}, {"name", "btnOk"}}, {{"do", "frames"}, {"n", 30}}, dump,
                                         {{"do", "tap"}, {"name", "btnClose"}}, {{"do", "frames"}, {"n", 30}},
                                         {{"do", "set"}, {"save", json{{"curScore", 4999}}}}});
        lines.insert(lines.end(), {{{"do", "wait"}, {"s", 5}}, dump});
        std::vector<json> stops = Run(lines);
        engine::Loop::Reset();  // the script ended in the app's quit; this game goes on after it
        for (auto show : {+[] { TamoFramework::PopupManager::Instance()->Show<game::RevivalBorderUI>(); },
                          +[] { TamoFramework::PopupManager::Instance()->Show<game::RedPacketRule>(); }}) {
            show();
            for (int i = 0; i < 300; ++i) engine::Loop::Frame(1.f / 60);
            stops.push_back(json::parse(DumpState().dump()));
        }
        return stops;
    }
    // The texts of the popup of that type in a dump.
    static json Texts(const json& dump, const char* type) {
        for (const json& popup : dump.at("popups"))
            if (popup.at("type") == type) return popup.at("texts");
        return nullptr;
    }
};

class InEnglish : public ScreensScript {
protected:
    std::string Language() const override { return "en"; }
};

TEST_F(InEnglish, TheHudThePopupsAndTheBoardsRead) {
    const auto out = ThroughTheGame();
    ASSERT_EQ(out.size(), static_cast<std::size_t>(kStops)) << out.back();
    const json& hud = out[Hud]["hud"]["texts"];
    for (const char* text : {"Best", "Rank", "Bonus", "Settings", "Refresh", "Daily"})
        EXPECT_NE(std::find(hud.begin(), hud.end(), text), hud.end()) << text << " in " << hud;
    const json rules = Texts(out[Rules], "RankExplainBorder");
    ASSERT_TRUE(rules.is_array()) << out[Rules]["popups"];
    EXPECT_EQ(json(std::vector<json>(rules.begin(), rules.begin() + 4)), json({"How it works", "Rules", "Rewards", "Last week"}));
    EXPECT_EQ(rules.back(), "Got it");
    // The player has last week's reward to claim; the rows' names are the service's, shown as they came.
    const json board = Texts(out[Board], "RankPanel");
    for (const char* text : {"Leaderboard", "Weekly", "Best score", "Cash-outs", "No. 18", "¥3.5", "Claim ends in",
                             "Rules", "Log", "Get reward", "W"})
        EXPECT_NE(std::find(board.begin(), board.end(), text), board.end()) << text << " in " << board;
    EXPECT_EQ(Texts(out[Result], "PassBorderUI"),
              json({"Game over", "Your score", "5000", "Best", "5000", "New!", "Week best", "5000", "New!",
                    "You set a new record!", "Ranking", "Cash-out progress", "0%", "Claim cash", "Play again"}));
    const json revival = Texts(out[Revival], "RevivalBorderUI");
    ASSERT_TRUE(revival.is_array()) << out[Revival]["popups"];
    EXPECT_EQ(revival.front(), "Keep going");
    EXPECT_EQ(revival[1], "Watch a video to revive and go on with a new set of blocks");
    EXPECT_EQ(revival.back(), "No thanks");
    const json withdrawRules = Texts(out[WithdrawRules], "RedPacketRule");
    ASSERT_TRUE(withdrawRules.is_array()) << out[WithdrawRules]["popups"];
    EXPECT_EQ(withdrawRules.front(), "Cash-out rules");
    EXPECT_EQ(withdrawRules.back(), "Close");
}

// Every term looked up on the way is in the table in the test's language: a missing term, or one missing
// that language, is logged, and the log fails the test.
template <class Base>
class EveryTerm : public Base, public testing::WithParamInterface<const char*> {
protected:
    std::string Language() const override { return this->GetParam(); }
    void SetUp() override {
        engine::LogSink::SetCaptor([this](std::string_view line) {
            if (line.starts_with("TextTable")) logged.emplace_back(line);
        });
        Base::SetUp();
    }
    void TearDown() override {
        engine::LogSink::SetCaptor({});
        Base::TearDown();
    }
    std::vector<std::string> logged;
};

// Every template built, the texts made outside any screen, the screens of a game and the menu.
class EveryScreensTerm : public EveryTerm<ScreensScript> {};

TEST_P(EveryScreensTerm, IsInTheTable) {
    for (int status = 0; status < 7; ++status) game::RecordStatusText(status);
    for (const char* code : {"-1", "-2", "-3", "-4", "-5", "-6"}) MainProject::WithdrawResponse::FailureText(code);
    game::RankText(0);
    game::BandRewardText(0);
    game::RankPercentText(100);
    game::RedPackManager::Instance()->GetLimitString({"1", 30, 0, 0, 0});
    for (const json& stop : ThroughTheGame()) EXPECT_FALSE(stop.contains("error")) << stop;  // each stop reached
    engine::Loop::Reset();
    // The menu: the start refused before the agreement, then both bindings.
    const auto tap = [](const char* name) { return json{{"do", "tap"}, {"name", name}}; };
    for (const json& failed : Run({{{"do", "scene"}, {"index", kMenuScene}}, {{"do", "frames"}, {"n", 3}}, tap("btnStart"),
                                   tap("privacyToggle"), tap("btnWeiXinLogin"), tap("btnAlipayLogin"),
                                   {{"do", "frames"}, {"n", 3}}}))
        ADD_FAILURE() << failed;
    // Last, as their copies stay up.
    auto* res = TamoFramework::ResManager::Instance();
    for (const std::string& name : res->TemplateNames()) ASSERT_NE(res->CreateEntity(name, nullptr), nullptr) << name;
    EXPECT_THAT(logged, testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, EveryScreensTerm, testing::Values("zh", "en"));

// The simulated host's pages, each drawn: its own pages, both login pages, the ads and the withdraw page
// through a withdrawal.
class EveryHostTerm : public EveryTerm<HostScript> {};

TEST_P(EveryHostTerm, IsInTheTable) {
    Started();
    host::SimHost& sim = *InstalledSimHost();
    host::Overlays& overlays = sim.overlays();
    const auto frames = [] {
        for (int i = 0; i < 3; ++i) engine::Loop::Frame(1.f / 60);
    };
    // Whatever the game itself opened on the host meanwhile is let go first.
    const auto nothingUp = [&] {
        for (int i = 0; i < 100 && overlays.current(); ++i) {
            overlays.ClosePage() || overlays.AnswerLogin(false) || overlays.FinishAd(host::Overlays::AdEnd::Close);
            frames();
        }
    };
    for (const char* page : {"showUserAgreement", "showPrivacyPolicy", "goGM", "goComment", "goGameCenter", "goSignIn"}) {
        sim.CallStatic("x.PlatformHelper", page, {});
        frames();
        EXPECT_TRUE(overlays.ClosePage()) << page;
    }
    for (int loginType : {1, 2}) {
        sim.CallStatic("x.PlatformHelper", "login", {loginType});
        frames();
        EXPECT_TRUE(overlays.AnswerLogin(false)) << loginType;
    }
    nothingUp();
    sim.CallStatic("x.PlatformHelper", "goWithdraw", {std::string()});
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (overlays.Describe()["overlay"]["choices"].empty() && std::chrono::steady_clock::now() < limit) frames();
    ASSERT_FALSE(overlays.Describe()["overlay"]["choices"].empty()) << overlays.Describe();
    overlays.ChooseTier(overlays.Describe()["overlay"]["choices"][0]);
    frames();
    EXPECT_TRUE(sim.ConfirmWithdraw());
    while (overlays.Describe()["overlay"]["result"] == "" && std::chrono::steady_clock::now() < limit) frames();
    frames();
    EXPECT_TRUE(overlays.ClosePage());
    for (const char* ad : {"showVideo", "showInterstitial", "showSplash"}) {
        sim.CallStatic("x.AdManager", ad, {});
        frames();
        overlays.FinishAd(host::Overlays::AdEnd::Close);
    }
    sim.CallStatic("x.AdManager", "showBanner", {});
    frames();
    EXPECT_THAT(logged, testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, EveryHostTerm, testing::Values("zh", "en"));

}  // namespace
