/*
 * Sends each request through the host's request object and pairs it with the response type that
 * will read the answer. The flow is the same throughout: get the request object, let Begin create
 * and register the response, then hand it to the host. The response reports back under the same
 * method name, which closes its entry in the request log. The leaderboards alone have a second
 * path, fed from a text resource.
 */
#include "net/game_service/CpHttpRequest.h"

#include "engine/core/Log.h"
#include "framework/res/ResManager.h"
#include "leaderboards/RankDataResponse.h"
#include "net/game_service/CpRequestLog.h"
#include "net/game_service/GameInfoResponse.h"
#include "net/game_service/PlayerResponses.h"
#include "net/game_service/RedResponses.h"
#include "platform/PlatformManager.h"

namespace game {

// The name is both stored in the response and logged as sent, because the response later uses it
// to take its entry off the in-flight list. Begin runs as an argument of the host call, so the
// entry exists before the host can answer, even if it answers at once.
template <class R>
std::shared_ptr<R> CpHttpRequest::Begin(const char* method) {
    auto response = std::make_shared<R>();
    response->method = method;
    CpRequestLog::Sent(method);
    return response;
}

GameRequest* CpHttpRequest::requestObj() {
    // Off a device the pointer stays null, so the platform is asked again on each call.
    if (!_requestObj && PlatformManager::IsMobile()) _requestObj = GameRequest::Instance();
    return _requestObj;
}

void CpHttpRequest::RequestGameInfo() {
    // Begin sits behind the null check: without a request object nothing is logged as in flight,
    // where no answer would ever remove it.
    if (auto* o = requestObj()) o->requestGameInfo(Begin<GameInfoResponse>("requestGameInfo"));
}

void CpHttpRequest::RequestUploadScore(int score, int scoreType, int gameTime, int step, int frequency) {
    if (score <= 0) return;
    if (auto* o = requestObj())
        o->requestUploadScore(score, scoreType, gameTime, step, frequency, Begin<UploadScoreResponse>("requestUploadScore"));
}

void CpHttpRequest::RequestCrushRed(int isDouble) {
    if (auto* o = requestObj()) o->requestCrushRed(isDouble, Begin<CrushRedResponse>("requestCrushRed"));
}

void CpHttpRequest::RequestCrushRedMoney() {
    if (auto* o = requestObj()) o->requestCrushRedMoney(Begin<CrushRedMoneyResponse>("requestCrushRedMoney"));
}

// The sample goes through the same onSuccess as a real answer, so parsing and storing behave
// alike. It skips Begin, which leaves `method` empty and keeps the sample out of the request log.
// The response must still come from make_shared, since onSuccess calls shared_from_this.
void CpHttpRequest::RequestRankData() {
    if (!PlatformManager::IsMobile()) {
        const auto* sample = TamoFramework::ResManager::Instance()->Load<TamoFramework::TextAsset>(kSampleRankData);
        if (!sample) return engine::LogF("CpHttpRequest: no text resource {}; no sample leaderboards", kSampleRankData);
        return std::make_shared<RankDataResponse>()->onSuccess(sample->text, 0, "");
    }
    if (auto* o = requestObj()) o->requestRankData(Begin<RankDataResponse>("requestRankData"));
}

void CpHttpRequest::RequestNuserGetRed() {
    if (auto* o = requestObj()) o->requestNuserGetRed(Begin<NewPlayerGetRedResponse>("requestNuserGetRed"));
}

void CpHttpRequest::RequestNuserDoubleRed(const std::string& did) {
    if (auto* o = requestObj()) o->requestNuserDoubleRed(did, Begin<NewPlayerDoubleRedResponse>("requestNuserDoubleRed"));
}

void CpHttpRequest::RequestBindAlipay() {
    // DefaultResponse has no reader or store of its own, so the outcome shows only in the logs.
    if (auto* o = requestObj()) o->requestBindAlipay(Begin<DefaultResponse>("requestBindAlipay"));
}

void CpHttpRequest::RequestOnlineRed() {
    if (auto* o = requestObj()) o->requestOnlineRed(Begin<OnlineRedResponse>("requestOnlineRed"));
}

void CpHttpRequest::RequestStartRed() {
    if (auto* o = requestObj()) o->requestStartRed(Begin<StartRedResponse>("requestStartRed"));
}

void CpHttpRequest::RequestClearUser() {
    if (auto* o = requestObj()) o->requestClearUser(Begin<ClearUserResponse>("requestClearUser"));
}

void CpHttpRequest::RequestAlipayRtaUser() {
    if (auto* o = requestObj()) o->requestAlipayRtaUser(Begin<AlipayRtaUserResponse>("requestAlipayRtaUser"));
}

void CpHttpRequest::RequestAlipayRtaUserReward() {
    if (auto* o = requestObj())
        o->requestAlipayRtaUserReward(Begin<AlipayRtaUserRewardResponse>("requestAlipayRtaUserReward"));
}

}  // namespace game
