/*
 * Builds the account-service requests and pairs each with the response object for its answer.
 * Envelope makes the common part for an action, the method adds its own members, and Send passes
 * both to VelServerManager. InstallHelper has to succeed first: without a helper the envelope is
 * null and the request is silently dropped.
 */
#include "net/account_service/VelHttpRequest.h"

#include <random>

#include <fmt/format.h>

#include "net/account_service/VelDataManager.h"
#include "net/account_service/VelResponses.h"
#include "net/account_service/VelServerManager.h"
#include "net/game_service/CpDataManager.h"
#include "platform/PlatformManager.h"

namespace MainProject {

namespace {
const engine::ResetHook hook{[] { VelHttpRequest::helper.reset(); }};

// The envelope of `action`, or null when no helper is installed.
Json Envelope(const std::string& action) {
    return VelHttpRequest::helper ? VelHttpRequest::helper->MakeBasePostData(action) : Json();
}

void Send(Json data, std::shared_ptr<VelHttpResponse> response) {
    // Lets methods that add nothing pass Envelope's result straight in; a null one ends here.
    if (!data.is_null()) VelServerManager::Request(data, std::move(response));
}

std::string OpenId() {
    return VelDataManager::Instance()->data.openId;
}

// The idempotency key of one withdrawal.
std::string RequestId() {
    // The generator is static, so it is seeded once and successive keys continue one sequence. Two
    // 64-bit draws, padded with zeros, always give 32 hex digits.
    static std::mt19937_64 rng(std::random_device{}());
    return fmt::format("{:016x}{:016x}", rng(), rng());
}
}  // namespace

bool VelHttpRequest::InstallHelper() {
    if (!game::PlatformManager::IsMobile()) return false;
    // The server is set up before its address is tested. The helper is installed last, so a false
    // return leaves requests switched off if they were off before.
    if (!VelServerManager::server) VelServerManager::Instance()->Init();
    if (VelServerManager::RequestUrl().empty()) return false;
    helper = std::make_unique<VelRequestHelper>();
    return true;
}

void VelHttpRequest::RequestLogin() {
    Json data = Envelope("login");
    // This check cannot be left to Send: assigning a member to a null Json turns it into an
    // object, which would then be sent without its envelope.
    if (data.is_null()) return;
    data["uid"] = game::CpDataManager::Instance()->data.info.uid;
    const auto ticket = game::PlatformManager::Instance()->GetData("kAccountTicket", true);
    // A ticket that is absent or not a string is sent as an empty string, so the member is present
    // either way.
    data["ticket"] = ticket && ticket->is_string() ? ticket->get<std::string>() : "";
    Send(std::move(data), std::make_shared<LoginResponse>());
}

void VelHttpRequest::RequestBindWx() {
    Json data = Envelope("bindWxOpenid");
    if (data.is_null()) return;
    data["openid"] = OpenId();
    Send(std::move(data), std::make_shared<BindWechatResponse>());
}

void VelHttpRequest::RequestPlayerData() {
    Json data = Envelope("getPlayerData");
    if (data.is_null()) return;
    // The nested object travels as JSON text inside the outer one. Using helper is valid here
    // because a non-null envelope implies it is installed.
    data["info"] = helper->MakeUserRequestDatas().dump();
    Send(std::move(data), std::make_shared<GetPlayerDataResponse>());
}

void VelHttpRequest::RequestWithdraw(int id) {
    Json data = Envelope("withdraw");
    if (data.is_null()) return;
    data["openid"] = OpenId();
    data["degree"] = id;
    data["type"] = "cash";
    // Drawn anew on each call, so calling this method twice makes two separate withdrawals; only
    // resending the same data keeps the key.
    data["requestid"] = RequestId();  // a retried exchange pays once
    Send(std::move(data), std::make_shared<WithdrawResponse>());
}

void VelHttpRequest::RequestWithdrawConfig() {
    Send(Envelope("getWithdrawConfig"), std::make_shared<WithdrawConfigResponse>());
}

void VelHttpRequest::RequestWithdrawRecord() {
    Send(Envelope("withdrawRecord"), std::make_shared<WithdrawRecordResponse>());
}

void VelHttpRequest::RequestUploadData(const std::string& key, const Json& value, bool isRank) {
    Json data = Envelope("updatePlayerData");
    if (data.is_null()) return;
    Json info;
    info[key] = value;
    // The same one-member object goes under a different name for rank values than for plain player
    // data.
    data[isRank ? "rankInfo" : "info"] = info.dump();
    Send(std::move(data), std::make_shared<UploadUserDataResponse>());
}

void VelHttpRequest::RequestRankData(const std::string& rankName, bool onlyMe) {
    Json data = Envelope("rankGet");
    if (data.is_null()) return;
    data["rankName"] = rankName;
    data["info"] = Json::array({"nickname", "avatarurl"}).dump();
    // Asks for 50 rows starting at index 1; for onlyMe both members are left out.
    if (!onlyMe) {
        data["beginIndex"] = 1;
        data["length"] = 50;
    }
    Send(std::move(data), std::make_shared<RankDataResponse>(rankName));
}

void VelHttpRequest::RequestRankWithdrawConfig() {
    Send(Envelope("getWeekRankWithdrawConfig"), std::make_shared<RankWithdrawConfigResponse>());
}

void VelHttpRequest::RequestMyRankReward() {
    Send(Envelope("getWeekRankCanWithdrawData"), std::make_shared<RankRewardDataResponse>());
}

void VelHttpRequest::RequestRankWithdrawRecord() {
    Send(Envelope("weekRankWithdrawRecord"), std::make_shared<RankWithdrawRecordResponse>());
}

// The action name comes from the caller, for example "getLate", and the same response type serves
// whichever is asked.
void VelHttpRequest::RequestCustomData(const std::string& api) {
    Send(Envelope(api), std::make_shared<GetCustomDataResponse>());
}

}  // namespace MainProject
