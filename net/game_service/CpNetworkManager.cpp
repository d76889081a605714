/*
 * Runs one POST exchange as a routine: serialise, send, wait for the answer, then call back. A
 * transport error or a status of 400 and up goes to the fail callback, a JSON object to the
 * response callback, and other text is only logged. Encrypt and Decrypt are called with their
 * switch off, so text passes through unchanged both ways.
 */
#include "net/game_service/CpNetworkManager.h"

#include <memory>
#include <optional>

#include "base/ByteScrambler.h"
#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "net/game_service/CpHttpResponse.h"

namespace game {

void CpNetworkManager::Request(const std::string& api, const nlohmann::json& requestData,
                               ResponseCallback responseCallback, FailCallback failCallback) {
    StartRoutine(DoRequestRoutine(api, requestData, std::move(responseCallback), std::move(failCallback)));
}

std::vector<std::uint8_t> CpNetworkManager::Encrypt(const std::string& jsonStr, bool isEncrypt) {
    if (!isEncrypt) return {jsonStr.begin(), jsonStr.end()};
    return base::ScrambleBytes(jsonStr, kScrambleAddend);
}

std::string CpNetworkManager::Decrypt(const std::string& str, bool isDecrypt) {
    return isDecrypt ? base::UnscrambleArray(str, kScrambleAddend) : str;
}

// Text and JSON come in by value because the routine goes on after Request has returned, when
// references to the caller's arguments could dangle.
engine::Routine CpNetworkManager::DoRequestRoutine(std::string api, nlohmann::json requestData,
                                                   ResponseCallback responseCallback, FailCallback failCallback) {
    // With the replace handler, invalid UTF-8 becomes the replacement character; the default
    // handler would throw.
    const std::string requestText = requestData.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::vector<std::uint8_t> body = Encrypt(requestText, false);
    engine::HttpRequest request;
    request.method = engine::HttpMethod::Post;
    request.url = _serverUrl + api;
    request.headers = {{"Content-Type", "application/json;charset=utf-8"}};
    request.body.assign(body.begin(), body.end());
    request.timeoutMs = kTimeoutSeconds * 1000;
    request.maxResponseBytes = CpHttpResponse::kMaxAnswerBytes;
    // The slot is shared with the callback, so a late answer still has somewhere valid to land if
    // the routine is gone. It stays empty until the callback fills it, which is what the wait
    // tests.
    auto answer = std::make_shared<std::optional<engine::HttpResponse>>();
    engine::Http::Send(std::move(request), [answer](const engine::HttpResponse& r) { *answer = r; });
    auto arrived = [answer] { return answer->has_value(); };
    co_await engine::Until(arrived);

    const engine::HttpResponse& r = **answer;
    std::string error = r.error;
    // A transport error keeps its own text; otherwise a 404 becomes "HTTP/1.1 404", while a 302
    // counts as no error.
    if (error.empty() && r.status >= 400) error = "HTTP/1.1 " + std::to_string(r.status);
    if (!error.empty()) {
        engine::LogF("requestData:{}, errorMsg:{}", requestText, error);
        if (failCallback) failCallback(error);
        co_return;
    }
    const std::string text = Decrypt(r.body, false);
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    // Unparsable text yields a discarded value, which is not an object either, so this one test
    // covers it along with arrays and plain values.
    if (!parsed.is_object()) {
        engine::LogF("responseData: not a JSON object, status:{} size:{} hash:{:016x}", r.status, text.size(),
                     CpHttpResponse::BodyHash(text));
        co_return;
    }
    engine::Log("responseData:" + text);
    if (responseCallback) responseCallback(parsed);
}

}  // namespace game
