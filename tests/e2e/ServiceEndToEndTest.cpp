// The game's client against the real simulated host and the embedded service: every request goes out through
// the host's worker, and what the client keeps is checked against what the service holds, read through a
// second connection to the same SQLite file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "SourcePaths.h"
#include "engine/core/Loop.h"
#include "framework/time/TimeManager.h"
#include "host/SimHost.h"
#include "net/game_service/CpDataManager.h"
#include "net/game_service/CpHttpRequest.h"
#include "net/game_service/CpRequestLog.h"
#include "platform/AndroidHelper.h"
#include "platform/PlatformManager.h"
#include "tests/net/game_service/HeardEvents.h"
#include "tests/service/ServiceFixture.h"

namespace game_test {
namespace {

using json = nlohmann::json;
using game::CpDataManager;
using game::CpHttpRequest;

// The request is only started by the call made on this; its answer and its event arrive while
// Settle runs frames.
CpHttpRequest& Send() {
    return *CpHttpRequest::Instance();
}
CpDataManager& Cp() {
    return *CpDataManager::Instance();
}

// Holds both sides of the comparison: host_ runs the service the client talks to, and service_
// opens the same database file directly. Tests send through the client, call Settle, then compare
// what was heard and stored with what service_ answers.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name make the directory unique, so tests running at the same
        // time do not share a database.
        dir_ = std::filesystem::temp_directory_path() /
               ("bp-e2e-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        auto config = host::SimHost::MainLoopConfig(dir_.string(), true);
        // The factory keeps its own copy of the options, so it does not reach back into the
        // fixture whenever the host calls it.
        config.service = [o = Options()] { return host::MakeEmbeddedTransport(o); };
        host_ = std::make_unique<host::SimHost>(std::move(config));
        // The helper gets a plain pointer while host_ keeps ownership, which is why TearDown
        // installs null before it destroys the host.
        game::AndroidHelper::Install(host_.get());
        game::AppInit::InitApp();  // the real helpers: toasts go to the host; the leaderboards are asked for
        HearEveryEvent([this](Heard h) { heard_.push_back(std::move(h)); });
        Settle();
        // Taking the start-up event here leaves the list empty, so each step can expect exactly
        // its own events.
        ASSERT_EQ(TakeHeard().size(), 1u);  // the leaderboards of start-up
        // Throws away the host calls made during start-up, so that later toast checks see only
        // what the test caused.
        host_->TakeCalls();
        // Opened once the host has started, because the login below needs the device id the host
        // has left in its directory.
        service_ = std::make_unique<service::GameService>(Options());
        // Logging in with the same device id gives the same player as the client's, so the ledger
        // read through service_ is the client's own. The leaderboard step checks this by comparing
        // uid_ with a row the client received.
        uid_ = service_->Login(DeviceId());
        ASSERT_FALSE(uid_.empty());
    }
    void TearDown() override {
        // The order matters: the helper lets go of the host before the host is destroyed, and both
        // users of the database are gone before its directory is removed.
        game::AndroidHelper::Install(nullptr);
        host_.reset();
        service_.reset();
        std::filesystem::remove_all(dir_);
    }

    // The shipped economy on a throwaway file, at a fixed Wednesday noon so that no day ends mid-test.
    service::Options Options() const {
        // The host's service and the direct one are both built from these options, so they agree
        // on file, economy and clock.
        service::Options o;
        o.dbPath = (dir_ / "service.db").string();
        o.economyPath = BP_SOURCE_ASSETS "/service.json";
        // Time stands still for the service, so a cooldown started in a test does not run out
        // while the test is going on.
        o.clockMillis = [] { return service_test::kWednesdayNoonMs; };
        o.log = [](const std::string&) {};
        return o;
    }
    // The id stays empty when the file is missing or has no text in it.
    std::string DeviceId() const {
        std::string id;
        std::ifstream(dir_ / "device-id") >> id;
        return id;
    }

    // Runs frames until no request is in flight and its event, a frame later, has been raised.
    static void Settle() {
        // The limit turns a lost answer into a failure instead of a hang. The failure ends only
        // this call, and the test goes on to its own checks.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!game::CpRequestLog::Describe()["inFlight"].empty()) {
            if (std::chrono::steady_clock::now() > until) return ADD_FAILURE() << "no answer within 10 s";
            engine::Loop::Frame(1.f / 60);
            // The pause gives the host's worker thread time to finish instead of spinning through
            // frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int i = 0; i < 2; ++i) engine::Loop::Frame(1.f / 60);
    }
    // Hands over the events and leaves the list empty, so the next take holds only what came after
    // this one.
    std::vector<Heard> TakeHeard() { return std::exchange(heard_, {}); }
    // The texts the game handed to the host's toast since the last take.
    std::vector<std::string> TakeToasts() {
        std::vector<std::string> out;
        // TakeCalls empties the host's whole list, so calls other than toasts are dropped here as
        // well.
        for (const json& call : host_->TakeCalls())
            if (call["method"] == "showToast") out.push_back(call["args"][0]);
        return out;
    }

    // The service's own view, never through the game's client.
    service::Answer Service(const std::string& method, const json& args = json::object(),
                            const std::string& key = "") {
        return service_->Handle(uid_, method, args, key);
    }
    json Info() { return Service("requestGameInfo").data; }
    // The balance according to the service, which the client's own total is compared with.
    double Ledger() { return Service("getGameData").data["totalCash"].get<double>(); }
    // What the client keeps of the player.
    static json Stored() { return {{"game", Cp().data.game}, {"once", Cp().onceGameData}}; }

    std::filesystem::path dir_;
    // Must outlive its installation in AndroidHelper, which holds only a pointer to it.
    std::unique_ptr<host::SimHost> host_;
    std::unique_ptr<service::GameService> service_;
    std::string uid_;
    std::vector<Heard> heard_;
};

// Event arguments are text. Text that does not start with a number makes stod throw, which fails
// the test.
double Number(const std::string& text) {
    return std::stod(text);
}

// The steps are one player's history and build on each other, so their order is part of the test.
TEST_F(EndToEnd, EveryRequestLeavesTheClientWithWhatTheServiceHolds) {
    // Carried between steps: the new-player step stores the packet's id here for the doubling
    // step, and offered below passes from the offer to the claim in the same way.
    std::string did;
    double offered = 0;
    struct Step {
        const char* what;
        std::function<void()> send;
        const char* event;  // the event heard; empty: the request has none
        std::function<void(const Heard&)> check;
    };
    // Each entry sends one request and names the event it should raise. An offer comes before its
    // claim, the score upload comes before the steps that read the score back, and
    // requestClearUser is last because the service no longer knows the player after it.
    const std::vector<Step> steps = {
        {"requestStartRed", [] { Send().RequestStartRed(); }, "StartRed",
         [&](const Heard& h) {
             EXPECT_GT(Number(h.args[0]), 0);
             // Amounts are compared within 1e-4 since they pass through text and floating point on
             // the way.
             EXPECT_NEAR(Number(h.args[1]), Ledger(), 1e-4);
         }},
        {"requestOnlineRed", [] { Send().RequestOnlineRed(); }, "OnlineRed",
         [&](const Heard& h) {
             EXPECT_NEAR(Number(h.args[1]), Ledger(), 1e-4);
             const json online = Info()["zxhb_data"];
             EXPECT_EQ(Cp().onceGameData.onlineRedLeft, online["remain_num"]);
             EXPECT_NEAR(Cp().onceGameData.onlineRedMaxMoney, online["max_money"].get<double>(), 1e-4);
             // The service gives the end of the cooldown in seconds and GetTime takes
             // milliseconds, hence the factor of 1000.
             EXPECT_EQ(json(Cp().onceGameData.onlineCdEnd),
                       json(TamoFramework::TimeManager::GetTime(online["time"].get<std::int64_t>() * 1000)));
         }},
        {"requestCrushRedMoney", [] { Send().RequestCrushRedMoney(); }, "CrushRedMoney",
         [&](const Heard& h) {
             // The second argument is the doubled amount: a first of 0.3 needs a second of 0.6.
             // The claim in the next step must pay this and not a new amount.
             offered = Number(h.args[1]);
             EXPECT_NEAR(offered, 2 * Number(h.args[0]), 1e-4);
         }},
        {"requestCrushRed", [] { Send().RequestCrushRed(1); }, "CrushRed",
         [&](const Heard& h) {
             EXPECT_NEAR(Number(h.args[0]), Ledger(), 1e-4);
             EXPECT_NEAR(Number(h.args[1]), offered, 1e-4);  // the doubled offer, no more
             EXPECT_EQ(Cp().onceGameData.isCrushRedMax, Info()["is_show_xchb"] == 0);
         }},
        {"requestNuserGetRed", [] { Send().RequestNuserGetRed(); }, "NewPlayerGetRed",
         [&](const Heard& h) {
             // Drops the first and last character around the id, so "a7" with its quotes, four
             // characters long, becomes the two characters a7.
             did = h.args[1].substr(1, h.args[1].size() - 2);
             EXPECT_FALSE(did.empty());
             EXPECT_NEAR(Cp().data.game.totalCash, Ledger(), 1e-4);
         }},
        {"requestNuserDoubleRed", [&] { Send().RequestNuserDoubleRed(did); }, "NewPlayerDoubleRed",
         [&](const Heard&) { EXPECT_NEAR(Cp().data.game.totalCash, Ledger(), 1e-4); }},
        {"requestUploadScore", [] { Send().RequestUploadScore(1200, 2, 120, 40, 8); }, "UploadScore",
         [&](const Heard& h) {
             EXPECT_EQ(h.args[0], "2");
             EXPECT_EQ(Info()["history_highest_score"], 1200);
         }},
        {"requestGameInfo", [] { Send().RequestGameInfo(); }, "GameInfo",
         [&](const Heard&) {
             // The service is asked the same question directly, and each field the client kept is
             // compared with that answer.
             const json info = Info();
             const game::GameData& g = Cp().data.game;
             const game::OnceGameData& once = Cp().onceGameData;
             EXPECT_NEAR(g.totalCash, Ledger(), 1e-4);
             EXPECT_EQ(g.bestScore, info["history_highest_score"]);
             EXPECT_EQ(g.weekBest, info["highest_score"]);
             EXPECT_EQ(once.startRedLeft, info["kjhb_data"]["remain_num"]);
             EXPECT_EQ(once.onlineRedLeft, info["zxhb_data"]["remain_num"]);
             EXPECT_EQ(once.refreshItemCnt, info["game_param_mrcsdjsl"]);
             EXPECT_EQ(once.perGameReliveMax, info["game_param_mjkfhcs"]);
             EXPECT_EQ(once.signToday, info["sign_today"]);
             // The sizes must agree before the loop indexes both lists. Inside this lambda a
             // failed assertion leaves only the check, not the whole test.
             ASSERT_EQ(once.onceGameRewards.size(), info["jishutixian_config"].size());
             for (std::size_t i = 0; i < once.onceGameRewards.size(); ++i)
                 EXPECT_EQ(once.onceGameRewards[i].isReach, info["jishutixian_config"][i]["is_reach"] == 1)
                     << i;
             EXPECT_TRUE(once.onceGameRewards.front().isReach);  // 1200 reached the first target
         }},
        {"requestRankData", [] { Send().RequestRankData(); }, "RankData",
         [&](const Heard&) {
             const json board = Service("requestRankData").data["week_raning_list"];
             const auto& rows = Cp().rankData.weekRankList;
             ASSERT_EQ(rows.size(), board.size());
             // Two empty lists would pass the size comparison, so this guards the access to the
             // first row.
             ASSERT_FALSE(rows.empty());
             EXPECT_EQ(rows[0].uid, uid_);
             EXPECT_EQ(rows[0].score, board[0]["score"]);
         }},
        {"requestBindAlipay", [] { Send().RequestBindAlipay(); }, "",
         [&](const Heard&) { EXPECT_EQ(Service("getUserInfo").data["bindAlipay"], true); }},
        {"requestAlipayRtaUser", [] { Send().RequestAlipayRtaUser(); }, "AlipayRtaUser",
         [&](const Heard& h) {
             EXPECT_EQ(h.args[0], "true");
             EXPECT_EQ(Service("requestAlipayRtaUser").data["is_rta_target"], true);
         }},
        {"requestAlipayRtaUserReward", [] { Send().RequestAlipayRtaUserReward(); }, "AlipayRtaUserReward",
         [&](const Heard& h) { EXPECT_NEAR(Number(h.args[0]), Info()["tx_money"].get<double>(), 1e-4); }},
        {"requestClearUser", [] { Send().RequestClearUser(); }, "ClearUser",
         [&](const Heard&) { EXPECT_EQ(Service("getGameData").status, service::status::kUnknown); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.send();
        Settle();
        // The newest entry is at the back of the log, so it must be the request just sent.
        const auto last = game::CpRequestLog::Describe()["last"].back();
        EXPECT_EQ(last["method"], step.what);
        EXPECT_EQ(last["result"], "ok");
        const std::vector<Heard> heard = TakeHeard();
        // An empty event name means the request must raise nothing. Its check is given an empty
        // Heard and so must not read any arguments.
        if (*step.event == '\0') {
            EXPECT_TRUE(heard.empty());
            step.check({});
            continue;
        }
        // A wrong count ends the whole test, because heard[0] is read next and later steps need
        // the values this one would have stored.
        ASSERT_EQ(heard.size(), 1u);
        ASSERT_EQ(heard[0].event, step.event);
        step.check(heard[0]);
    }
    // Covers the whole run, since toasts have been piling up since SetUp emptied the list: no
    // successful request may show one.
    EXPECT_EQ(TakeToasts(), std::vector<std::string>{});
}

TEST_F(EndToEnd, ARefusedRequestChangesNothingAndAGrantToastsTheServicesWords) {
    // One way to be refused: how to bring it about, the request itself, and what the player should
    // notice. The notice is either the service's words in a toast or an event, as toasts and heard
    // say.
    struct Refusal {
        const char* what;
        std::function<void()> before;  // what makes the service refuse
        std::function<void()> send;
        const char* method;  // the same request put to the service itself, for its words
        json args;
        const char* heard;  // the event of the refusal, or empty
        bool toasts;
    };
    // The cases share one player and one database, so what an earlier case used up stays used up
    // for the later ones.
    const Refusal refusals[] = {
        {"an online packet in its cooldown", [] { Send().RequestOnlineRed(); },
         [] { Send().RequestOnlineRed(); }, "requestOnlineRed", json::object(), "", true},
        {"an opening packet over the day's limit",
         [] {
             // Three packets use up the day's allowance, so the fourth request is the refused one.
             // This relies on the shipped limit being no higher than three.
             for (int i = 0; i < 3; ++i) Send().RequestStartRed();
         },
         [] { Send().RequestStartRed(); }, "requestStartRed", json::object(), "", true},
        {"a clear packet never offered",
         [] {},
         [] { Send().RequestCrushRed(0); },
         "requestCrushRed",
         {{"isDouble", 0}},
         "",
         true},
        {"the new-player packet twice", [] { Send().RequestNuserGetRed(); },
         [] { Send().RequestNuserGetRed(); }, "requestNuserGetRed", json::object(), "", true},
        {"a double of a packet never issued",
         [] {},
         [] { Send().RequestNuserDoubleRed("no-such-packet"); },
         "requestNuserDoubleRed",
         {{"did", "no-such-packet"}},
         "",
         true},
        {"an implausible score",
         [] {},
         [] { Send().RequestUploadScore(900'000, 2, 5, 3, 1); },
         "requestUploadScore",
         {{"score", 900'000}, {"scoreType", 2}, {"gameTime", 5}, {"step", 3}, {"frequency", 1}},
         "UploadScore -1",
         false},
    };
    int probe = 0;
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        r.before();
        Settle();
        TakeHeard();
        // Brings the client level with the service before the snapshot, so a difference found
        // afterwards comes from the refused request and not from old data.
        Send().RequestGameInfo();  // the client as a game starts
        Settle();
        TakeHeard();
        // Removes toasts left by the preparation; only those of the refused request may count.
        TakeToasts();
        // Three snapshots are taken before the request: the client's data, the service's balance
        // and the service's game info.
        const json stored = Stored();
        const double ledger = Ledger();
        const json info = Info();

        r.send();
        Settle();
        EXPECT_EQ(game::CpRequestLog::Describe()["last"].back()["result"], "failed");
        const std::vector<Heard> heard = TakeHeard();
        if (*r.heard == '\0') {
            EXPECT_TRUE(heard.empty());
        } else {
            ASSERT_EQ(heard.size(), 1u);
            // Line gives the event's name followed by its arguments, as in "UploadScore -1".
            EXPECT_EQ(heard[0].Line(), r.heard);
        }
        // Compared exactly, with no tolerance even for amounts, because a refusal must leave every
        // value as it was.
        EXPECT_EQ(Stored(), stored);
        EXPECT_EQ(Ledger(), ledger);
        EXPECT_EQ(Info(), info);
        // Asked only after the snapshots have been compared, so whatever this direct request does
        // cannot disturb them. Each probe has a key of its own: probe-1, probe-2 and so on.
        const service::Answer words = Service(r.method, r.args, "probe-" + std::to_string(++probe));
        // If the service granted the direct request there would be no refusal text to hold against
        // the toast.
        ASSERT_NE(words.status, service::status::kDone);
        EXPECT_EQ(TakeToasts(), r.toasts ? std::vector<std::string>{words.msg} : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace game_test
