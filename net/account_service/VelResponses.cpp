/*
 * Turns account-service answers into stored state, follow-up requests and events. A handler that
 * reads particular members checks them before the base log line and before it changes anything, so
 * a wrong kind ends in Reject with the state untouched. Login and binding store the player id and
 * then request the data that depends on it. Listeners are reached through the static events of
 * VelHttpResponseEvent, which the reset hook empties.
 */
#include "net/account_service/VelResponses.h"

#include <map>

#include "base/JsonReader.h"
#include "engine/core/Reset.h"
#include "framework/popup/GameTips.h"
#include "framework/text/TextTable.h"
#include "net/account_service/VelDataManager.h"
#include "net/account_service/VelHttpRequest.h"
#include "net/account_service/VelHttpResponseEvent.h"
#include "net/account_service/VelServerManager.h"

namespace MainProject {

using TamoFramework::Term;

namespace {
using E = VelHttpResponseEvent;

// The events are static, so their listeners would otherwise outlive a reset. An event added to
// VelHttpResponseEvent needs its own line here.
const engine::ResetHook hook{[] {
    E::onLoginSuccess.Clear();
    E::onGetPlayerData.Clear();
    E::onWithdrawSuccess.Clear();
    E::onWithdrawConfig.Clear();
    E::onWithdrawRecord.Clear();
    E::onGetRankData.Clear();
    E::onRankWithdrawConfig.Clear();
    E::onRankWithdrawRecord.Clear();
    E::onGetRankRewardData.Clear();
    E::onRankWithdrawSuccess.Clear();
    E::onGetCustomData.Clear();
}};

enum class Kind { Object, Array };

// An answer's member: `value` when present and of the expected kind; `wrong` when present and of another
// kind (rejected: logged by its size and hash, never its text).
struct Found {
    const Json* value = nullptr;
    bool wrong = false;
};

// A missing key gives an empty Found, neither value nor wrong, which callers accept. The pointer
// refers into `data`, so it must not be kept beyond the answer's lifetime.
Found Member(const char* who, const Json& data, const char* key, Kind kind) {
    auto it = data.find(key);
    if (it == data.end()) return {};
    if (kind == Kind::Object ? it->is_object() : it->is_array()) return {&*it};
    base::JsonReader r(who);
    r.Fail(key, kind == Kind::Object ? "expected an object" : "expected an array");
    VelHttpResponse::Reject(who, r, data);
    return {nullptr, true};
}

// The base log line, then `event` with the member, unless the member is of the wrong kind.
template <class Event>
void LogAndRaise(VelHttpResponse& self, const Json& data, const char* key, Kind kind, const Event& event) {
    const Found member = Member(self.name(), data, key, kind);
    if (member.wrong) return;
    // The qualified name bypasses virtual dispatch; a plain self.OnSuccess(data) would re-enter
    // the handler that called this and recurse without end.
    self.VelHttpResponse::OnSuccess(data);
    // An empty array or object still raises the event; only a missing member leaves it silent.
    if (member.value) event(*member.value);
}

enum class Read { Absent, Ok, Wrong };

// The player id under `key`, and the session token when `withToken`; a wrong value is rejected.
Read ReadIdentity(const char* who, const Json& answer, const char* key, bool withToken, int& playerId,
                  std::string& token) {
    // The reader works on nlohmann::json, a different type from the ordered Json, so the answer is
    // converted into a copy.
    const nlohmann::json d(answer);
    if (!d.contains(key)) return Read::Absent;
    base::JsonReader r(who, engine::kMaxRecordInteger);
    r.Field(d, key, playerId, "");
    if (withToken) r.Field(d, "token", token, "");
    // Checked once after both reads, so a bad token rejects the answer even when the id is good.
    // Callers must not use the outputs after Wrong.
    if (r.ok()) return Read::Ok;
    VelHttpResponse::Reject(who, r, answer);
    return Read::Wrong;
}
}  // namespace

void LoginResponse::OnSuccess(const Json& data) {
    int playerId = 0;
    std::string token;
    const Read read = ReadIdentity(name(), data, "playerid", true, playerId, token);
    if (read == Read::Wrong) return;
    VelHttpResponse::OnSuccess(data);
    if (read == Read::Absent) return;
    // Token and player id must be stored before the requests below, because MakeBasePostData
    // copies both into the envelope as it is built.
    VelServerManager::token = token;
    VelDataManager::Instance()->SetPlayerId(playerId);
    VelHttpRequest::RequestPlayerData();
    VelHttpRequest::RequestWithdrawConfig();
    VelHttpRequest::RequestRankWithdrawConfig();
    VelHttpRequest::RequestMyRankReward();
    E::onLoginSuccess(playerId);
}

// An answer with "oldPlayerid" switches to that player and requests its data again; without it the
// answer is only logged. The session token stays as it is.
void BindWechatResponse::OnSuccess(const Json& data) {
    int playerId = 0;
    std::string unused;
    const Read read = ReadIdentity(name(), data, "oldPlayerid", false, playerId, unused);
    if (read == Read::Wrong) return;
    VelHttpResponse::OnSuccess(data);
    if (read == Read::Absent) return;
    VelDataManager::Instance()->SetPlayerId(playerId);
    VelHttpRequest::RequestPlayerData();
    VelHttpRequest::RequestWithdrawConfig();
    VelHttpRequest::RequestRankWithdrawConfig();
}

void GetPlayerDataResponse::OnSuccess(const Json& data) {
    const Found player = Member(name(), data, "data", Kind::Object);
    // Data that ApplyPlayerData refuses stops here, before the log line and the event, so
    // listeners run only after the record has taken the data.
    if (player.wrong || (player.value && !VelDataManager::Instance()->ApplyPlayerData(*player.value))) return;
    VelHttpResponse::OnSuccess(data);
    if (player.value) E::onGetPlayerData(*player.value);
}

void WithdrawResponse::OnSuccess(const Json& data) {
    const nlohmann::json d(data);
    base::JsonReader r(name(), engine::kMaxRecordInteger);
    VelUserData& user = VelDataManager::Instance()->data;
    // The reads go into copies that start from the current totals. The record is written only
    // after both passed, so one bad total leaves both as they were.
    int totalCash = user.totalCash, totalPay = user.totalPay;
    r.Field(d, "totalcash", totalCash, "");
    r.Field(d, "totalpay", totalPay, "");
    if (!r.ok()) return Reject(name(), r, data);
    VelHttpResponse::OnSuccess(data);
    TamoFramework::GameTips::Instance()->PopTips(Term("WithdrawDone"));
    user.totalCash = totalCash;
    user.totalPay = totalPay;
    // Raised after the totals are stored, so a listener that reads the record sees the new
    // amounts.
    E::onWithdrawSuccess();
}

void WithdrawResponse::OnFailed(const std::string& errMsg) {
    VelHttpResponse::OnFailed(errMsg);
    // Keeps the raw text, such as "-3", while the toast shows the translated message.
    VelDataManager::Instance()->lastFailure = errMsg;
    TamoFramework::GameTips::Instance()->PopTips(FailureText(errMsg));
}

// RequestRoutine turns the status into text first, so a JSON -5 and the string "-5" both find
// "WithdrawBalance". A transport failure such as "HTTP/1.1 500" has no entry and is shown
// unchanged.
std::string WithdrawResponse::FailureText(const std::string& errMsg) {
    static const std::map<std::string, std::string> texts = {
        {"-1", "WithdrawTooOften"}, {"-2", "WithdrawLoginDays"}, {"-3", "WithdrawVideos"},
        {"-4", "WithdrawLevel"},    {"-5", "WithdrawBalance"},   {"-6", "WithdrawTotal"}};
    auto it = texts.find(errMsg);
    return it == texts.end() ? errMsg : Term(it->second);
}

void WithdrawConfigResponse::OnSuccess(const Json& data) {
    LogAndRaise(*this, data, "withdrawConfig", Kind::Object, E::onWithdrawConfig);
}

void WithdrawRecordResponse::OnSuccess(const Json& data) {
    LogAndRaise(*this, data, "data", Kind::Array, E::onWithdrawRecord);
}

void RankDataResponse::OnSuccess(const Json& data) {
    VelHttpResponse::OnSuccess(data);
    // Listeners get the entire answer, plus the rank name the handler was constructed with, which
    // tells them the board it belongs to.
    E::onGetRankData(_rankName, data);
}

void RankWithdrawConfigResponse::OnSuccess(const Json& data) {
    LogAndRaise(*this, data, "withdrawConfig", Kind::Object, E::onRankWithdrawConfig);
}

void RankRewardDataResponse::OnSuccess(const Json& data) {
    LogAndRaise(*this, data, "data", Kind::Array, E::onGetRankRewardData);
}

void RankWithdrawRecordResponse::OnSuccess(const Json& data) {
    LogAndRaise(*this, data, "data", Kind::Array, E::onRankWithdrawRecord);
}

void GetCustomDataResponse::OnSuccess(const Json& data) {
    VelHttpResponse::OnSuccess(data);
    // The entire answer goes out, "ec" included, not a single member.
    E::onGetCustomData(data);
}

}  // namespace MainProject
