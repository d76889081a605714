/*
 * Talks to the service over HTTP with libcurl: each call is a JSON POST whose status and body
 * become an answer or a transport error. Login obtains a token that Post adds to later requests,
 * and Call repeats a request after a lost answer or a forgotten session. All requests share one
 * curl handle and one receive buffer, so they must run one at a time; Cancel only sets an atomic
 * flag and may come from another thread.
 */
#include <curl/curl.h>

#include <atomic>

#include "base/JsonReader.h"
#include "engine/core/Log.h"
#include "host/ServiceTransport.h"

namespace host {

namespace {
// The answer's own words when it has them (the server's error bodies carry a "msg").
std::string MessageOf(int status, const std::string& body) {
    base::JsonReader reader("service answer");
    // Set first, so this text stands when the body cannot be read as JSON.
    std::string msg = "the service answered " + std::to_string(status);
    if (const auto* root = reader.Root(std::string_view(body))) reader.Field(*root, "msg", msg, "");
    return msg;
}
}  // namespace

// Only transport failures become a TransportError. A 200 answer whose own status is not 0 is
// returned as an Answer, so the caller must check that status, as Login does.
ServiceReply ReadServiceAnswer(int status, const std::string& body) {
    if (status == 0) return TransportError{0, "the service cannot be reached"};
    if (status != 200) return TransportError{status, MessageOf(status, body)};
    base::JsonReader reader("service answer");
    service::Answer answer;
    const auto* root = reader.Root(std::string_view(body));
    if (root) {
        reader.Field(*root, "status", answer.status, "");
        reader.Field(*root, "msg", answer.msg, "");
        if (const auto* data = reader.Object(*root, "data", "")) answer.data = *data;
    }
    // Without the test for status, a body of {} would pass as an answer with the default status.
    if (!reader.ok() || !root || !root->contains("status")) {
        engine::LogF("host: {} ({} bytes)", reader.ok() ? "service answer without a status" : reader.error(), body.size());
        return TransportError{200, "the service sent no answer"};
    }
    return answer;
}

namespace {
struct Exchange {
    int status = 0;     // 0: no answer
    std::string error;  // why there was none
    std::string body;
};

class HttpTransport : public ServiceTransport {
public:
    HttpTransport(std::string baseUrl, HttpTransportLimits limits)
        : baseUrl_(std::move(baseUrl)), limits_(limits), curl_(curl_easy_init(), curl_easy_cleanup) {}

    std::optional<TransportError> Login(const std::string& deviceId) override {
        // Kept so that Call can log in again by itself.
        deviceId_ = deviceId;
        // Cleared before the request, so the login goes out without the old token and a failed one
        // leaves none behind.
        token_.clear();
        const Exchange ex = Post("/api/login", nlohmann::json{{"deviceId", deviceId}}.dump(), "");
        const ServiceReply reply = ReadServiceAnswer(ex.status, ex.body);
        if (const auto* error = std::get_if<TransportError>(&reply)) return *error;
        const auto& answer = std::get<service::Answer>(reply);
        if (const auto token = answer.data.find("token"); answer.status == 0 && token != answer.data.end() && token->is_string())
            token_ = token->get<std::string>();
        // One test covers a non-zero status, a missing token, one that is not a string and an
        // empty one.
        if (token_.empty()) return TransportError{200, "the service refused the login"};
        return std::nullopt;
    }

    // The flag is never set back: requests after a cancel are ended as well.
    void Cancel() override { cancelled_ = true; }

    ServiceReply Call(const std::string& method, const nlohmann::json& args, const std::string& idempotencyKey) override {
        const std::string path = "/api/" + method, body = args.dump();
        Exchange ex = Post(path, body, idempotencyKey);
        // No answer: the service may have granted the request and the answer been lost on the way. The key
        // makes one repeat safe, and a granted request's repeat gets its first answer.
        if (ex.status == 0 && !idempotencyKey.empty() && !cancelled_) ex = Post(path, body, idempotencyKey);
        // A restarted service has forgotten the session: log in again and repeat the call with its own key.
        if (ex.status == 401 && !Login(deviceId_)) ex = Post(path, body, idempotencyKey);
        // Reads the last exchange made. When the new login fails there is no repeat, and the 401
        // is what the caller gets.
        return ReadServiceAnswer(ex.status, ex.body);
    }

private:
    static std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<HttpTransport*>(user);
        // Returning less than was offered makes libcurl fail the transfer. With a limit of 1000
        // and 900 received, a chunk of 100 is still taken and one of 200 ends it.
        if (self->received_.size() + size * count > self->limits_.maxAnswerBytes) return 0;  // ends the exchange
        self->received_.append(data, size * count);
        return size * count;
    }
    // libcurl calls this repeatedly, even while no data flows, so a cancel need not wait for the
    // timeout.
    static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<HttpTransport*>(user)->cancelled_ ? 1 : 0;  // non-zero ends the exchange
    }

    Exchange Post(const std::string& path, const std::string& body, const std::string& idempotencyKey) {
        Exchange ex;
        CURL* c = curl_.get();
        if (!c) return {0, "no HTTP client", ""};
        // Drops the last request's options but keeps open connections for reuse, so every option
        // has to be set again below.
        curl_easy_reset(c);
        std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
        // release() comes first because append returns the head of the same list; a plain reset
        // would free the list it is about to keep.
        const auto header = [&](const std::string& line) { headers.reset(curl_slist_append(headers.release(), line.c_str())); };
        header("Content-Type: application/json");
        if (!token_.empty()) header("Authorization: Bearer " + token_);
        if (!idempotencyKey.empty()) header("Idempotency-Key: " + idempotencyKey);
        const std::string url = baseUrl_ + path;
        // A failed exchange can leave part of its answer here, which would otherwise precede this
        // one and count towards the limit.
        received_.clear();
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
        // libcurl keeps pointers to the body and the header list without copying them; both must
        // live until curl_easy_perform returns.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limits_.timeoutMs);
        // Keeps libcurl from using signals for its timeouts, which do not mix with threads.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &HttpTransport::Collect);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
        // The progress callback runs only with this switched off, so Cancel depends on it.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &HttpTransport::Progress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
        // A timeout, a cancel and an answer over the limit all end here with status 0, even if a
        // response code had arrived, and the partial body is dropped.
        if (const CURLcode code = curl_easy_perform(c); code != CURLE_OK) {
            ex.error = curl_easy_strerror(code);
            engine::LogF("host: service {}: {}", path, ex.error);
            return ex;
        }
        long status = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        ex.status = static_cast<int>(status);
        ex.body = std::move(received_);
        return ex;
    }

    std::string baseUrl_;
    HttpTransportLimits limits_;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl_;
    std::string deviceId_, token_, received_;
    std::atomic<bool> cancelled_{false};
};
}  // namespace

// Trailing slashes are cut because every request path starts with one.
std::unique_ptr<ServiceTransport> MakeHttpTransport(std::string baseUrl, HttpTransportLimits limits) {
    while (baseUrl.ends_with('/')) baseUrl.pop_back();
    return std::make_unique<HttpTransport>(std::move(baseUrl), limits);
}

}  // namespace host
