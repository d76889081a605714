#pragma once
// How the simulated host reaches the game service: in-process, or over HTTP to blockpuzzle-service. Both are
// called from the host's one worker thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "service/GameService.h"

namespace host {

// No answer came: the service is down, unreachable, too slow, or sent what is not an answer.
struct TransportError {
    int code = 0;  // the HTTP status, or 0 when none arrived
    std::string text;
};
using ServiceReply = std::variant<service::Answer, TransportError>;

// An HTTP answer of the service (status 0: none arrived) as the reply it carries.
ServiceReply ReadServiceAnswer(int status, const std::string& body);

class ServiceTransport {
public:
    virtual ~ServiceTransport() = default;
    // Opens the player's session; calls are made only after one succeeded.
    virtual std::optional<TransportError> Login(const std::string& deviceId) = 0;
    virtual ServiceReply Call(const std::string& method, const nlohmann::json& args,
                              const std::string& idempotencyKey) = 0;
    // From another thread: the exchange under way and any later one end at once, as failures.
    virtual void Cancel() {}
};

// Made on the worker thread, so that opening the service's storage never holds up the main loop.
using TransportMaker = std::function<std::unique_ptr<ServiceTransport>()>;

// The service in this process.
std::unique_ptr<ServiceTransport> MakeEmbeddedTransport(service::Options options);

struct HttpTransportLimits {
    long connectTimeoutMs = 2000;
    long timeoutMs = 5000;  // the whole exchange
    std::size_t maxAnswerBytes = 256 * 1024;
};
// A separate service at `baseUrl` ("http://127.0.0.1:8080"), one kept-alive connection. A call with a key
// that got no answer is made once more with the same key.
std::unique_ptr<ServiceTransport> MakeHttpTransport(std::string baseUrl, HttpTransportLimits limits = {});

}  // namespace host
