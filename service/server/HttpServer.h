#pragma once
// The game service over HTTP: POST /api/login {"deviceId"} issues a bearer token; POST /api/<method> with
// the arguments by name as a JSON object, the token and an Idempotency-Key header answers the service's
// {"status","msg","data"}. Errors of the exchange itself are HTTP statuses with {"status","msg"}.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace service {

class GameService;

struct HttpLimits {
    std::size_t maxBodyBytes = 16 * 1024;  // 413 above
    int readTimeoutSec = 5;
    int writeTimeoutSec = 5;
    int keepAliveTimeoutSec = 5;
    std::size_t keepAliveMaxRequests = 1000;
    double requestsPerSecond = 20;  // per token (and logins per address); 429 when spent
    double requestBurst = 40;
};

class HttpServer {
public:
    // `log` gets one line per request (method, path, status, size, player; never a token).
    HttpServer(GameService& service, HttpLimits limits, std::function<void(const std::string&)> log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds `address`; port 0 takes a free one. The bound port, or -1.
    int Bind(const std::string& address, int port);
    // Serves on the calling thread until Stop.
    bool Serve();
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace service
