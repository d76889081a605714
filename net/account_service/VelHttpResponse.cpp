/*
 * Writes the log lines for account-service answers; a success is logged without its session
 * members, a rejected answer only by the reader's error, size and hash.
 */
#include "net/account_service/VelHttpResponse.h"

#include "base/JsonReader.h"
#include "engine/core/Log.h"
#include "net/game_service/CpHttpResponse.h"

namespace MainProject {

namespace {
// The replace handler substitutes U+FFFD for invalid UTF-8, where the default dump would throw.
std::string Text(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}
}  // namespace

void VelHttpResponse::OnSuccess(const Json& data) {
    engine::LogF("{} OnSuccess => data:{}", name_, Text(Redacted(data)));
}

void VelHttpResponse::OnFailed(const std::string& errMsg) {
    engine::LogF("{} onFailed => errMsg:{}", name_, errMsg);
}

Json VelHttpResponse::Redacted(const Json& j) {
    // Erasing by key throws on a non-object, so other kinds return unchanged.
    if (!j.is_object()) return j;
    Json out = j;
    out.erase("token");
    out.erase("ticket");
    return out;
}

void VelHttpResponse::Reject(std::string_view who, const base::JsonReader& reader, const Json& data) {
    const std::string text = Text(data);
    engine::LogF("{}: answer ignored: {}; size {} hash {:016x}", who, reader.error(), text.size(),
                 game::CpHttpResponse::BodyHash(text));
}

}  // namespace MainProject
