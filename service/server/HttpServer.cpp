/*
 * Turns HTTP requests into calls on the game and account services, and their results into JSON
 * replies. The library's POST handler copies a request into plain structs and hands it to
 * HttpRoutes, which checks size and path, applies the rate limit, parses the body and then calls
 * the service. The routes know nothing of sockets; HttpServer adds limits, logging and one form
 * for the library's own errors. Bind must succeed before Serve, and Stop may come from another
 * thread at any point around it.
 */
#include "service/server/HttpServer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <optional>
#include <thread>

#include <fmt/format.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "service/AccountService.h"
#include "service/GameService.h"
#include "service/Sessions.h"
#include "service/server/AvatarServer.h"
#include "service/server/CappedServer.h"
#include "service/server/RateLimiter.h"
#include "service/server/TokenStore.h"

namespace service {

namespace {
// Steady time, so that a change of the wall clock neither refills nor starves the limiter.
std::int64_t SteadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

HttpReply Reply(int httpStatus, const nlohmann::json& body) {
    return {httpStatus, body.dump()};
}

// The HTTP status is repeated inside the body, so a client can read the outcome from the JSON
// alone.
HttpReply Refusal(int httpStatus, const std::string& msg) {
    return Reply(httpStatus, {{"status", httpStatus}, {"msg", msg}});
}

// The body as a JSON object, or nothing.
std::optional<nlohmann::json> ObjectBody(const HttpRequest& req) {
    // With exceptions off, malformed text parses to a discarded value, which is not an object and
    // so gives nothing, just like an array or a number.
    auto body = nlohmann::json::parse(req.body, nullptr, false);
    if (body.is_object()) return body;
    return std::nullopt;
}

// The scheme must match exactly, including its case and the single space; anything else gives an
// empty token.
std::string BearerToken(const HttpRequest& req) {
    static constexpr std::string_view kScheme = "Bearer ";
    const std::string header = req.Header("Authorization");
    return header.starts_with(kScheme) ? header.substr(kScheme.size()) : "";
}

// "/api/<letters>": the letters.
std::string_view ApiMethod(std::string_view path) {
    // "/api/move" gives "move", while "/api/", "/api/a/b" and "/api/move2" give nothing and end as
    // 404. The result points into the path, so it must not outlive the request.
    static constexpr std::string_view kPrefix = "/api/";
    if (!path.starts_with(kPrefix) || path.size() == kPrefix.size()) return {};
    const std::string_view method = path.substr(kPrefix.size());
    const bool letters = std::all_of(method.begin(), method.end(),
                                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
    return letters ? method : std::string_view{};
}

const HttpReply kNotAnObject = Refusal(400, "the body must be a JSON object");
const HttpReply kSignedOut = Refusal(401, "log in first");
}  // namespace

std::string HttpRequest::Header(std::string_view name) const {
    const auto same = [&](const std::string& key) {
        // The four-iterator form of equal also compares lengths, so a name that is only a prefix
        // does not match. The casts matter because tolower is undefined for negative char values.
        return std::equal(key.begin(), key.end(), name.begin(), name.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                      std::tolower(static_cast<unsigned char>(b)); });
    };
    for (const auto& [key, value] : headers)
        if (same(key)) return value;
    return "";
}

struct HttpRoutes::Impl {
    // Members are initialized in declaration order: the service reference must stay ahead of the
    // accounts and tokens, whose initializers use it.
    Impl(GameService& s, HttpLimits l) : service(s), limits(l), limiter(l.requestsPerSecond, l.requestBurst) {}

    HttpReply Login(const HttpRequest& req) {
        // The three kinds of request share one limiter; the prefixes "address ", "token " and
        // "account " keep their buckets apart. The limit is taken before the body is parsed, so a
        // refused request costs little.
        if (!limiter.Take("address " + req.remoteAddr, SteadyMillis())) return Refusal(429, "too many requests");
        auto body = ObjectBody(req);
        if (!body) return kNotAnObject;
        const auto device = body->find("deviceId");
        // The tests run in this order because get_ref throws on a value that is not a string.
        if (device == body->end() || !device->is_string() || device->get_ref<const std::string&>().empty())
            return Refusal(400, "deviceId must be a text");
        const std::string uid = service.Login(device->get<std::string>());
        if (uid.empty()) return Refusal(503, "the service is unavailable, try again later");
        const std::string token = tokens.Issue(uid);
        if (token.empty()) return Refusal(503, "the service is unavailable, try again later");
        return Reply(200, {{"status", 0}, {"msg", ""}, {"data", {{"token", token}, {"uid", uid}}}});
    }

    // The token is checked in the request's own transaction; until then it only picks the limiter's bucket,
    // and a player holds one token at a time.
    HttpReply Call(const HttpRequest& req, std::string_view method) {
        const std::string token = BearerToken(req);
        // Checked ahead of the limiter, so that malformed tokens do not take buckets there.
        if (!TokenShaped(token)) return kSignedOut;
        if (!limiter.Take("token " + token, SteadyMillis())) return Refusal(429, "too many requests");
        auto args = ObjectBody(req);
        if (!args) return kNotAnObject;
        const Answer answer = tokens.Handle(token, std::string(method), *args, req.Header("Idempotency-Key"));
        if (answer.status == status::kSignedOut) return kSignedOut;
        // Only an unknown method becomes an HTTP error here; other statuses of the service travel
        // inside a 200 reply, and clients must read them from the body.
        return Reply(answer.status == status::kUnknown ? 404 : 200,
                     {{"status", answer.status}, {"msg", answer.msg}, {"data", answer.data}});
    }

    // The account service's identity travels in the envelope, so its requests are limited per address.
    HttpReply Account(const HttpRequest& req) {
        if (!limiter.Take("account " + req.remoteAddr, SteadyMillis())) return Refusal(429, "too many requests");
        auto envelope = ObjectBody(req);
        if (!envelope) return kNotAnObject;
        return Reply(200, accounts.Handle(*envelope));
    }

    GameService& service;
    HttpLimits limits;
    AccountService accounts{service};
    TokenStore tokens{service};
    RateLimiter limiter;
};

HttpRoutes::HttpRoutes(GameService& service, HttpLimits limits) : impl_(std::make_unique<Impl>(service, limits)) {}
HttpRoutes::~HttpRoutes() = default;

HttpReply HttpRoutes::Handle(const HttpRequest& req) {
    // The library enforces the same limit on the wire; this check covers callers that drive the
    // routes directly.
    if (req.body.size() > impl_->limits.maxBodyBytes) return Refusal(413, "body too large");
    if (req.method == "POST") {
        // Must be tested before the general method route: "login" is all letters and would
        // otherwise go to Call, which demands a token.
        if (req.path == "/api/login") return impl_->Login(req);
        if (req.path == "/account") return impl_->Account(req);
        if (const auto method = ApiMethod(req.path); !method.empty()) return impl_->Call(req, method);
    }
    return Refusal(404, "no such request");
}

struct HttpServer::Impl {
    Impl(GameService& s, HttpLimits l, std::function<void(const std::string&)> logLine)
        : routes(s, l), log(std::move(logLine)), server(l.maxConnectionsPerAddress) {}

    HttpRoutes routes;
    std::function<void(const std::string&)> log;
    CappedServer server;
    // The handshake between Serve and Stop. `stopping` is never cleared, so a stopped server
    // cannot serve again.
    std::atomic<bool> serving{false}, stopping{false};
};

HttpServer::HttpServer(GameService& service, HttpLimits limits, std::function<void(const std::string&)> log)
    : impl_(std::make_unique<Impl>(service, limits, std::move(log))) {
    auto& s = impl_->server;
    s.set_payload_max_length(limits.maxBodyBytes);
    s.set_read_timeout(limits.readTimeoutSec);
    s.set_write_timeout(limits.writeTimeoutSec);
    s.set_keep_alive_timeout(limits.keepAliveTimeoutSec);
    s.set_keep_alive_max_count(limits.keepAliveMaxRequests);
    s.set_tcp_nodelay(true);  // an answer's head and body go out as separate writes
    // The library calls this when it starts listening and takes ownership of the pool.
    s.new_task_queue = [n = limits.workerThreads] { return new httplib::ThreadPool(n); };
    AddAvatarRoute(s);
    s.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
        HttpRequest in{req.method, req.path, req.remote_addr, {req.headers.begin(), req.headers.end()}, req.body};
        const HttpReply out = impl_->routes.Handle(in);
        res.status = out.status;
        res.set_content(out.body, "application/json");
    });
    // Statuses the library sets by itself (404 of an unrouted path, 413 of a long body) get the same form.
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Replies from the routes already carry a body and must keep it.
        if (!res.body.empty()) return;
        const int code = res.status;
        res.set_content(Refusal(code, code == 404 ? "no such request" : code == 413 ? "body too large" : "bad request").body,
                        "application/json");
    });
    s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(Refusal(500, "internal error").body, "application/json");
    });
    s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        impl_->log(fmt::format("http: {} {} {} {} {}B", req.remote_addr, req.method, req.path, res.status, res.body.size()));
    });
}

// Stop does not wait for Serve to return, so a Serve on another thread must have ended before the
// object is destroyed.
HttpServer::~HttpServer() { Stop(); }

int HttpServer::Bind(const std::string& address, int port) {
    if (port == 0) return impl_->server.bind_to_any_port(address);
    return impl_->server.bind_to_port(address, port) ? port : -1;
}

bool HttpServer::Serve() {
    // Raised before `stopping` is read, while Stop sets `stopping` before it reads `serving`.
    // Whichever order the threads run in, one sees the other's flag: either Serve does not listen,
    // or Stop waits until it can be stopped.
    impl_->serving = true;
    const bool ok = !impl_->stopping && impl_->server.listen_after_bind();
    // Also ends the wait in Stop when listening failed and is_running never became true.
    impl_->serving = false;
    return ok;
}

void HttpServer::Stop() {
    impl_->stopping = true;
    // A Serve that has begun may not be listening yet; stopping before that would leave it running.
    while (impl_->serving && !impl_->server.is_running()) std::this_thread::yield();
    impl_->server.stop();
}

}  // namespace service
