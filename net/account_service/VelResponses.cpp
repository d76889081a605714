#include "net/account_service/VelResponses.h"

#include <map>

#include "base/JsonReader.h"
#include "engine/core/Reset.h"
#include "framework/popup/GameTips.h"
#include "net/account_service/VelDataManager.h"
#include "net/account_service/VelHttpRequest.h"
#include "net/account_service/VelHttpResponseEvent.h"
#include "net/account_service/VelServerManager.h"

namespace MainProject {

namespace {
using E = VelHttpResponseEvent;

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

// The answer's member `key` when present and of that kind; of another kind it is logged and reads as absent.
const Json* Member(const char* who, const Json& data, const char* key, Kind kind) {
    auto it = data.find(key);
    if (it == data.end()) return nullptr;
    if (kind == Kind::Object ? it->is_object() : it->is_array()) return &*it;
    base::JsonReader r(who);
    r.Fail(key, kind == Kind::Object ? "expected an object" : "expected an array");
    VelHttpResponse::Reject(who, r, data);
    return nullptr;
}

// The player id under `key` (and the session token, when `withToken`), or false when the answer has no id or
// a wrong value.
bool ReadIdentity(const char* who, const Json& answer, const char* key, bool withToken, int& playerId,
                  std::string& token) {
    const nlohmann::json d(answer);
    if (!d.contains(key)) return false;
    base::JsonReader r(who, engine::kMaxRecordInteger);
    r.Field(d, key, playerId, "");
    if (withToken) r.Field(d, "token", token, "");
    if (r.ok()) return true;
    VelHttpResponse::Reject(who, r, answer);
    return false;
}
}  // namespace

void LoginResponse::OnSuccess(const Json& data) {
    VelHttpResponse::OnSuccess(data);
    int playerId = 0;
    std::string token;
    if (!ReadIdentity(name(), data, "playerid", true, playerId, token)) return;
    VelServerManager::token = token;
    VelDataManager::Instance()->SetPlayerId(playerId);
    VelHttpRequest::RequestPlayerData();
    VelHttpRequest::RequestWithdrawConfig();
    VelHttpRequest::RequestRankWithdrawConfig();
    VelHttpRequest::RequestMyRankReward();
    E::onLoginSuccess(playerId);
}

void BindWechatResponse::OnSuccess(const Json& data) {
    VelHttpResponse::OnSuccess(data);
    int playerId = 0;
    std::string unused;
    if (!ReadIdentity(name(), data, "oldPlayerid", false, playerId, unused)) return;
    VelDataManager::Instance()->SetPlayerId(playerId);
    VelHttpRequest::RequestPlayerData();
    VelHttpRequest::RequestWithdrawConfig();
    VelHttpRequest::RequestRankWithdrawConfig();
}

void GetPlayerDataResponse::OnSuccess(const Json& data) {
    VelHttpResponse::OnSuccess(data);
    if (const Json* player = Member(name(), data, "data", Kind::Object))
        if (VelDataManager::Instance()->ApplyPlayerData(*player)) E::onGetPlayerData(*player);
}

void WithdrawResponse::OnSuccess(const Json& data) {
    VelHttpResponse::OnSuccess(data);
    const nlohmann::json d(data);
    base::JsonReader r(name(), engine::kMaxRecordInteger);
    VelUserData& user = VelDataManager::Instance()->data;
    int totalCash = user.totalCash, totalPay = user.totalPay;
    r.Field(d, "totalcash", totalCash, "");
    r.Field(d, "totalpay", totalPay, "");
    if (!r.ok()) return Reject(name(), r, data);
    TamoFramework::GameTips::Instance()->PopTips("提现成功!");
    user.totalCash = totalCash;
    user.totalPay = totalPay;
    E::onWithdrawSuccess();
}

void WithdrawResponse::OnFailed(const std::string& errMsg) {
    VelHttpResponse::OnFailed(errMsg);
    VelDataManager::Instance()->lastFailure = errMsg;
    TamoFramework::GameTips::Instance()->PopTips(FailureText(errMsg));
}

std::string WithdrawResponse::FailureText(const std::string& errMsg) {
    static const std::map<std::string, std::string> texts = {
        {"-1", "超过该门槛提现次数上限!"}, {"-2", "累计登录天数不够!"}, {"-3", "观看视频次数不够!"},
        {"-4", "游戏等级不够!"},           {"-5", "余额不足!"},         {"-6", "超过该门槛提现总金额上限!"}};
    auto it = texts.find(errMsg);
    return it == texts.end() ? errMsg : it->second;
}

void WithdrawConfigResponse::OnSuccess(const Json& data) {
    VelHttpResponse::OnSuccess(data);
    if (const Json* tiers = Member(name(), data, "withdrawConfig", Kind::Object)) E::onWithdrawConfig(*tiers);
}

void WithdrawRecordResponse::OnSuccess(const Json& data) {
    VelHttpResponse::OnSuccess(data);
    if (const Json* records = Member(name(), data, "data", Kind::Array)) E::onWithdrawRecord(*records);
}

void RankDataResponse::OnSuccess(const Json& data) {
    VelHttpResponse::OnSuccess(data);
    E::onGetRankData(_rankName, data);
}

void RankWithdrawConfigResponse::OnSuccess(const Json& data) {
    VelHttpResponse::OnSuccess(data);
    if (const Json* boards = Member(name(), data, "withdrawConfig", Kind::Object))
        E::onRankWithdrawConfig(*boards);
}

void RankRewardDataResponse::OnSuccess(const Json& data) {
    VelHttpResponse::OnSuccess(data);
    if (const Json* rewards = Member(name(), data, "data", Kind::Array)) E::onGetRankRewardData(*rewards);
}

void RankWithdrawRecordResponse::OnSuccess(const Json& data) {
    VelHttpResponse::OnSuccess(data);
    if (const Json* records = Member(name(), data, "data", Kind::Array)) E::onRankWithdrawRecord(*records);
}

void GetCustomDataResponse::OnSuccess(const Json& data) {
    VelHttpResponse::OnSuccess(data);
    E::onGetCustomData(data);
}

}  // namespace MainProject
