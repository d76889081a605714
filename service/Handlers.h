#pragma once
// One handler per request method. Each runs inside the request's transaction and answers with the keys
// the client reads.
#include <string>

#include "service/Request.h"

namespace service {

// Whether a request's first answer is kept under its idempotency key.
enum class Keying {
    None,      // reads, and the account wipe (which repeats harmlessly)
    Optional,  // changes that are kept when a key comes with them
    Required,  // grants: no key, no money
};

struct Handler {
    Keying keying;
    Answer (*run)(Request&);
    bool readsOnly = false;  // runs in a read-only transaction (Store::Read)
};

// Null for a method the service does not answer.
const Handler* FindHandler(const std::string& method);
// The setup methods of tests; answered only by a service started with Options::testHooks.
const Handler* FindTestHook(const std::string& method);
// The account service's actions.
const Handler* FindAccountAction(const std::string& action);

// Player and account
Answer GetUserInfo(Request& r);
Answer GetGameData(Request& r);
Answer RequestGameInfo(Request& r);
// The host's sign-in page: one a day; the game configuration reports it.
Answer SignIn(Request& r);
Answer RequestBindAlipay(Request& r);
Answer RequestClearUser(Request& r);
Answer RequestAlipayRtaUser(Request& r);
Answer RequestAlipayRtaUserReward(Request& r);

// Red packets
Answer RequestStartRed(Request& r);
Answer RequestOnlineRed(Request& r);
Answer RequestCrushRedMoney(Request& r);
Answer RequestCrushRed(Request& r);
Answer RequestNuserGetRed(Request& r);
Answer RequestNuserDoubleRed(Request& r);
// The packet state the game configuration reports.
nlohmann::json StartRedState(const Request& r);
nlohmann::json OnlineRedState(const Request& r);
bool CrushRedOffered(const Request& r);
bool NewPlayerPacketDue(const Request& r);

// Scores and boards
Answer RequestUploadScore(Request& r);
Answer RequestRankData(Request& r);

// The host's own: the account-service ticket of its player, and a video watched to its end
Answer GetAccountTicket(Request& r);
Answer ReportVideo(Request& r);

// Account figures, counted by the service
void CountLoginDay(StoreTx& tx, PlayerId id, const Calendar& calendar, std::int64_t nowMs);
int LoginDays(const Request& r);
int VideosWatched(const Request& r);
int Level(const Request& r);  // score targets reached

// Account actions
Answer AccountPlayerData(Request& r);
Answer AccountBindWechat(Request& r);
Answer AccountUpdatePlayerData(Request& r);
Answer AccountRankGet(Request& r);
Answer AccountLate(Request& r);
Answer AccountAdId(Request& r);

// Withdrawals: cash tiers, score targets and weekly-rank rewards
Answer Withdraw(Request& r);
Answer WithdrawConfig(Request& r);
Answer WithdrawRecord(Request& r);
Answer WeekRankWithdrawConfig(Request& r);
Answer WeekRankRewards(Request& r);
Answer WeekRankWithdrawRecord(Request& r);

// Test setup
Answer TestAddVideos(Request& r);
Answer TestAddLoginDays(Request& r);
Answer TestCredit(Request& r);

}  // namespace service
