/*
 * Maps names to handlers through three fixed tables: request methods, test hooks and account
 * actions. Each entry pairs a function with the rule for its idempotency key and with whether it
 * runs in a read-only transaction. A name is found only in the table its lookup function uses,
 * though one function may stand in two tables, as Withdraw does.
 */
#include "service/Handlers.h"

#include <map>

namespace service {

namespace {
using HandlerTable = std::map<std::string, Handler, std::less<>>;
// Entries without it have readsOnly false. A handler that writes must leave it out, since the flag
// puts it in a read-only transaction.
constexpr bool kReads = true;

const Handler* Find(const HandlerTable& table, const std::string& name) {
    auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
}
}  // namespace

// requestCrushRedMoney takes a key optionally because it only keeps an offer; requestCrushRed
// credits the money and requires one.
const Handler* FindHandler(const std::string& method) {
    // Built once on the first call, which C++ makes thread-safe for a local static, and const
    // afterwards, so the returned pointers stay valid while the program runs.
    static const HandlerTable handlers{
        {"getUserInfo", {Keying::None, GetUserInfo, kReads}},
        {"getGameData", {Keying::None, GetGameData, kReads}},
        {"requestGameInfo", {Keying::None, RequestGameInfo, kReads}},
        {"signIn", {Keying::Optional, SignIn}},
        {"requestUploadScore", {Keying::Optional, RequestUploadScore}},
        {"requestCrushRed", {Keying::Required, RequestCrushRed}},
        {"requestCrushRedMoney", {Keying::Optional, RequestCrushRedMoney}},
        {"requestRankData", {Keying::None, RequestRankData, kReads}},
        {"requestNuserGetRed", {Keying::Required, RequestNuserGetRed}},
        {"requestNuserDoubleRed", {Keying::Required, RequestNuserDoubleRed}},
        {"requestBindAlipay", {Keying::Optional, RequestBindAlipay}},
        {"requestOnlineRed", {Keying::Required, RequestOnlineRed}},
        {"requestStartRed", {Keying::Required, RequestStartRed}},
        {"requestClearUser", {Keying::None, RequestClearUser}},
        {"requestAlipayRtaUser", {Keying::None, RequestAlipayRtaUser, kReads}},
        {"requestAlipayRtaUserReward", {Keying::Required, RequestAlipayRtaUserReward}},
        // The host's own (its withdraw page's tiers are open to the game too); the simulated host never
        // forwards the others from the game.
        {"getAccountTicket", {Keying::None, GetAccountTicket}},
        {"reportVideo", {Keying::Required, ReportVideo}},
        {"withdraw", {Keying::Required, Withdraw}},
        {"getWithdrawConfig", {Keying::None, WithdrawConfig, kReads}},
    };
    return Find(handlers, method);
}

const Handler* FindTestHook(const std::string& method) {
    // Keying::None keeps no answer, so a repeated hook call runs again.
    static const HandlerTable hooks{
        {"testAddVideos", {Keying::None, TestAddVideos}},
        {"testAddLoginDays", {Keying::None, TestAddLoginDays}},
        {"testCredit", {Keying::None, TestCredit}},
    };
    return Find(hooks, method);
}

const Handler* FindAccountAction(const std::string& action) {
    // withdraw requires a key here just as it does in FindHandler's table.
    static const HandlerTable actions{
        {"bindWxOpenid", {Keying::None, AccountBindWechat, kReads}},
        {"getPlayerData", {Keying::None, AccountPlayerData, kReads}},
        {"withdraw", {Keying::Required, Withdraw}},
        {"getWithdrawConfig", {Keying::None, WithdrawConfig, kReads}},
        {"withdrawRecord", {Keying::None, WithdrawRecord, kReads}},
        {"updatePlayerData", {Keying::None, AccountUpdatePlayerData}},
        {"rankGet", {Keying::None, AccountRankGet, kReads}},
        {"getWeekRankWithdrawConfig", {Keying::None, WeekRankWithdrawConfig, kReads}},
        {"getWeekRankCanWithdrawData", {Keying::None, WeekRankRewards, kReads}},
        {"weekRankWithdrawRecord", {Keying::None, WeekRankWithdrawRecord, kReads}},
        {"getLate", {Keying::None, AccountLate, kReads}},
        {"getAdId", {Keying::None, AccountAdId, kReads}},
    };
    return Find(actions, action);
}

}  // namespace service
