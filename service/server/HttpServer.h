#pragma once
// The game service over HTTP: POST /api/login {"deviceId"} issues a bearer token; POST /api/<method> with
// the arguments by name as a JSON object, the token and an Idempotency-Key header answers the service's
// {"status","msg","data"}. POST /account takes the account service's envelope and answers its envelope
// (AccountService). Errors of the exchange itself are HTTP statuses with {"status","msg"}.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    // A request must arrive whole within the read timeout; an address's connections beyond the cap are
    // closed unanswered. The cap stays below the workers, so one client cannot hold them all.
    std::size_t workerThreads = 64;
    std::size_t maxConnectionsPerAddress = 32;
};

// One request as it came off the wire.
struct HttpRequest {
    using Headers = std::vector<std::pair<std::string, std::string>>;
    std::string method, path, remoteAddr;
    Headers headers;
    std::string body;
    // The first header of that name, its case ignored; empty when there is none.
    std::string Header(std::string_view name) const;
};
struct HttpReply {
    int status = 200;
    std::string body;  // JSON
};

// The server's POST routes without its sockets, so that they can be driven in-process. Safe from any thread.
class HttpRoutes {
public:
    HttpRoutes(GameService& service, HttpLimits limits);
    ~HttpRoutes();
    HttpRoutes(const HttpRoutes&) = delete;
    HttpRoutes& operator=(const HttpRoutes&) = delete;

    HttpReply Handle(const HttpRequest& request);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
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
