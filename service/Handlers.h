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
};

// Null for a method the service does not answer.
const Handler* FindHandler(const std::string& method);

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

}  // namespace service
