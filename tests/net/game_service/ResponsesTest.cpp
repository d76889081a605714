// Each request through the host: what it sends, what its answer stores and when its event is heard.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "framework/popup/GameTips.h"
#include "framework/time/TimeManager.h"
#include "net/game_service/CpRequestLog.h"
#include "tests/net/game_service/ServiceFixture.h"

namespace game_test {
namespace {

using json = nlohmann::json;
using TamoFramework::TimeManager;

class Responses : public ServiceFixture {};

// One request with its answer and everything expected of it. A case that names no stored value
// gets a null on both sides, and the loop then skips that check.
struct Case {
    Case(const char* method, std::function<void()> send, bridge::Args args, std::string answer, std::string heard,
         std::function<json()> stored = [] { return json(); }, json expected = {})
        : method(method), send(std::move(send)), args(std::move(args)), answer(std::move(answer)), heard(std::move(heard)),
          stored(std::move(stored)), expected(std::move(expected)) {}
    const char* method;
    // A function, so the same case can send its request whenever the test is ready, after the
    // host's reply has been set.
    std::function<void()> send;
    bridge::Args args;  // before the callback
    std::string answer;
    std::string heard;             // the event, as ServiceFixture writes it; empty: none
    // Also a function, because the value is read before the request and again after the answer.
    std::function<json()> stored;  // what the answer writes
    json expected;
};

// The table shared by the test of the full path and the test without a host. It is built anew on
// each call.
std::vector<Case> Cases() {
    using namespace game;
    // The values differ where fields could be mixed up: history_highest_score 5200 must land in
    // bestScore and highest_score 3100 in weekBest. The reward list names index 2 before index 1,
    // so the expected order below also needs the sort.
    const std::string gameInfo = R"({"history_highest_score":5200,"highest_score":3100,"money":12.5,"tx_money":3,
        "is_show_xchb":1,"xchb_num":4,"kjhb_data":{"remain_num":2,"max_money":0.8},
        "zxhb_data":{"remain_num":5,"max_money":0.5,"time":60},"sign_today":1,"sign_finish":0,
        "game_param_mrcsdjsl":3,"game_param_mrkksphqdjcs":2,"game_param_mkycspkhddsgdjjl":1,
        "game_param_ncwdjfbtcycgg":6,"game_param_lxncwlqkjhbtycgg":7,"game_param_mjkfhcs":2,
        "game_param_gbszymsftccp":3,"game_param_sfzszxhb":1,
        "jishutixian_config":[{"sort":2,"score":2000,"max_tixi_money":1.5,"is_reach":0,"withdraw_id":"w2"},
                              {"sort":1,"score":800,"max_tixi_money":0.5,"is_reach":1,"withdraw_id":"w1"}]})";
    // GetTime takes milliseconds while the answers carry seconds: 60 in one and the string "60" in
    // another both have to give this time.
    const json minute = TimeManager::GetTime(60'000);
    // Some events put the balance and the grant in another order than the answer. CrushRed is
    // heard as user_money then money (12.5 0.3), OnlineRed as reward_money then money (0.25 5.5).
    // A "did" may be text, a number or absent, heard as 'd-7', '42' and ''. The bind request
    // raises no event, and the clear request raises its event without reading the answer.
    return {
        {"requestGameInfo", [] { CpHttpRequest::Instance()->RequestGameInfo(); }, {}, gameInfo, "GameInfo",
         [] { return json{{"game", CpDataManager::Instance()->data.game}, {"once", CpDataManager::Instance()->onceGameData}}; },
         {{"game", {{"bestScore", 5200}, {"weekBest", 3100}, {"totalCash", 12.5}, {"totalPay", 3.0},
                    {"nuserRedData", NuserRedData{}}}},
          {"once", {{"onceGameRewards", {{{"index", 1}, {"score", 800}, {"moneyMax", 0.5}, {"isReach", true}, {"withdrawId", "w1"}},
                                         {{"index", 2}, {"score", 2000}, {"moneyMax", 1.5}, {"isReach", false}, {"withdrawId", "w2"}}}},
                    {"onlineRedLeft", 5}, {"onlineRedMaxMoney", 0.5}, {"onlineCdEnd", minute}, {"startRedLeft", 2},
                    {"startRedMaxMoney", 0.8f}, {"isCrushRed", true}, {"isCrushRedMax", false}, {"crushTimesForRed", 4},
                    {"signToday", true}, {"signFinish", false}, {"refreshItemCnt", 3}, {"itemVideoLimit", 2},
                    {"itemNumForVideo", 1}, {"notGetDoubleCrushRedForAd", 6}, {"notGetStartRedForAd", 7},
                    {"perGameReliveMax", 2}, {"closeSettingPopInter", 3}, {"isShowOnlineRed", true}}}}},
        {"requestUploadScore", [] { CpHttpRequest::Instance()->RequestUploadScore(120, 2, 95, 30, 7); },
         {120, 2, 95, 30, 7}, R"({"game_type":2})", "UploadScore 2"},
        {"requestCrushRed", [] { CpHttpRequest::Instance()->RequestCrushRed(1); }, {1},
         R"({"money":0.3,"user_money":12.5,"is_limit":1})", "CrushRed 12.5 0.3",
         [] { return json(CpDataManager::Instance()->onceGameData.isCrushRedMax); }, true},
        {"requestCrushRedMoney", [] { CpHttpRequest::Instance()->RequestCrushRedMoney(); }, {},
         R"({"money":0.2,"double_money":0.6})", "CrushRedMoney 0.2 0.6"},
        {"requestNuserGetRed", [] { CpHttpRequest::Instance()->RequestNuserGetRed(); }, {},
         R"({"money":0.5,"did":"d-7","user_money":3.5})", "NewPlayerGetRed 0.5 'd-7'",
         [] { return json(CpDataManager::Instance()->data.game.totalCash); }, 3.5},
        {"requestNuserGetRed", [] { CpHttpRequest::Instance()->RequestNuserGetRed(); }, {},
         R"({"money":0.5,"did":42,"user_money":3})", "NewPlayerGetRed 0.5 '42'"},
        {"requestNuserGetRed", [] { CpHttpRequest::Instance()->RequestNuserGetRed(); }, {}, R"({"money":0.5})",
         "NewPlayerGetRed 0.5 ''"},
        {"requestNuserDoubleRed", [] { CpHttpRequest::Instance()->RequestNuserDoubleRed("d-7"); }, {"d-7"},
         R"({"money":1,"user_money":4.5})", "NewPlayerDoubleRed 1",
         [] { return json(CpDataManager::Instance()->data.game.totalCash); }, 4.5},
        {"requestBindAlipay", [] { CpHttpRequest::Instance()->RequestBindAlipay(); }, {}, R"({"ok":1})", ""},
        {"requestOnlineRed", [] { CpHttpRequest::Instance()->RequestOnlineRed(); }, {},
         R"({"money":5.5,"reward_money":0.25,"next_max_money":0.8,"remain_num":3,"time":"60"})", "OnlineRed 0.25 5.5",
         [] {
             const auto& o = CpDataManager::Instance()->onceGameData;
             // The maximum is a float that is widened to double in json, so the expected value is
             // written 0.8f: a plain 0.8 would not be equal. Values such as 0.5 are exact in both
             // types and need no suffix.
             return json{o.onlineRedMaxMoney, o.onlineRedLeft, o.onlineCdEnd};
         },
         {0.8f, 3, minute}},
        {"requestStartRed", [] { CpHttpRequest::Instance()->RequestStartRed(); }, {},
         R"({"money":6,"reward_money":0.5})", "StartRed 0.5 6"},
        {"requestClearUser", [] { CpHttpRequest::Instance()->RequestClearUser(); }, {}, "not read at all",
         "ClearUser"},
        {"requestAlipayRtaUser", [] { CpHttpRequest::Instance()->RequestAlipayRtaUser(); }, {},
         R"({"is_rta_target":1})", "AlipayRtaUser true"},
        {"requestAlipayRtaUserReward", [] { CpHttpRequest::Instance()->RequestAlipayRtaUserReward(); }, {},
         R"({"money":2.5})", "AlipayRtaUserReward 2.5"},
    };
}

// From the host's own call the answer is stored at once; from another thread it is stored on the main loop's
// next frame. Either way the event is heard one frame after the store, never inside the host's call.
TEST_F(Responses, EveryRequestSendsItsArgumentsAndItsAnswerStoresAndRaisesOneFrameLater) {
    // The table runs twice, once with the answer given inside the host's call and once from
    // another thread, where one more frame is needed before anything is stored.
    for (bool fromThread : {false, true}) {
        for (const Case& c : Cases()) {
            SCOPED_TRACE(std::string(c.method) + (fromThread ? " from a worker thread" : " inside the call"));
            host.calls.clear();
            // Without this the second run would find the values of the first already stored, and
            // an answer that stores nothing would pass.
            cp().data.game = {};
            cp().onceGameData = {};
            host.replies[c.method] = fromThread ? Reply::Ok(c.answer).FromThread() : Reply::Ok(c.answer);
            const json before = c.stored();
            c.send();
            ASSERT_EQ(host.calls.size(), 1u);
            EXPECT_EQ(host.calls[0].className, "com.veltro.network.GameRequest");
            EXPECT_EQ(host.calls[0].method, c.method);
            EXPECT_EQ(host.calls[0].args, c.args);
            if (fromThread) {
                // The answer may already have been given on its thread, but the player data must
                // stay untouched until the main loop takes it over.
                EXPECT_EQ(c.stored(), before);
                Frame();
            }
            // A null means that the case checks no stored value, not that null is expected.
            if (!c.expected.is_null()) {
                EXPECT_EQ(c.stored(), c.expected);
            }
            // At this point the values are already stored, so a listener that runs in the next
            // frame finds them complete.
            EXPECT_TRUE(TakeHeard().empty());
            Frame();
            // An empty text stands for no event at all, so it has to become an empty list and not
            // a list holding one empty line.
            EXPECT_EQ(TakeHeard(), c.heard.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.heard});
            const json net = game::CpRequestLog::Describe();
            // A finished request has left "inFlight", and the newest entry of "last" tells how it
            // ended.
            EXPECT_TRUE(net["inFlight"].empty());
            EXPECT_EQ(net["last"].back(), (json{{"method", c.method}, {"result", "ok"}, {"status", 0}}));
        }
    }
}

// Each request has to be harmless without a host: no event, and no entry left waiting in the
// request log.
TEST_F(Responses, WithoutAHostNoRequestIsSentAndNothingIsHeard) {
    game::AndroidHelper::Install(nullptr);
    for (const Case& c : Cases()) c.send();
    // One frame more than the two that the longest path from answer to event takes.
    Frame(3);
    EXPECT_TRUE(TakeHeard().empty());
    EXPECT_TRUE(game::CpRequestLog::Describe()["inFlight"].empty());
}

// A flag counts as set only for exactly 1, so is_show_xchb 2 leaves isCrushRed false. The rewards
// arrive as 3, 1, 2 and must be stored as "abc".
TEST_F(Responses, TheScoreRewardsAreSortedByIndexAndAFlagIsTrueOnlyForOne) {
    host.replies["requestGameInfo"] = Reply::Ok(R"({"is_show_xchb":2,"jishutixian_config":[
        {"sort":3,"withdraw_id":"c"},{"sort":1,"withdraw_id":"a"},{"sort":2,"withdraw_id":"b"}]})");
    request().RequestGameInfo();
    std::string order;
    for (const auto& r : cp().onceGameData.onceGameRewards) order += r.withdrawId;
    EXPECT_EQ(order, "abc");
    EXPECT_FALSE(cp().onceGameData.isCrushRed);
    // This answer has no reward list. The rewards from the previous answer must go, not stay.
    host.replies["requestGameInfo"] = Reply::Ok(R"({"is_show_xchb":1})");
    request().RequestGameInfo();
    EXPECT_TRUE(cp().onceGameData.onceGameRewards.empty());
    EXPECT_TRUE(cp().onceGameData.isCrushRed);
}

// The time is accepted as a whole number or as a string holding one, and may be negative.
// Otherwise the previous end time stays, a line is logged, and the other fields are still stored.
TEST_F(Responses, AnOnlinePacketTimeIsUnixSecondsAndAnUnreadableOneKeepsThePrevious) {
    std::vector<std::string> log;
    engine::LogSink::SetCaptor([&](std::string_view l) { log.emplace_back(l); });
    const struct {
        const char* time;
        // The rows build on each other: after "120" each unreadable time expects that same 120, so
        // the order must not change.
        std::int64_t expectedSeconds;
    } cases[] = {{"0", 0}, {"60", 60}, {R"("120")", 120}, {"null", 120}, {R"("2m")", 120}, {"1.5", 120},
                 {"99999999999999", 120}, {"-60", -60}};
    for (const auto& c : cases) {
        // The time goes in as raw JSON text, so the row "120" with inner quotes is a string and
        // null is a real null.
        host.replies["requestOnlineRed"] = Reply::Ok(std::string(R"({"remain_num":1,"time":)") + c.time + "}");
        log.clear();
        request().RequestOnlineRed();
        EXPECT_EQ(cp().onceGameData.onlineCdEnd, TimeManager::GetTime(c.expectedSeconds * 1000)) << c.time;
        EXPECT_EQ(cp().onceGameData.onlineRedLeft, 1) << c.time;  // the rest of the answer is taken
        // Exactly the four unreadable times must log one line each; a readable one must log none.
        const bool kept = std::string_view(c.time) == "null" || std::string_view(c.time) == R"("2m")" ||
                          std::string_view(c.time) == "1.5" || std::string_view(c.time) == "99999999999999";
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& l) { return l.find("previous time is kept") != std::string::npos; }),
                  kept ? 1 : 0)
            << c.time;
    }
    // An absent time also keeps the previous one, here the -60 seconds of the last row.
    host.replies["requestOnlineRed"] = Reply::Ok(R"({"remain_num":1})");
    request().RequestOnlineRed();
    EXPECT_EQ(cp().onceGameData.onlineCdEnd, TimeManager::GetTime(-60'000));
    // The captor writes into a local vector, so it has to be removed before that vector goes away.
    engine::LogSink::SetCaptor({});
}

// Zero and negative scores stop before the host is called, and no event tells the caller.
TEST_F(Responses, AScoreOfZeroOrBelowSendsNothing) {
    request().RequestUploadScore(0, 2, 10, 3, 1);
    request().RequestUploadScore(-5, 1, 10, 3, 1);
    Frame(2);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(TakeHeard().empty());
}

// The two failures take different ways: the upload raises its event with -1 in place of the game
// type and shows no toast, while the online grant shows the server's message and raises no event.
TEST_F(Responses, AFailedUploadIsHeardAsMinusOneAFrameLaterAndAFailedGrantOnlyAsAToast) {
    host.replies["requestUploadScore"] = Reply::Fail(500, "boom").FromThread();
    host.replies["requestOnlineRed"] = Reply::Fail(429, "操作太频繁");
    // Empties the list of shown toasts, so the check at the end sees only those of this test.
    TamoFramework::GameTips::TakeShown();
    request().RequestUploadScore(300, 2, 90, 20, 5);
    request().RequestOnlineRed();
    EXPECT_TRUE(TakeHeard().empty());
    Frame();
    EXPECT_TRUE(TakeHeard().empty());  // the upload's failure reached the main loop in this frame
    Frame();
    EXPECT_EQ(TakeHeard(), std::vector<std::string>{"UploadScore -1"});
    // Further frames, so that a second or late event would be noticed.
    Frame(3);
    EXPECT_TRUE(TakeHeard().empty());
    EXPECT_EQ(TamoFramework::GameTips::TakeShown(), std::vector<std::string>{"操作太频繁"});
    const json last = game::CpRequestLog::Describe()["last"];
    // The entries stand in the order the requests ended. The grant was sent second but failed
    // inside its call, whereas the upload's failure had to wait for the main loop.
    EXPECT_EQ(last, (json{{{"method", "requestOnlineRed"}, {"result", "failed"}, {"status", 429}},
                          {{"method", "requestUploadScore"}, {"result", "failed"}, {"status", 500}}}));
}

// Not JSON, too large, of the wrong shape or with a value of the wrong type: nothing stored, nothing heard,
// one log line with status, size and hash but not the text; a grant shows the server's message.
TEST_F(Responses, AnUnreadableAnswerChangesNothing) {
    // Placed in every body, so a single search over the log shows whether any part of an answer's
    // text was written to it.
    const std::string marker = "MARKER-TEXT";
    const std::vector<const char*> all = {"requestGameInfo", "requestOnlineRed", "requestCrushRed"};
    // A body is paired only with the requests that read the field it spoils: is_limit matters to
    // requestCrushRed alone. 1e39 is valid JSON but beyond the range of a float, 99999999999 is
    // beyond a 32-bit int, and the padded body is valid except for its size.
    const struct {
        std::string body;
        std::vector<const char*> methods;
    } cases[] = {
        {"{not json " + marker, all},
        {"[\"" + marker + "\"]", all},
        {"{\"money\":\"" + marker + "\"}", all},
        {"{\"money\":1e39,\"x\":\"" + marker + "\"}", all},
        {"{\"x\":\"" + marker + "\"" + std::string(game::CpHttpResponse::kMaxAnswerBytes, ' ') + "}", all},
        {"{\"remain_num\":1.5,\"x\":\"" + marker + "\"}", {"requestOnlineRed"}},
        {"{\"remain_num\":99999999999,\"x\":\"" + marker + "\"}", {"requestOnlineRed"}},
        {"{\"is_limit\":\"" + marker + "\"}", {"requestCrushRed"}},
        {"{\"history_highest_score\":\"" + marker + "\"}", {"requestGameInfo"}},
        {"{\"kjhb_data\":[\"" + marker + "\"]}", {"requestGameInfo"}},
        {"{\"jishutixian_config\":[\"" + marker + "\"]}", {"requestGameInfo"}},
        {"{\"jishutixian_config\":[{\"sort\":\"" + marker + "\"}]}", {"requestGameInfo"}},
    };
    // Stores values other than the defaults first, so an answer that reset the data instead of
    // leaving it alone would be caught.
    host.replies["requestGameInfo"] = Reply::Ok(R"({"history_highest_score":7,"zxhb_data":{"remain_num":4,"time":5}})");
    request().RequestGameInfo();
    Frame();
    TakeHeard();
    TamoFramework::GameTips::TakeShown();
    std::vector<std::string> log;
    engine::LogSink::SetCaptor([&](std::string_view l) { log.emplace_back(l); });
    for (const auto& [body, methods] : cases) {
        for (const char* method : methods) {
            // Only the first 60 characters, since one of the bodies is larger than
            // kMaxAnswerBytes.
            SCOPED_TRACE(std::string(method) + " " + body.substr(0, 60));
            log.clear();
            const json before = Stored();
            // The host reports success here, with status 7 and a message; it is the reading of the
            // body that fails.
            host.replies[method] = Reply::Ok(body, 7, "服务繁忙");
            // The comparison goes through std::string because two const char pointers would be
            // compared by address, not by text.
            if (method == std::string("requestGameInfo")) request().RequestGameInfo();
            if (method == std::string("requestOnlineRed")) request().RequestOnlineRed();
            if (method == std::string("requestCrushRed")) request().RequestCrushRed(0);
            // A stored answer raises its event one frame later, so two frames are enough for a
            // wrong one to be heard.
            Frame(2);
            EXPECT_EQ(Stored(), before);
            EXPECT_TRUE(TakeHeard().empty());
            // The server's message is shown for each method in the table, requestGameInfo
            // included, and exactly once.
            EXPECT_EQ(TamoFramework::GameTips::TakeShown(), std::vector<std::string>{"服务繁忙"});
            const auto answerLines = std::count_if(log.begin(), log.end(), [](auto& l) { return l.find("onSuccess") != std::string::npos; });
            EXPECT_EQ(answerLines, 1);
            const auto said = [&](const std::string& part) {
                return std::any_of(log.begin(), log.end(), [&](auto& l) { return l.find(part) != std::string::npos; });
            };
            EXPECT_TRUE(said("unreadable answer"));
            // The size is the byte count of the body: for ["MARKER-TEXT"] it is 15. Status, size
            // and hash identify an answer without repeating it.
            EXPECT_TRUE(said("status:7 size:" + std::to_string(body.size()) + " hash:"));
            EXPECT_FALSE(said(marker));
            // A third result beside "ok" and "failed", for a host call that succeeded with a body
            // that could not be used.
            EXPECT_EQ(game::CpRequestLog::Describe()["last"].back()["result"], "unreadable");
        }
    }
    engine::LogSink::SetCaptor({});
}

// A literal null is readable JSON, so it is no error: in contrast to the unreadable bodies above,
// even the message "x" is not shown as a toast.
TEST_F(Responses, ANullAnswerStoresAndRaisesNothing) {
    TamoFramework::GameTips::TakeShown();
    for (const char* method : {"requestGameInfo", "requestOnlineRed"}) host.replies[method] = Reply::Ok("null", 0, "x");
    const json before = Stored();
    request().RequestGameInfo();
    request().RequestOnlineRed();
    Frame(2);
    EXPECT_EQ(Stored(), before);
    EXPECT_TRUE(TakeHeard().empty());
    EXPECT_TRUE(TamoFramework::GameTips::TakeShown().empty());
}

}  // namespace
}  // namespace game_test
