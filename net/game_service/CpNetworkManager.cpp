#include "net/game_service/CpNetworkManager.h"

#include <memory>
#include <optional>

#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "net/game_service/CpHttpResponse.h"

namespace game {

void CpNetworkManager::Request(const std::string& api, const nlohmann::json& requestData,
                               ResponseCallback responseCallback, FailCallback failCallback) {
    StartRoutine(DoRequestRoutine(api, requestData, std::move(responseCallback), std::move(failCallback)));
}

std::vector<std::uint8_t> CpNetworkManager::Encrypt(const std::string& jsonStr, bool isEncrypt) {
    std::vector<std::uint8_t> bytes(jsonStr.begin(), jsonStr.end());
    if (!isEncrypt) return bytes;
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n; ++i) bytes[i] ^= static_cast<std::uint8_t>((n + i + kScrambleAddend) % 256);
    return bytes;
}

std::string CpNetworkManager::Decrypt(const std::string& str, bool isDecrypt) {
    if (!isDecrypt) return str;
    const nlohmann::json list = nlohmann::json::parse(str, nullptr, false);
    if (!list.is_array()) return {};
    std::string out;
    out.reserve(list.size());
    for (std::size_t j = 0; j < list.size(); ++j) {
        if (!list[j].is_number_integer()) return {};
        const auto low = static_cast<std::uint8_t>(list[j].get<std::int64_t>() & 0xFF);
        out.push_back(static_cast<char>(low ^ static_cast<std::uint8_t>((j + kScrambleAddend) % 256)));
    }
    return out;
}

engine::Routine CpNetworkManager::DoRequestRoutine(std::string api, nlohmann::json requestData,
                                                   ResponseCallback responseCallback, FailCallback failCallback) {
    const std::string requestText = requestData.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::vector<std::uint8_t> body = Encrypt(requestText, false);
    engine::HttpRequest request;
    request.method = engine::HttpMethod::Post;
    request.url = _serverUrl + api;
    request.headers = {{"Content-Type", "application/json;charset=utf-8"}};
    request.body.assign(body.begin(), body.end());
    request.timeoutMs = kTimeoutSeconds * 1000;
    request.maxResponseBytes = CpHttpResponse::kMaxAnswerBytes;
    auto answer = std::make_shared<std::optional<engine::HttpResponse>>();
    engine::Http::Send(std::move(request), [answer](const engine::HttpResponse& r) { *answer = r; });
    auto arrived = [answer] { return answer->has_value(); };
    co_await engine::Until(arrived);

    const engine::HttpResponse& r = **answer;
    std::string error = r.error;
    if (error.empty() && r.status >= 400) error = "HTTP/1.1 " + std::to_string(r.status);
    if (!error.empty()) {
        engine::LogF("requestData:{}, errorMsg:{}", requestText, error);
        if (failCallback) failCallback(error);
        co_return;
    }
    const std::string text = Decrypt(r.body, false);
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_object()) {
        engine::LogF("responseData: not a JSON object, status:{} size:{} hash:{:016x}", r.status, text.size(),
                     CpHttpResponse::BodyHash(text));
        co_return;
    }
    engine::Log("responseData:" + text);
    if (responseCallback) responseCallback(parsed);
}

}  // namespace game
