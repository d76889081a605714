/*
 * Posts account-service envelopes as JSON and brings the answers back to a response handler or to
 * plain callbacks. Both Request overloads start a routine on the singleton, which chooses a server
 * if none is set, posts, and waits until the HTTP callback has filled a shared slot. Transport
 * errors are sorted out first, then the body is parsed. RequestRoutine goes on to judge "ec" and
 * reports to requestCallback, while PlainRoutine passes on the parsed object. The server, service
 * address and token are static and are cleared by the reset hook.
 */
#include "net/account_service/VelServerManager.h"

#include "base/ByteScrambler.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "engine/net/Http.h"
#include "net/account_service/Md5.h"
#include "net/account_service/VelHttpResponse.h"
#include "net/game_service/CpHttpResponse.h"

namespace MainProject {

namespace {
using json = Json;
using Answer = std::shared_ptr<std::optional<engine::HttpResponse>>;

// Clearing the token ends the session, and clearing `server` makes the next request run Init
// again.
const engine::ResetHook hook{[] {
    VelServerManager::requestCallback.Clear();
    VelServerManager::server.reset();
    VelServerManager::serviceUrl.clear();
    VelServerManager::token.clear();
}};

// Invalid UTF-8 is replaced instead of making dump throw in the middle of a routine.
std::string Compact(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A JSON value as the text a log or a form shows: strings without quotes.
std::string AsText(const json& v) {
    return v.is_string() ? v.get<std::string>() : Compact(v);
}

std::string ActionOf(const json& requestData) {
    auto it = requestData.find("action");
    return it == requestData.end() ? "" : AsText(*it);
}

// Sends the envelope; the answer is filled on the main loop.
Answer Post(const json& requestData) {
    // With the flag false the body is the plain JSON bytes, as the content type below says.
    const std::vector<std::uint8_t> body = VelServerManager::Encrypt(Compact(requestData), false);
    engine::HttpRequest request;
    request.method = engine::HttpMethod::Post;
    request.url = VelServerManager::RequestUrl();
    request.headers = {{"Content-Type", "application/json;charset=utf-8"}};
    request.body.assign(body.begin(), body.end());
    request.timeoutMs = VelServerManager::kTimeoutSeconds * 1000;
    request.maxResponseBytes = VelServerManager::kMaxAnswerBytes;
    // The callback and the waiting routine share ownership of this slot, so it stays valid
    // whichever of them goes first. It is empty until the callback copies the response in.
    auto answer = std::make_shared<std::optional<engine::HttpResponse>>();
    engine::Http::Send(std::move(request), [answer](const engine::HttpResponse& r) { *answer = r; });
    return answer;
}

// The transport's error text, an HTTP error status, or empty for an answer to read.
std::string ErrorOf(const engine::HttpResponse& r) {
    // A transport error takes precedence over the status. A status below 400 counts as an answer
    // to read.
    if (!r.error.empty()) return r.error;
    if (r.status >= 400) return "HTTP/1.1 " + std::to_string(r.status);
    return "";
}

// The answer's JSON object, or null (logged by its status, size and hash, never its text).
json ReadObject(const std::string& action, const engine::HttpResponse& r) {
    const std::string text = VelServerManager::Decrypt(r.body, false);
    // The false turns parse exceptions off: malformed text gives a discarded value, which fails
    // is_object and is logged below.
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_object()) return parsed;
    engine::LogF("VelServerManager: the answer to {} is not a JSON object; status {} size {} hash {:016x}",
                 action, r.status, text.size(), game::CpHttpResponse::BodyHash(text));
    return nullptr;
}
}  // namespace

void VelServerManager::Init() {
    const auto& servers = VelServerSetting::Instance()->servers;
    if (servers.empty()) return engine::Log("VelServerManager: VelServerSetting lists no server");
    // Set before the loop so that it stands when no package matches. Among entries with the same
    // package the first wins.
    server = servers.front();
    for (const VelServer& s : servers)
        if (s.package == engine::Application::identifier()) {
            server = s;
            break;
        }
}

std::string VelServerManager::RequestUrl() {
    if (!server) return "";
    return server->url.empty() ? serviceUrl : server->url;
}

void VelServerManager::Request(const json& requestData, std::shared_ptr<VelHttpResponse> response) {
    if (requestData.is_null()) {
        if (response) response->OnFailed("requestData is null!");
        return;
    }
    Instance()->StartRoutine(Instance()->RequestRoutine(requestData, std::move(response)));
}

void VelServerManager::Request(const json& requestData, std::function<void(const json&)> responseCallback,
                               std::function<void(const std::string&)> failCallback) {
    Instance()->StartRoutine(
        Instance()->PlainRoutine(requestData, std::move(responseCallback), std::move(failCallback)));
}

// The parameters are taken by value because the coroutine outlives the call that started it; a
// reference to the caller's envelope could dangle after the first suspension.
engine::Routine VelServerManager::RequestRoutine(json requestData,
                                                 std::shared_ptr<VelHttpResponse> response) {
    const std::string action = ActionOf(requestData);
    // While no server is chosen, each request tries Init again, so a setting filled later is still
    // picked up.
    if (!server) Init();
    if (!server) {
        if (response) response->OnFailed("no account server configured");
        co_return;
    }
    // Redacted keeps the session token and the login ticket out of the log; the full envelope goes
    // only to Post.
    engine::Log("网络请求:" + Compact(VelHttpResponse::Redacted(requestData)));
    Answer answer = Post(requestData);
    auto arrived = [answer] { return answer->has_value(); };
    co_await engine::Until(arrived);

    // The slot is filled from here on, and the local `answer` keeps this reference valid to the
    // end of the routine.
    const engine::HttpResponse& r = **answer;
    if (const std::string error = ErrorOf(r); !error.empty()) {
        requestCallback("请求失败 action:" + action + " \n errorMsg:" + error);
        if (response) response->OnFailed(error);
        co_return;
    }
    const json data = ReadObject(action, r);
    // Success here means only that the transport worked: an answer whose "ec" reports a failure is
    // announced here too, before it is judged.
    requestCallback("请求成功 action:" + action + " \n " +
                    (data.is_object()
                         ? VelHttpResponse::Redacted(data).dump(4, ' ', false, json::error_handler_t::replace)
                         : ""));
    if (!response || !data.is_object() || !data.contains("ec")) co_return;
    const json& ec = data["ec"];
    // Only an integer 0 is success; the string "0" or 0.0 takes the failure branch.
    if (ec.is_number_integer() && ec.get<std::int64_t>() == 0) {
        response->OnSuccess(data);
    } else {
        // "status" is preferred as the failure text: {"ec":1,"status":-3} gives "-3", the form
        // WithdrawResponse::FailureText looks up, and {"ec":1} gives "1".
        auto status = data.find("status");
        response->OnFailed(AsText(status != data.end() ? *status : ec));
    }
}

// Follows the same path as RequestRoutine but writes its outcome to the log instead of
// requestCallback. An answer with a nonzero "ec" still reaches responseCallback, so the caller
// must check it.
engine::Routine VelServerManager::PlainRoutine(json requestData,
                                               std::function<void(const json&)> responseCallback,
                                               std::function<void(const std::string&)> failCallback) {
    const std::string action = ActionOf(requestData);
    if (!server) Init();
    if (!server) {
        // Calling an empty std::function throws std::bad_function_call, so each callback is tested
        // first.
        if (failCallback) failCallback("no account server configured");
        co_return;
    }
    Answer answer = Post(requestData);
    auto arrived = [answer] { return answer->has_value(); };
    co_await engine::Until(arrived);

    const engine::HttpResponse& r = **answer;
    if (const std::string error = ErrorOf(r); !error.empty()) {
        engine::LogF("action:{}, errorMsg:{}", action, error);
        if (failCallback) failCallback(error);
        co_return;
    }
    const json data = ReadObject(action, r);
    if (!data.is_object()) co_return;
    engine::LogF("action:{}, data:{}", action, Compact(VelHttpResponse::Redacted(data)));
    if (responseCallback) responseCallback(data);
}

std::vector<std::uint8_t> VelServerManager::Encrypt(const std::string& jsonStr, bool isEncrypt) {
    // When off, the bytes are copied unchanged; when on, key 0 stands in until a server is chosen.
    if (!isEncrypt) return {jsonStr.begin(), jsonStr.end()};
    return base::ScrambleBytes(jsonStr, server ? server->encryptKey : 0);
}

std::string VelServerManager::Decrypt(const std::string& str, bool isDecrypt) {
    return isDecrypt ? base::UnscrambleArray(str, server ? server->decryptKey : 0) : str;
}

std::string VelServerManager::MD5Encrypt(const std::string& strText) {
    return Md5Hex(strText);
}

std::string VelServerManager::CreateGetData(const std::string& url, const Json& form) {
    std::string out = url + (url.find('?') == std::string::npos ? "?" : "&");
    if (!form.is_object()) return out;
    for (const auto& [key, value] : form.items())
        out += key + "=" + (value.is_string() ? value.get<std::string>() : value.dump()) + "&";
    // Each pair leaves a trailing "&", which is dropped here. With an empty form there is none,
    // and popping would remove the separator. "p?x=1" with {"a":"b","n":2} gives "p?x=1&a=b&n=2".
    if (!form.empty()) out.pop_back();
    return out;
}

}  // namespace MainProject
