// Every packet flow played through the automation, the simulated host and the in-process game service:
// after every step the balance the game keeps and the HUD shows is the service's ledger.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/Automation.h"
#include "app/Host.h"
#include "app/Registry.h"
#include "app/Scenes.h"
#include "tests/app/SettledScript.h"
#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/core/Reset.h"
#include "engine/core/SceneManager.h"
#include "engine/store/DataDir.h"
#include "framework/time/TimeManager.h"
#include "game/UserGameDataManager.h"
#include "net/game_service/CpDataManager.h"
#include "net/game_service/CpRequestLog.h"
#include "screens/MoneyText.h"
#include "service/GameService.h"

namespace {

using json = nlohmann::json;

// Each test calls Start, builds a script and hands it to Play once, then compares the dumps by
// index. The host's service and the one opened by OpenBooks meet in dir_ and run on the same
// shifted clock, which is what makes the ledger comparable with the game's state.
class PacketFlow : public ::testing::Test {
protected:
    void Start(bool rewardEdition, bool newPlayer = false) {
        // The process id and test name keep test processes running side by side out of each
        // other's database, and remove_all clears what an aborted run with the same name may have
        // left. An old database would break the tests that expect a ledger of 0.
        dir_ = std::filesystem::temp_directory_path() /
               ("bp-packets-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::DataDir::Set(dir_.string());
        engine::Random::Seed(3);
        // The game's time starts level with the device's, matching clockShiftMs_ at 0. Without
        // this, a shift made by MoveClocks in an earlier test of the same process could carry over
        // to the game alone.
        TamoFramework::TimeManager::SetNow(TamoFramework::TimeManager::DeviceNow());
        RegisterAll();
        RegisterScenes();
        InstallSimHost(dir_.string(), rewardEdition, "", std::nullopt, MovableClock());
        // The progress of a returning player has to be in place before RunScene launches the game
        // scene. With newPlayer the data stays untouched, which is how the new-player packet's
        // test starts.
        if (!newPlayer) {
            game::UserGameData& user = game::UserGameDataManager::Instance()->data;
            user.courseFlags = {0, 1};
            user.tutorialStep = 1;
        }
        engine::SceneManager::RunScene(LaunchScene(kGameScene));
        settled::Settle();
        // The launch reads the host's player data once, which may be before the host's first login has
        // answered; read again now that it has (the new-player packet is in it).
        game::CpDataManager::Instance()->GetPlayerData();
    }
    void TearDown() override {
        // The world is reset while its data directory is still set and present; the files go last.
        engine::ResetWorld();
        engine::DataDir::Set({});
        std::filesystem::remove_all(dir_);
    }

    // Runs the whole script (its end quits the game), letting the service answer before every line; returns
    // each dump with the ledger as it stood when the dump ran.
    struct Seen {
        // The dump as parsed JSON, paired with the service's totalCash read just before the dump
        // line was handed to the script. A ledger of -1 marks a dump that has no matching reading.
        json state;
        double ledger;
    };
    // `beforeLine` runs ahead of the line of that index, once the service has answered.
    std::vector<Seen> Play(const std::vector<json>& lines, const std::function<void(std::size_t)>& beforeLine = {}) {
        std::vector<double> ledgers;
        std::size_t index = 0;
        // The feed calls this before handing over a line, and the order matters: settle first so
        // pending answers are booked, then the hook, which may move the clocks, then the ledger
        // reading. The index is zero-based and counts all script lines, not just dumps. Since next
        // is const, nlohmann's operator[] needs the key to exist, so a script line must carry
        // "do".
        settled::Feed feed(lines, [&](const json& next) {
            settled::Settle();
            if (beforeLine) beforeLine(index);
            ++index;
            if (next["do"] == "dump") ledgers.push_back(Ledger());
        });
        std::istream in(&feed);
        std::stringstream out;
        RunScript(in, out);
        std::vector<Seen> seen;
        // The script writes one JSON document per line. An error line fails the test but is
        // skipped, so it doesn't shift the later dumps against their ledgers; the rest count as
        // dumps.
        for (std::string line; std::getline(out, line);) {
            json j = json::parse(line);
            if (j.contains("error")) {
                ADD_FAILURE() << line;
                continue;
            }
            // Before the push, seen.size() is the index of the entry being added, so the third
            // dump takes ledgers[2]. If the counts differ, the check after the loop reports it.
            seen.push_back({j, seen.size() < ledgers.size() ? ledgers[seen.size()] : -1});
        }
        EXPECT_EQ(seen.size(), ledgers.size());
        return seen;
    }
    // The service's own books, through a service of its own on the same storage, logged in as this device.
    struct Books {
        // The uid belongs to this service's login and goes with the calls to Handle, so the two
        // travel together.
        std::unique_ptr<service::GameService> service;
        std::string uid;
    };
    Books OpenBooks() const {
        // Needs Start to have run, since the database and the device-id file come from its
        // directory. Sharing MovableClock makes this service judge cooldowns by the same shifted
        // time as the host's.
        service::Options options;
        options.dbPath = (dir_ / "service.db").string();
        options.clockMillis = MovableClock();
        options.log = [](const std::string&) {};
        auto books = std::make_unique<service::GameService>(options);
        std::string deviceId;
        std::ifstream(dir_ / "device-id") >> deviceId;
        // Login must come before books is moved into the result, because a moved-from unique_ptr
        // is null.
        const std::string uid = books->Login(deviceId);
        return {std::move(books), uid};
    }
    double Ledger() const {
        // A fresh service is opened for each reading, so the balance comes from what has been
        // stored rather than from the memory of the running one.
        Books b = OpenBooks();
        return b.service->Handle(b.uid, "getGameData", json::object(), "").data["totalCash"].get<double>();
    }
    // The game keeps the service's balance and the HUD shows it (no cash at all in the plain edition).
    static void ExpectTheLedger(const Seen& seen, const char* step, bool rewardEdition = true) {
        // The balance is compared as a number with a small tolerance for floating point, while the
        // HUD check below compares the formatted text exactly.
        EXPECT_NEAR(seen.state["cp"]["game"]["totalCash"].get<double>(), seen.ledger, 1e-6) << step;
        EXPECT_EQ(seen.state["hud"]["balance"], rewardEdition ? game::YuanText(seen.ledger) : "") << step;
    }
    static std::vector<std::string> PopupTypes(const json& state) {
        std::vector<std::string> out;
        for (const json& p : state["popups"]) out.push_back(p["type"]);
        return out;
    }
    static bool Shows(const json& state, const char* type) {
        const auto types = PopupTypes(state);
        return std::find(types.begin(), types.end(), type) != types.end();
    }
    // The placement of the video the host was last asked for since the previous dump, and whether it is up.
    static std::string VideoUp(const json& state) {
        // An empty result means no video is up. Otherwise the loop lets later showVideo calls
        // overwrite earlier ones, so the last request's placement wins.
        const json& o = state["host"]["overlay"];
        if (!o.is_object() || o["kind"] != "video") return "";
        std::string placement;
        for (const json& c : state["host"]["calls"])
            if (c["method"] == "showVideo") placement = c["args"][0];
        return placement;
    }
    static json Tap(const char* name) { return {{"do", "tap"}, {"name", name}}; }
    // "watch" sees the video through to its reward, "close" ends it early; the tests expect a
    // grant only after the first.
    static json Ad(const char* how) { return {{"do", "host"}, {"ad", how}}; }

    // The service's clock and the game's, moved on together: the system clock plus a shift.
    ServiceClock MovableClock() const {
        // The lambda holds a pointer to the shift, not its value, so a later MoveClocks reaches
        // clocks already handed out. The fixture must therefore outlive the services using them.
        return [shift = &clockShiftMs_] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count() +
                   shift->load();
        };
    }
    void MoveClocks(int seconds) {
        // Widening to 64 bits before multiplying avoids int overflow, which would begin just above
        // 2,147,483 seconds. Moving by 301 adds 301,000 ms here and 301 seconds to the game's time
        // below. If only one side moved, the game and the service would disagree about a cooldown.
        clockShiftMs_ += std::int64_t{seconds} * 1000;
        TamoFramework::TimeManager::SetNow(TamoFramework::TimeManager::Now().AddSeconds(seconds));
    }

    std::filesystem::path dir_;
    // In milliseconds. It is atomic because clocks that read it may be called from other threads,
    // and it starts at 0 in each test because gtest builds a new fixture object for each.
    std::atomic<std::int64_t> clockShiftMs_{0};
};

const json kDump = {{"do", "dump"}};
const json kClosing = {{"do", "frames"}, {"n", 40}};  // a popup's closing animation

TEST_F(PacketFlow, TheOpeningAndClearPacketsPayWhatTheLedgerShows) {
    Start(true);
    const int every = game::CpDataManager::Instance()->onceGameData.crushTimesForRed;
    // The threshold comes from the game's loaded data, and the script below is built from every -
    // 1, so it has to be positive.
    ASSERT_GT(every, 0);
    std::vector<json> script{kDump,
                             Tap("btnGet"),
                             kDump,
                             Ad("close"),
                             kDump,
                             Tap("btnGet"),
                             Ad("watch"),
                             kClosing,
                             kDump,
                             {{"do", "wait"}, {"s", 1.2}},
                             kDump,
                             {{"do", "host"}, {"page", "close"}}};
    // Each pass adds two dumps, one with the packet up and one after it was taken: 5 and 6 for the
    // single claim, 7 and 8 for the doubled one. Only the double goes through a video.
    for (const char* take : {"btnGet", "btnDouble"}) {
        for (const json& l : settled::ClearingMove(every - 1)) script.push_back(l);
        script.push_back(kDump);
        script.push_back(Tap(take));
        if (std::string(take) == "btnDouble") script.push_back(Ad("watch"));
        script.push_back(kClosing);
        script.push_back(kDump);
    }
    const auto seen = Play(script);
    ASSERT_EQ(seen.size(), 9u);
    for (const Seen& s : seen) ExpectTheLedger(s, s.state["popups"].dump().c_str());

    ASSERT_TRUE(Shows(seen[0].state, "RedEnvelopeBorder")) << seen[0].state["popups"].dump();
    EXPECT_EQ(seen[0].state["popups"].back()["texts"][0], "开局红包");
    EXPECT_EQ(VideoUp(seen[1].state), "20113");
    // The offer staying up is also what lets the script tap btnGet a second time and watch the
    // video to its end.
    EXPECT_TRUE(Shows(seen[2].state, "RedEnvelopeBorder")) << "a video closed early grants nothing";
    EXPECT_EQ(seen[2].ledger, 0);
    EXPECT_FALSE(Shows(seen[3].state, "RedEnvelopeBorder"));
    EXPECT_GT(seen[3].ledger, 0) << "the opening packet";
    EXPECT_EQ(seen[4].state["host"]["overlay"]["kind"], "page") << "the HUD's sign-in page follows the offer";
    for (std::size_t i : {5u, 7u}) {
        EXPECT_TRUE(Shows(seen[i].state, "RedPacketEliminate")) << seen[i].state["net"].dump();
        EXPECT_FALSE(Shows(seen[i + 1].state, "RedPacketEliminate"));
        EXPECT_GT(seen[i + 1].ledger, seen[i].ledger)
            << "the clear packet, " << (i == 5 ? "single" : "doubled");
    }
}

TEST_F(PacketFlow, TheOnlinePacketPaysAfterItsVideoThenCoolsDownOnBothClocks) {
    Start(true);
    const int cooldown = 300;  // assets/service.json
    const json online = Tap("btnOnlineRed");
    std::vector<json> script{{{"do", "wait"}, {"s", 1.2}},  // the opening offer's give-up button
                                   Tap("btnClose"),
                                   {{"do", "wait"}, {"s", 1.2}},
                                   {{"do", "host"}, {"page", "close"}},  // the sign-in page
                                   online,
                                   kDump,
                                   Tap("btnGet"),
                                   kDump,
                                   Ad("close"),
                                   kDump,
                                   Tap("btnGet"),
                                   Ad("watch"),
                                   kClosing,
                                   kDump,
                                   online,
                                   kDump};
    // Taken before more lines are added, so it is the index of the next one: 16, the online tap
    // that follows the refused one. The hook moves both clocks by 301 seconds just before that
    // line runs.
    const std::size_t afterTheCooldown = script.size();  // the clocks move on past the cooldown here
    for (const json& l : {online, kDump, Tap("btnGet"), Ad("watch"), kClosing, kDump}) script.push_back(l);
    const auto seen = Play(script, [&](std::size_t line) {
        if (line == afterTheCooldown) MoveClocks(cooldown + 1);
    });
    ASSERT_EQ(seen.size(), 7u);
    for (const Seen& s : seen) ExpectTheLedger(s, s.state["popups"].dump().c_str());
    // Counts the matching requests in the dump's network log; adding the bool adds 1 per match.
    // The expected values 0, 1 and 2 are a running total across dumps, not a count per step.
    auto sent = [](const json& state) {
        int n = 0;
        for (const json& r : state["net"]["last"]) n += r["method"] == "requestOnlineRed";
        return n;
    };

    ASSERT_TRUE(Shows(seen[0].state, "RedEnvelopeBorder")) << seen[0].state["popups"].dump();
    EXPECT_EQ(seen[0].state["popups"].back()["texts"][0], "在线红包");
    const double opening = seen[0].ledger;
    EXPECT_EQ(VideoUp(seen[1].state), "20114");
    EXPECT_TRUE(Shows(seen[2].state, "RedEnvelopeBorder")) << "a video closed early grants nothing";
    EXPECT_EQ(sent(seen[2].state), 0);
    EXPECT_EQ(seen[2].ledger, opening);
    EXPECT_FALSE(Shows(seen[3].state, "RedEnvelopeBorder"));
    EXPECT_EQ(sent(seen[3].state), 1);
    EXPECT_GT(seen[3].ledger, opening) << "the first online packet";

    EXPECT_FALSE(Shows(seen[4].state, "RedEnvelopeBorder"));
    // A tap during the cooldown gives a toast instead of a popup, and the ledger stays where the
    // first grant left it.
    EXPECT_EQ(seen[4].state["toasts"], json::array({"冷却中，先玩会游戏吧~"}));
    EXPECT_EQ(seen[4].ledger, seen[3].ledger);

    EXPECT_TRUE(Shows(seen[5].state, "RedEnvelopeBorder")) << "the cooldown has passed";
    EXPECT_FALSE(Shows(seen[6].state, "RedEnvelopeBorder"));
    EXPECT_EQ(sent(seen[6].state), 2) << seen[6].state["net"].dump();
    EXPECT_GT(seen[6].ledger, seen[3].ledger) << "the service's cooldown has passed too";
    // Two grants use up two of the allowance. The video closed early and the tap during the
    // cooldown cost nothing.
    EXPECT_EQ(seen[6].state["cp"]["onceGameData"]["onlineRedLeft"],
              seen[0].state["cp"]["onceGameData"]["onlineRedLeft"].get<int>() - 2);

    // A replayed online grant, once the cooldown has passed again, pays once.
    MoveClocks(cooldown + 1);
    Books books = OpenBooks();
    const auto first = books.service->Handle(books.uid, "requestOnlineRed", json::object(), "online-key");
    ASSERT_EQ(first.status, 0) << first.msg;
    const double paid = Ledger();
    EXPECT_GT(paid, seen[6].ledger);
    // This call falls inside the cooldown the first one has just started. With the same key it
    // must still return the first answer's data and leave the ledger alone.
    const auto again = books.service->Handle(books.uid, "requestOnlineRed", json::object(), "online-key");
    EXPECT_EQ(again.data, first.data);
    EXPECT_EQ(Ledger(), paid);
}

TEST_F(PacketFlow, TheNewPlayerPacketAndItsDoubleClaimThemselvesAndPayOnce) {
    Start(true, true);
    const game::NuserRedData nuser = game::CpDataManager::Instance()->nuserRedData();
    ASSERT_TRUE(nuser.isNuserRed);
    auto put = [](int slot) { return json{{"do", "put"}, {"slot", slot}, {"row", 3}, {"col", 3}}; };
    // No line taps a claim button. The waits are the service's own countdowns plus a margin, so an
    // autoGetTime of 3 would give 4.2 seconds, and the packets have to claim themselves. Only the
    // double's video still needs to be watched.
    const auto seen = Play({put(0),
                            {{"do", "frames"}, {"n", 2}},
                            put(1),
                            {{"do", "wait"}, {"s", 1.2}},
                            kDump,
                            {{"do", "wait"}, {"s", nuser.autoGetTime + 1.2}},
                            kClosing,
                            kDump,
                            {{"do", "wait"}, {"s", nuser.doubleAutoGetTime + 1.5}},
                            kDump,
                            Ad("watch"),
                            kClosing,
                            kDump});
    ASSERT_EQ(seen.size(), 4u);
    for (const Seen& s : seen) ExpectTheLedger(s, s.state["popups"].dump().c_str());
    EXPECT_TRUE(Shows(seen[0].state, "RedEnvelopeBorderForFirst")) << seen[0].state["popups"].dump();
    EXPECT_FALSE(Shows(seen[1].state, "RedEnvelopeBorderForFirst")) << "claimed by its countdown";
    EXPECT_GT(seen[1].ledger, 0);
    EXPECT_TRUE(Shows(seen[1].state, "RedBoarderForNewDouble")) << "the service asks for the double";
    EXPECT_EQ(VideoUp(seen[2].state), "20112") << "the countdown plays the double's video by itself";
    EXPECT_FALSE(Shows(seen[3].state, "RedBoarderForNewDouble"));
    EXPECT_GT(seen[3].ledger, seen[1].ledger);
}

TEST_F(PacketFlow, TheServiceKeepsAReplayedGrantToItsFirstAnswer) {
    Start(true);
    // The grant is booked through a second service on the same database, behind the game's back,
    // so the game's balance lags until its own next grant.
    Books books = OpenBooks();
    const auto first = books.service->Handle(books.uid, "requestStartRed", json::object(), "replayed-key");
    ASSERT_EQ(first.status, 0) << first.msg;
    const double paid = Ledger();
    const auto again = books.service->Handle(books.uid, "requestStartRed", json::object(), "replayed-key");
    EXPECT_EQ(again.data, first.data);
    EXPECT_EQ(Ledger(), paid);
    // The game learns the balance from its next grant's answer, which the service reckons from its books.
    const auto seen = Play({Tap("btnGet"), Ad("watch"), kClosing, kDump});
    ASSERT_EQ(seen.size(), 1u);
    ExpectTheLedger(seen[0], "the game's own grant after the replay");
    // The game's own claim is a separate grant, so it pays on top of the replayed one.
    EXPECT_GT(seen[0].ledger, paid);
}

TEST_F(PacketFlow, ThePlainEditionShowsNoPacketButStillAsksForTheClearPacketAndUploadsTheTarget) {
    Start(false);
    const auto& once = game::CpDataManager::Instance()->onceGameData;
    // The script calls front() on this list, which is undefined for an empty vector.
    ASSERT_FALSE(once.onceGameRewards.empty());
    std::vector<json> script{kDump};
    for (const json& l : settled::ClearingMove(once.crushTimesForRed - 1)) script.push_back(l);
    script.push_back(kDump);
    // Puts the score at the first reward's target, so that the clearing move after it leads to the
    // score upload expected in the third dump.
    script.push_back({{"do", "set"}, {"save", {{"curScore", once.onceGameRewards.front().score}}}});
    for (const json& l : settled::ClearingMove(0)) script.push_back(l);
    script.push_back(kDump);
    const auto seen = Play(script);
    ASSERT_EQ(seen.size(), 3u);
    auto sent = [](const json& state, const char* method) {
        for (const json& r : state["net"]["last"])
            if (r["method"] == method) return true;
        return false;
    };
    // The ledger stays at 0 even though the clear packet is requested, as the checks below the
    // loop show.
    for (const Seen& s : seen) {
        EXPECT_TRUE(s.state["popups"].empty()) << s.state["popups"].dump();
        EXPECT_EQ(s.ledger, 0);
        ExpectTheLedger(s, "plain edition", false);
    }
    EXPECT_TRUE(sent(seen[1].state, "requestCrushRedMoney")) << seen[1].state["net"].dump();
    EXPECT_TRUE(sent(seen[2].state, "requestUploadScore")) << seen[2].state["net"].dump();
}

}  // namespace
