#pragma once
// HTTP requests on one network thread. Send returns at once; the answer arrives as a callback on the main
// loop (through MainThread::Post), never inside the call and never after Shutdown. Every request has a
// connect and a total time-out and a cap on the size of its answer.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

enum class HttpMethod { Get, Head, Post };  // Head: the headers only, no body

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;  // http or https only
    HttpHeaders headers;
    std::string body;  // POST
    int connectTimeoutMs = 5000;
    int timeoutMs = 10000;  // the whole exchange
    std::size_t maxResponseBytes = 4u << 20;
    bool followRedirects = false;
};

struct HttpResponse {
    int status = 0;     // 0 when no answer arrived
    std::string error;  // empty when an answer arrived, whatever its status
    std::string body;
    HttpHeaders headers;  // of the final answer, in order received
    double seconds = 0;   // from Send to completion

    bool ok() const { return error.empty(); }
    // The first header of that name (case-insensitive).
    std::optional<std::string> Header(std::string_view name) const;
};

class Http {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    static void Send(HttpRequest request, Callback done);
    static void Get(std::string url, Callback done);
    static void Post(std::string url, std::string body, HttpHeaders headers, Callback done);

    // Ends the network thread: requests in flight are dropped and no callback of them runs, also none that
    // was already on its way to the main loop. The next Send starts the thread again. Runs at exit by itself.
    static void Shutdown();
};

}  // namespace engine
