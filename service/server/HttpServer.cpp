#include "service/server/HttpServer.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <fmt/format.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "service/AccountService.h"
#include "service/GameService.h"
#include "service/ServiceState.h"
#include "service/server/AvatarServer.h"
#include "service/server/RateLimiter.h"
#include "service/server/TokenStore.h"

namespace service {

namespace {
std::int64_t SteadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Reply(httplib::Response& res, int httpStatus, const nlohmann::json& body) {
    res.status = httpStatus;
    res.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& res, int httpStatus, const std::string& msg) {
    Reply(res, httpStatus, {{"status", httpStatus}, {"msg", msg}});
}

// The body as a JSON object, or nothing (the 400 is then written).
std::optional<nlohmann::json> ObjectBody(const httplib::Request& req, httplib::Response& res) {
    auto body = nlohmann::json::parse(req.body, nullptr, false);
    if (body.is_object()) return body;
    Refuse(res, 400, "the body must be a JSON object");
    return std::nullopt;
}

std::string BearerToken(const httplib::Request& req) {
    static constexpr std::string_view kScheme = "Bearer ";
    const std::string header = req.get_header_value("Authorization");
    return header.starts_with(kScheme) ? header.substr(kScheme.size()) : "";
}
}  // namespace

struct HttpServer::Impl {
    Impl(GameService& s, HttpLimits l, std::function<void(const std::string&)> logLine)
        : service(s), log(std::move(logLine)), limiter(l.requestsPerSecond, l.requestBurst) {}

    void Login(const httplib::Request& req, httplib::Response& res) {
        if (!limiter.Take("address " + req.remote_addr, SteadyMillis())) return Refuse(res, 429, "too many requests");
        auto body = ObjectBody(req, res);
        if (!body) return;
        const auto device = body->find("deviceId");
        if (device == body->end() || !device->is_string() || device->get_ref<const std::string&>().empty())
            return Refuse(res, 400, "deviceId must be a text");
        const std::string uid = service.Login(device->get<std::string>());
        if (uid.empty()) return Refuse(res, 503, "the service is unavailable, try again later");
        const std::string token = tokens.Issue(uid);
        if (token.empty()) return Refuse(res, 503, "the service is unavailable, try again later");
        Reply(res, 200, {{"status", 0}, {"msg", ""}, {"data", {{"token", token}, {"uid", uid}}}});
    }

    void Call(const httplib::Request& req, httplib::Response& res) {
        const auto uid = tokens.Find(BearerToken(req));
        if (!uid) return Refuse(res, 401, "log in first");
        if (!limiter.Take("player " + *uid, SteadyMillis())) return Refuse(res, 429, "too many requests");
        auto args = ObjectBody(req, res);
        if (!args) return;
        const Answer answer = service.Handle(*uid, req.matches[1], *args, req.get_header_value("Idempotency-Key"));
        Reply(res, answer.status == status::kUnknown ? 404 : 200,
              {{"status", answer.status}, {"msg", answer.msg}, {"data", answer.data}});
    }

    // The account service's identity travels in the envelope, so its requests are limited per address.
    void Account(const httplib::Request& req, httplib::Response& res) {
        if (!limiter.Take("account " + req.remote_addr, SteadyMillis())) return Refuse(res, 429, "too many requests");
        auto envelope = ObjectBody(req, res);
        if (!envelope) return;
        Reply(res, 200, accounts.Handle(*envelope));
    }

    GameService& service;
    AccountService accounts{service};
    std::function<void(const std::string&)> log;
    TokenStore tokens{service.state().store.get()};
    RateLimiter limiter;
    httplib::Server server;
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
    AddAvatarRoute(s);
    s.Post("/api/login", [this](const httplib::Request& req, httplib::Response& res) { impl_->Login(req, res); });
    s.Post("/account", [this](const httplib::Request& req, httplib::Response& res) { impl_->Account(req, res); });
    s.Post(R"(/api/([A-Za-z]+))",
           [this](const httplib::Request& req, httplib::Response& res) { impl_->Call(req, res); });
    // Statuses the library sets by itself (404 of an unrouted path, 413 of a long body) get the same form.
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        Refuse(res, res.status, res.status == 404 ? "no such request" : res.status == 413 ? "body too large" : "bad request");
    });
    s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        Refuse(res, 500, "internal error");
    });
    s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        impl_->log(fmt::format("http: {} {} {} {} {}B", req.remote_addr, req.method, req.path, res.status, res.body.size()));
    });
}

HttpServer::~HttpServer() { Stop(); }

int HttpServer::Bind(const std::string& address, int port) {
    if (port == 0) return impl_->server.bind_to_any_port(address);
    return impl_->server.bind_to_port(address, port) ? port : -1;
}

bool HttpServer::Serve() {
    impl_->serving = true;
    const bool ok = !impl_->stopping && impl_->server.listen_after_bind();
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
