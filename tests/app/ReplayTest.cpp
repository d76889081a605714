// A game recorded through every reward flow, played again from its recording in a fresh data directory,
// ends on the state the recorded game ended on.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "app/Automation.h"
#include "app/Host.h"
#include "app/Recorder.h"
#include "app/Registry.h"
#include "app/ReplayOptions.h"
#include "app/Replayer.h"
#include "app/Scenes.h"
#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/core/Reset.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/store/DataDir.h"
#include "framework/time/TimeManager.h"
#include "game/UserGameDataManager.h"
#include "host/SimHost.h"
#include "net/game_service/CpDataManager.h"
#include "tests/app/SettledScript.h"

namespace {

using json = nlohmann::json;

constexpr std::uint64_t kSeed = 7;

class Replay : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("bp-replay-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        // The network clock is no part of a replayable run.
        TamoFramework::TimeManager::SetTimeSourceUrl("");
    }
    void TearDown() override {
        engine::ResetWorld();
        engine::DataDir::Set({});
        TamoFramework::TimeManager::SetTimeSourceUrl(TamoFramework::TimeManager::kDefaultTimeSourceUrl);
        std::filesystem::remove_all(root_);
    }

    // The game scene in an empty data directory of that name, the tutorial passed unless a new player is wanted;
    // `begin` starts the recorder or the replayer before the host's services start.
    void Start(const std::string& data, bool newPlayer, const std::function<void()>& begin) {
        engine::ResetWorld();
        const std::string dir = (root_ / data).string();
        std::filesystem::create_directories(dir);
        engine::DataDir::Set(dir);
        engine::Random::Seed(kSeed);
        RegisterAll();
        RegisterScenes();
        begin();
        InstallSimHost(dir, true, "", kSeed);
        // The launch reads the host's player data once: with the host logged in by then, the new player's
        // packet is in it (its ticket comes with that data).
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (InstalledSimHost()->AccountTicket().empty() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!newPlayer) {
            game::UserGameData& user = game::UserGameDataManager::Instance()->data;
            user.courseFlags = {0, 1};
            user.tutorialStep = 1;
        }
        engine::SceneManager::RunScene(LaunchScene(kGameScene));
    }

    // Plays the script, each line once the service has answered; the recording ends with the game.
    // Returns the script's last dump.
    json Record(const std::string& name, bool newPlayer, const std::function<std::vector<json>()>& script) {
        Start(name + "-recorded", newPlayer, [this] { ASSERT_TRUE(replay::Recorder::Start(file(), {})); });
        settled::Settle();
        const std::vector<json> lines = script();
        settled::Feed feed(lines, [](const json&) { settled::Settle(); });
        std::istream in(&feed);
        std::stringstream out;
        EXPECT_EQ(RunScript(in, out), 0) << out.str();
        replay::Recorder::Finish();
        json last;
        for (std::string line; std::getline(out, line);) last = json::parse(line);
        return last;
    }

    // The recording played in a data directory of its own, up to frame `at`.
    json ReplayTo(const std::string& name, bool newPlayer, int at) {
        std::string error;
        auto recording = ReadRecordingFile(file(), error);
        EXPECT_TRUE(recording) << error;
        if (!recording) return {};
        Start(name + "-replayed", newPlayer, [&] { replay::Replayer::Start(std::move(*recording)); });
        while (engine::Time::frameCount() < at && replay::Replayer::framesLeft() > 0) engine::Loop::Frame(1.f / 60);
        EXPECT_EQ(engine::Time::frameCount(), at);
        return DumpState();
    }

    std::string file() const { return (root_ / "game.replay").string(); }  // the latest recording
    std::filesystem::path root_;
};

json Tap(const char* name) { return {{"do", "tap"}, {"name", name}}; }
json Ad(const char* how) { return {{"do", "host"}, {"ad", how}}; }
const json kClosing = {{"do", "frames"}, {"n", 40}};
const json kDump = {{"do", "dump"}};

// The opening packet closed early then watched, the sign-in page, the online packet on its cooldown, the
// clear packet taken and doubled, the score target reached; then an ordinary move.
std::vector<json> ReturningPlayersGame() {
    const auto& once = game::CpDataManager::Instance()->onceGameData;
    std::vector<json> script{Tap("btnGet"), Ad("close"), Tap("btnGet"), Ad("watch"), kClosing,
                             {{"do", "wait"}, {"s", 1.2}}, {{"do", "host"}, {"page", "close"}}, Tap("btnOnlineRed")};
    for (const char* take : {"btnGet", "btnDouble"}) {
        for (const json& l : settled::ClearingMove(once.crushTimesForRed - 1)) script.push_back(l);
        script.push_back(Tap(take));
        if (std::string(take) == "btnDouble") script.push_back(Ad("watch"));
        script.push_back(kClosing);
    }
    if (!once.onceGameRewards.empty())
        script.push_back({{"do", "set"}, {"save", {{"curScore", once.onceGameRewards.front().score}}}});
    for (const json& l : settled::ClearingMove(0)) script.push_back(l);
    script.push_back(kClosing);
    script.push_back({{"do", "put"}, {"slot", 1}, {"row", 2}, {"col", 0}});
    script.push_back(kDump);
    return script;
}

// The new player's packet claimed by its countdown, its double played by its own countdown and watched.
std::vector<json> NewPlayersGame() {
    const game::NuserRedData nuser = game::CpDataManager::Instance()->nuserRedData();
    auto put = [](int slot) { return json{{"do", "put"}, {"slot", slot}, {"row", 3}, {"col", 3}}; };
    return {put(0),
            {{"do", "frames"}, {"n", 2}},
            put(1),
            {{"do", "wait"}, {"s", nuser.autoGetTime + 2.4}},
            {{"do", "wait"}, {"s", nuser.doubleAutoGetTime + 1.5}},
            Ad("watch"),
            kClosing,
            kDump};
}

TEST_F(Replay, AGameThroughEveryRewardFlowEndsOnTheRecordedBoardScoreAndBalance) {
    struct Case {
        const char* name;
        bool newPlayer;
        std::vector<json> (*script)();
    };
    for (const Case& c : {Case{"returning", false, ReturningPlayersGame}, Case{"new", true, NewPlayersGame}}) {
        SCOPED_TRACE(c.name);
        const json recorded = Record(c.name, c.newPlayer, c.script);
        ASSERT_TRUE(recorded.contains("board")) << recorded.dump();
        EXPECT_GT(recorded["cp"]["game"]["totalCash"].get<double>(), 0) << "the flows paid something";
        const json replayed = ReplayTo(c.name, c.newPlayer, recorded["frame"].get<int>());
        for (const char* key : {"board", "tray", "save", "user", "cp", "vel", "hud", "popups", "gameProcess"})
            EXPECT_EQ(replayed[key], recorded[key]) << key;
    }
}

}  // namespace
