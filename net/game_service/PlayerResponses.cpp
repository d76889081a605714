/*
 * Covers the cases where these answers depart from the usual read and announce path. The events
 * are static and so outlive any response, which is why the hook clears their listeners on a reset.
 */
#include "net/game_service/PlayerResponses.h"

#include "engine/core/Reset.h"
#include "net/game_service/CpAnswerFields.h"

namespace game {

namespace {
const engine::ResetHook hook{[] {
    UploadScoreResponse::onUploadScoreResponse.Clear();
    ClearUserResponse::onClearUserResponse.Clear();
    AlipayRtaUserResponse::onAlipayRtaUserResponse.Clear();
    AlipayRtaUserRewardResponse::onAlipayRtaUserRewardResponse.Clear();
}};
}  // namespace

void UploadScoreResponse::OnFailure() {
    Later([](CpHttpResponse&) { onUploadScoreResponse(-1); });
}

// An answer over the cap only changes the logged verdict; the event is raised either way.
void ClearUserResponse::Succeed(const std::string& data, int status, const std::string& msg) {
    const bool readable = data.size() <= kMaxAnswerBytes;
    LogAnswer(readable ? Verdict::Ok : Verdict::Bad, data, status, msg, readable ? "" : "over the size cap");
    Later([](CpHttpResponse&) { onClearUserResponse(); });
}

void AlipayRtaUserResponse::Read(base::JsonReader& r, const nlohmann::json& data) {
    ReadFlag(r, data, "is_rta_target", _isRtaTarget, "");
}

}  // namespace game
