// The account-service requests against a local server: the login and what it chains, the session token,
// the player data and what it feeds, the configurations, the rank requests and the withdrawal toasts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include "engine/core/GameObject.h"
#include "game/UserGameDataManager.h"
#include "net/account_service/VelHttpResponseEvent.h"
#include "rewards/RedPackManager.h"
#include "tests/net/account_service/AccountFixture.h"

namespace account_test {
namespace {

using namespace MainProject;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

class Account : public AccountFixture {
protected:
    // Sends one request and waits for its outcome.
    template <class F>
    void Exchange(F send) {
        // The count is taken before sending, so the wait is for one more outcome than there was.
        // Requests chained by the answer are not waited for, and tests that expect them call
        // Settle again. A failed wait leaves this function only; the test itself goes on.
        const std::size_t before = outcomes.size();
        send();
        ASSERT_TRUE(Settle(before + 1));
    }
    static game::UserGameData& user() { return game::UserGameDataManager::Instance()->data; }
    // The actions in the order the client sent them (its request log lines); they may arrive in another.
    std::vector<std::string> SentInOrder() {
        std::vector<std::string> out;
        for (const std::string& line : Logs())
            if (line.starts_with("网络请求:"))
                out.push_back(Json::parse(line.substr(std::string("网络请求:").size()))["action"]);
        return out;
    }
};

TEST_F(Account, TheLoginCarriesTheHostsIdentityAndItsTokenGoesOnlyIntoLaterEnvelopes) {
    constexpr const char* kToken = "session-token-5f1c";
    answers["login"] = std::string(R"({"ec":0,"playerid":1207,"token":")") + kToken + R"("})";
    std::vector<int> logins;
    // Registered before Init, because Init sends the login whose success is to be heard.
    VelHttpResponseEvent::onLoginSuccess.Add([&](int id) { logins.push_back(id); });
    vel().Init();
    // Nine outcomes are the login and the eight requests that follow it.
    ASSERT_TRUE(Settle(9));

    // The custom data and the record lists wait for the session: the service answers nothing without one.
    const std::vector<std::string> inOrder = {"login",
                                              "getPlayerData",
                                              "getWithdrawConfig",
                                              "getWeekRankWithdrawConfig",
                                              "getWeekRankCanWithdrawData",
                                              "getLate",
                                              "getAdId",
                                              "withdrawRecord",
                                              "weekRankWithdrawRecord"};
    // The order is checked on the sending side. The arrivals below are compared without order,
    // since requests under way together may overtake each other.
    EXPECT_EQ(SentInOrder(), inOrder);
    EXPECT_THAT(Actions(), testing::UnorderedElementsAreArray(inOrder));
    const Json login = Sent("login");
    EXPECT_EQ(login["uid"], "u-42");
    EXPECT_EQ(login["ticket"], "ticket-1");
    // The session does not exist yet when the login is sent: no token member at all, and a player
    // id of 0. Both values come from its answer.
    EXPECT_FALSE(login.contains("token"));
    EXPECT_EQ(login["playerid"], 0);
    // Starts behind the login, so each of the eight chained requests has to carry the token and
    // the new id. One sent before the answer was stored would fail here.
    for (const std::string& chained : std::vector(inOrder.begin() + 1, inOrder.end())) {
        EXPECT_EQ(Sent(chained)["token"], kToken) << chained;
        EXPECT_EQ(Sent(chained)["playerid"], 1207) << chained;
    }
    EXPECT_THAT(logins, ElementsAre(1207));
    EXPECT_EQ(vel().data.playerId, 1207);
    // The id is kept in two places, the account record and the game profile, and the login has to
    // set both.
    EXPECT_EQ(user().playerId, 1207);

    // Never in the log, the diagnostic lines or the stored record; the ticket stays out of the log too.
    const auto logs = Logs();
    // Proves that envelopes do appear in the log. Without it the checks below would also pass on a
    // log that held none.
    EXPECT_THAT(logs, testing::Contains(HasSubstr("网络请求:{\"action\":\"getPlayerData\"")));
    EXPECT_THAT(logs, testing::Each(Not(HasSubstr(kToken))));
    EXPECT_THAT(logs, testing::Each(Not(HasSubstr("ticket-1"))));
    EXPECT_THAT(outcomes, testing::Each(Not(HasSubstr(kToken))));
    // The record is checked in its serialized form, so a token added to its JSON conversion would
    // be noticed.
    EXPECT_THAT(nlohmann::json(vel().data).dump(), Not(HasSubstr(kToken)));
}

TEST_F(Account, ALoginAnswerWithoutAPlayerIdStoresChainsAndRaisesNothing) {
    int logins = 0;
    VelHttpResponseEvent::onLoginSuccess.Add([&](int) { ++logins; });
    // The token alone is not enough: without a player id even it is not stored, as the check for
    // an empty token below shows.
    answers["login"] = R"({"ec":0,"token":"t"})";
    Exchange([] { VelHttpRequest::RequestLogin(); });
    answers["login"] = R"({"ec":0,"playerid":"12","motto":"body-text"})";  // of the wrong type: the same
    Exchange([] { VelHttpRequest::RequestLogin(); });
    // The condition is never true, so this runs frames for the full 100 milliseconds and gives a
    // wrongly chained request time to reach the server.
    testing_support::PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_THAT(Actions(), ElementsAre("login", "login"));
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(vel().data.playerId, 0);
    EXPECT_TRUE(VelServerManager::token.empty());
    // The wrongly typed answer is logged by its size and hash, not its text.
    EXPECT_THAT(Logs(), testing::Contains(HasSubstr(
                            "LoginResponse: answer ignored: LoginResponse: playerid: expected an integer")));
    EXPECT_THAT(Logs(), testing::Each(Not(HasSubstr("body-text"))));
}

TEST_F(Account, PlayerDataFillsTheRecordAndTheGameProfilesCounters) {
    vel().data.playerId = 1207;
    // Tiers are matched to the profile's slots by position. Of the amounts 30, 100 and 77, the 30
    // marks slot 0, the 100 marks slot 2, and the 77 marks none. Slot 1 has the same cash as slot
    // 0 and stays 0, because there was only one withdrawal of 30.
    vel().withdrawConfigs = {{"1", 30}, {"2", 30}, {"3", 100}, {"4", 500}};
    answers["getPlayerData"] =
        R"({"ec":0,"data":{"nickname":"小明","avatarurl":"https://img.example/1.png",)"
        R"("totalcash":150,"videonum":12,"loginday":3,"continuousloginday":2,"totalpay":30,)"
        R"("withdrawalrecord":{"cash":[30,100,77]},"maxlevel":5,"other":true}})";
    int raised = 0;
    // Adds one for each event whose data holds videonum, so it checks both that the event was
    // raised and that the listener gets the answer's data.
    VelHttpResponseEvent::onGetPlayerData.Add([&](const Json& data) { raised += data.contains("videonum"); });
    Exchange([] { VelHttpRequest::RequestPlayerData(); });

    // The info member is JSON text inside the envelope, not a nested object, hence the comparison
    // with a dump.
    EXPECT_EQ(Sent("getPlayerData")["info"], VelRequestHelper().MakeUserRequestDatas().dump());
    const VelUserData& d = vel().data;
    EXPECT_EQ(d.nickname, "小明");
    EXPECT_EQ(d.avatarUrl, "https://img.example/1.png");
    EXPECT_EQ(std::tie(d.totalCash, d.videoNum, d.loginDay, d.continuousLoginDay, d.maxLevel),
              std::tuple(150, 12, 3, 2, 5));
    // The answer did carry a totalpay of 30, which must not be taken over from here.
    EXPECT_EQ(d.totalPay, 0);  // only a withdrawal answer sets it
    EXPECT_THAT(d.withdrawRecord, ElementsAre(30, 100, 77));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(user().videoNum, 12);
    EXPECT_EQ(user().loginDay, 3);
    // One withdrawal of 30 takes the first tier of 30; an amount of no tier takes none.
    EXPECT_THAT(std::vector(user().withdrawRecord.begin(), user().withdrawRecord.begin() + 5),
                ElementsAre(1, 0, 1, 0, 0));
    EXPECT_THAT(Actions(), ElementsAre("getPlayerData"));  // the names agree with the host's: no upload

    // One value of the wrong type: the answer changes nothing and raises nothing.
    answers["getPlayerData"] = R"({"ec":0,"data":{"loginday":9,"videonum":"many"}})";
    // The loginday of 9 is well formed and comes before the bad videonum. It stays at 3 all the
    // same, so the values have to be checked before the first one is stored.
    Exchange([] { VelHttpRequest::RequestPlayerData(); });
    EXPECT_EQ(d.loginDay, 3);
    EXPECT_EQ(user().loginDay, 3);
    EXPECT_EQ(raised, 1);
}

TEST_F(Account, TheNicknameIsTheHostsAndAGuestNameWhenTheHostHasNone) {
    vel().data.playerId = 1207;
    // One row of the table: the name the host has, the name the server answers, the name kept
    // afterwards, and whether the host's name is sent back to the server.
    struct Case {
        std::string hostNickname, answered, stored;
        bool uploaded;
    };
    // An upload happens only when the host has a name and the server's differs from it. With no
    // host name the record gets the guest name built from id 1207, even where the server still
    // answers an older name, and nothing is uploaded.
    const std::vector<Case> cases = {
        {"小明", "小明", "小明", false}, {"", "", "游客1207", false},    {"", "旧名", "游客1207", false},
        {"小红", "", "小红", true},      {"小红", "小明", "小红", true},
    };
    for (const Case& c : cases) {
        SetHostData(R"({"kNickname":")" + c.hostNickname + R"(","kAvatarUrl":"https://img.example/1.png"})");
        answers["getPlayerData"] = R"({"ec":0,"data":{"nickname":")" + c.answered + R"("}})";
        // Envelopes pile up over the cases, so each case counts from here: one for the request,
        // two when an upload follows.
        const std::size_t sent = Actions().size();
        Exchange([] { VelHttpRequest::RequestPlayerData(); });
        if (c.uploaded) {
            // The upload is a request of its own that follows the answer, and Exchange waited for
            // the first one only.
            ASSERT_TRUE(Settle(outcomes.size() + 1));
        }
        EXPECT_EQ(vel().data.nickname, c.stored) << c.hostNickname << "/" << c.answered;
        const auto actions = Actions();
        EXPECT_EQ(actions.size() - sent, c.uploaded ? 2u : 1u) << c.hostNickname << "/" << c.answered;
        if (c.uploaded) {
            // Compared as text, so any member besides the nickname would fail it.
            EXPECT_EQ(Sent("updatePlayerData")["info"], R"({"nickname":")" + c.hostNickname + R"("})");
        }
    }
}

TEST_F(Account, TheWithdrawConfigurationKeepsItsMemberOrderAndIsTheRewardTierList) {
    // The amounts are known here before any tier is. The configuration answer therefore has to
    // match them again, which puts the 100 into slot 1, the position of tier "3".
    vel().data.withdrawRecord = {100};  // the player data came first
    answers["getWithdrawConfig"] = R"({"ec":0,"withdrawConfig":{)"
                                   R"("7":{"cash":30,"logindaylimit":1,"videonumlimit":5,"levellimit":0},)"
                                   R"("3":{"cash":100,"logindaylimit":3,"videonumlimit":20}}})";
    Exchange([] { VelHttpRequest::RequestWithdrawConfig(); });
    ASSERT_EQ(vel().withdrawConfigs.size(), 2u);
    // Tier "7" was sent first and has to stay first. A JSON type that sorts its keys would put "3"
    // in front, and the profile's slots, which go by position, would then mean other tiers.
    EXPECT_EQ(vel().withdrawConfigs[0].id, "7");
    EXPECT_EQ(vel().withdrawConfigs[1].id, "3");
    EXPECT_EQ(vel().withdrawConfigs[1].cash, 100);
    EXPECT_EQ(vel().withdrawConfigs[1].videoNumLimit, 20);
    const auto& tiers = game::RedPackManager::Instance()->configs;
    ASSERT_EQ(tiers.size(), 2u);
    // The reward screen's tiers are compared as JSON, member by member, with those of the account
    // service.
    EXPECT_EQ(nlohmann::json(tiers[0]), nlohmann::json(vel().withdrawConfigs[0]));
    EXPECT_EQ(user().withdrawRecord[0], 0);
    EXPECT_EQ(user().withdrawRecord[1], 1);

    // A cash given as text refuses the answer, and both lists keep their two tiers.
    answers["getWithdrawConfig"] = R"({"ec":0,"withdrawConfig":{"1":{"cash":"lots"}}})";
    Exchange([] { VelHttpRequest::RequestWithdrawConfig(); });
    EXPECT_EQ(vel().withdrawConfigs.size(), 2u);
    EXPECT_EQ(game::RedPackManager::Instance()->configs.size(), 2u);
}

TEST_F(Account, RankRequestsAskForFiftyRowsUnlessOnlyThePlayersOwn) {
    answers["rankGet"] = R"({"ec":0,"mine":{"nickname":null,"playerid":9,"rankIndex":4,"value":80},)"
                         R"("data":[{"playerid":5,"nickname":null,"avatarurl":"u","rankIndex":1,"value":99},)"
                         R"({"playerid":6,"nickname":"小明","rankIndex":2,"value":90}]})";
    // The second argument asks for the player's own row only.
    Exchange([] { VelHttpRequest::RequestRankData("totalpay", true); });
    const Json onlyMe = Sent("rankGet");
    EXPECT_EQ(onlyMe["rankName"], "totalpay");
    EXPECT_EQ(onlyMe["info"], R"(["nickname","avatarurl"])");
    // The range is left out of the envelope, not sent as zero.
    EXPECT_FALSE(onlyMe.contains("beginIndex"));
    EXPECT_FALSE(onlyMe.contains("length"));

    Exchange([] { VelHttpRequest::RequestRankData("week", false); });
    // The first row has index 1, so 1 and 50 ask for ranks 1 to 50.
    EXPECT_EQ(Sent("rankGet")["beginIndex"], 1);
    EXPECT_EQ(Sent("rankGet")["length"], 50);

    ASSERT_TRUE(vel().myRankDatas.contains("week"));
    // The guest name is built at the moment the nickname is read. In mine the null nickname stands
    // before playerid 9, so the id is still 0.
    EXPECT_EQ(vel().myRankDatas["week"].nickName, "游客0");  // the nickname came before the player id
    EXPECT_EQ(vel().myRankDatas["week"].index, 4);
    const auto& rows = vel().rankDatas["week"];
    ASSERT_EQ(rows.size(), 2u);
    // Here playerid comes before the null nickname, so the name is built from the 5. The order of
    // members in the answer decides which guest name results.
    EXPECT_EQ(rows[0].nickName, "游客5");
    EXPECT_EQ(rows[1].nickName, "小明");
    EXPECT_EQ(rows[1].value, 90);
}

TEST_F(Account, AWithdrawalShowsItsOutcomeAsAToast) {
    // The withdrawal takes its openid from the stored record, so it has to be there before the
    // request.
    vel().data.openId = "open-1";
    answers["withdraw"] = R"({"ec":0,"totalcash":50,"totalpay":100})";
    int succeeded = 0;
    VelHttpResponseEvent::onWithdrawSuccess.Add([&] { ++succeeded; });
    Exchange([] { VelHttpRequest::RequestWithdraw(3); });
    const Json sent = Sent("withdraw");
    EXPECT_EQ(sent["openid"], "open-1");
    EXPECT_EQ(sent["degree"], 3);
    EXPECT_EQ(sent["type"], "cash");
    // The same withdrawal is sent again only to compare its request id with the first.
    Exchange([] { VelHttpRequest::RequestWithdraw(3); });
    EXPECT_EQ(Sent("withdraw")["requestid"].get<std::string>().size(), 32u);
    EXPECT_NE(Sent("withdraw")["requestid"], sent["requestid"]);  // each withdrawal its own key
    EXPECT_THAT(toasts, ElementsAre("提现成功!", "提现成功!"));
    // Both totals come from the withdrawal answer; the player data sets only the cash.
    EXPECT_EQ(std::pair(vel().data.totalCash, vel().data.totalPay), std::pair(50, 100));
    EXPECT_EQ(succeeded, 2);

    // Six codes have a text of their own. The last row stands for an unknown code, which is shown
    // to the player as it is.
    const std::vector<std::pair<std::string, std::string>> failures = {{"-1", "超过该门槛提现次数上限!"},
                                                                       {"-2", "累计登录天数不够!"},
                                                                       {"-3", "观看视频次数不够!"},
                                                                       {"-4", "游戏等级不够!"},
                                                                       {"-5", "余额不足!"},
                                                                       {"-6", "超过该门槛提现总金额上限!"},
                                                                       {"-9", "-9"}};
    for (const auto& [status, text] : failures) {
        // Toasts pile up in the fixture, so they are cleared for each code to leave just the one
        // under test.
        toasts.clear();
        // The status goes into the JSON without quotes, as a number. It is kept in lastFailure as
        // text.
        answers["withdraw"] = R"({"ec":1,"status":)" + status + "}";
        Exchange([] { VelHttpRequest::RequestWithdraw(3); });
        EXPECT_THAT(toasts, ElementsAre(text)) << status;
        EXPECT_EQ(vel().lastFailure, status);
    }
    // Still the two successes from above: none of the failures raised the event or touched the
    // cash.
    EXPECT_EQ(succeeded, 2);
    EXPECT_EQ(vel().data.totalCash, 50);
}

TEST_F(Account, EachListAnswerReplacesItsListAndAWrongOneKeepsIt) {
    // Plain function pointers are enough, because the requests are static and the counting lambdas
    // capture nothing.
    struct Case {
        const char* action;
        void (*send)();
        const char* answer;
        std::size_t (*count)();
    };
    // Each good answer gives exactly two entries, so one count fits every row. For the bands the
    // count is of boards, not of bands.
    const std::vector<Case> cases = {
        {"withdrawRecord", VelHttpRequest::RequestWithdrawRecord,
         R"({"ec":0,"data":[{"orderid":1},{"orderid":2}]})", [] { return vel().withdrawRecords.size(); }},
        {"weekRankWithdrawRecord", VelHttpRequest::RequestRankWithdrawRecord,
         R"({"ec":0,"data":[{"orderid":1,"rankName":"week"},{"orderid":2}]})",
         [] { return vel().rankWithdrawRecords.size(); }},
        {"getWeekRankCanWithdrawData", VelHttpRequest::RequestMyRankReward,
         R"({"ec":0,"data":[{"rankName":"week","cash":500,"isValid":1},{"rankName":"best"}]})",
         [] { return vel().myRewards.size(); }},
        {"getWeekRankWithdrawConfig", VelHttpRequest::RequestRankWithdrawConfig,
         R"({"ec":0,"withdrawConfig":{"week":[{"degree":1}],"best":[{"degree":1}]}})",
         [] { return vel().rankWithdrawConfigs.size(); }},
    };
    for (const Case& c : cases) {
        answers[c.action] = c.answer;
        Exchange(c.send);
        EXPECT_EQ(c.count(), 2u) << c.action;
        // Wrong under both keys, a number for data and an array for withdrawConfig, so the same
        // text serves whichever key an action reads.
        answers[c.action] = R"({"ec":0,"data":7,"withdrawConfig":[]})";
        Exchange(c.send);
        // The two entries of the good answer are still there: a refused answer does not empty the
        // list first.
        EXPECT_EQ(c.count(), 2u) << c.action;
    }
}

TEST_F(Account, TheRecordListsAreTheRecordScreensAndAHostWithdrawalRefreshesThem) {
    answers["withdrawRecord"] =
        R"({"ec":0,"data":[{"orderid":1,"cash":30,"insertTime":"2026-12-24 00:00:00"}]})";
    answers["weekRankWithdrawRecord"] = R"({"ec":0,"data":[{"orderid":2,"rankName":"week","cash":500}]})";
    // No screen is opened here. The answer alone has to fill the static list the record screen
    // shows.
    Exchange([] { VelHttpRequest::RequestRankWithdrawRecord(); });
    ASSERT_EQ(game::WithdrawRecords::rankWithdrawRecords.size(), 1u);
    EXPECT_EQ(game::WithdrawRecords::rankWithdrawRecords[0].cash, 500);

    // The host's page reports a withdrawal: the player data and the cash records are asked for again.
    ASSERT_TRUE(engine::SendMessage("PlatformManager", "OnWithdrawSuccess", "0.7"));
    // Three in all: the request above and the two that the host's message sets off.
    ASSERT_TRUE(Settle(3));
    // The rank records appear once, from the first request. A cash withdrawal does not ask for
    // them again.
    EXPECT_THAT(SentInOrder(), ElementsAre("weekRankWithdrawRecord", "getPlayerData", "withdrawRecord"));
    ASSERT_EQ(game::WithdrawRecords::withdrawRecords.size(), 1u);
    EXPECT_EQ(game::WithdrawRecords::withdrawRecords[0].insertTime, "2026-12-24 00:00:00");
}

TEST_F(Account, AWechatBindingTakesTheOldPlayerIdAndChainsThree) {
    vel().data.openId = "wx-open";
    answers["bindWxOpenid"] = R"({"ec":0,"oldPlayerid":88})";
    Exchange([] { VelHttpRequest::RequestBindWx(); });
    // Four outcomes are the binding and the three requests it chains.
    ASSERT_TRUE(Settle(4));
    EXPECT_EQ(Sent("bindWxOpenid")["openid"], "wx-open");
    // The binding hands back the id of an older player, and both the account record and the game
    // profile switch to it.
    EXPECT_EQ(vel().data.playerId, 88);
    EXPECT_EQ(user().playerId, 88);
    // Shorter than the chain after a login: the rank rewards, the custom data and the record lists
    // are not asked for.
    EXPECT_THAT(SentInOrder(), ElementsAre("bindWxOpenid", "getPlayerData", "getWithdrawConfig",
                                           "getWeekRankWithdrawConfig"));
}

TEST_F(Account, TheHostsNewNamesAreUploaded) {
    // The stored names are the old ones, and the avatar is the same as in the update, so the
    // nickname is the only difference.
    vel().data.nickname = "小明";
    vel().data.avatarUrl = "https://img.example/1.png";
    const std::string update = R"({"kNickname":"小红","kAvatarUrl":"https://img.example/1.png"})";
    // The host's data is changed before the message is sent, so the names are the same whether
    // they are read from the message or asked of the host.
    SetHostData(update);
    ASSERT_TRUE(engine::SendMessage("PlatformManager", "OnUpdateData", update));
    ASSERT_TRUE(Settle(1));
    EXPECT_THAT(Actions(), ElementsAre("updatePlayerData"));
    // Only what changed is sent. The avatar is the same on both sides and is left out.
    EXPECT_EQ(Sent("updatePlayerData")["info"], R"({"nickname":"小红"})");
    EXPECT_EQ(vel().data.nickname, "小红");
}

TEST(AccountOffline, NothingIsSentOffADeviceOrWithoutAReachableServer) {
    // Declared before the host and used to the end, so it outlives every request the test could
    // make. This test does without the fixture, which would install a host from the start.
    testing_support::LocalServer server;
    // Atomic because the handler counts on the server's thread while the test reads.
    std::atomic<int> received{0};
    server.server.Post("/account", [&](const httplib::Request&, httplib::Response& res) {
        ++received;
        res.set_content(R"({"ec":0})", "application/json");
    });
    server.Start();
    // The address given here works, so the missing host is the only reason for the installation to
    // fail.
    VelServerSetting::Instance()->servers = {{"any", server.Url("/account"), 0, 0}};
    EXPECT_FALSE(VelHttpRequest::InstallHelper());  // no host: not a device
    // Both calls are made although the installation failed. They have to return without sending
    // anything.
    VelDataManager::Instance()->Init();
    VelHttpRequest::RequestWithdraw(1);
    // Runs for the full 200 milliseconds, so that a request sent by mistake would have time to
    // arrive.
    testing_support::PumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(received, 0);

    // From here on there is a host, and the address decides.
    game_test::FakeHost host;
    VelServerSetting::Instance()->servers = {{"any", "", 0, 0}};
    // Empties what was held from the first part, so that the working address used there cannot
    // serve the installation below.
    VelServerManager::server.reset();
    EXPECT_FALSE(VelHttpRequest::InstallHelper());  // no url, and no account service given to the run
    VelServerManager::serviceUrl = server.Url("/account");
    // The host, the matching entry and serviceUrl together are enough, even though the entry's own
    // url is empty.
    EXPECT_TRUE(VelHttpRequest::InstallHelper());
    // Stops HTTP while the server is still alive.
    engine::Http::Shutdown();
}

}  // namespace
}  // namespace account_test
