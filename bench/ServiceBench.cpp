// The game configuration request (requestGameInfo) through blockpuzzle-service's HTTP server on loopback,
// with its token check, rate limit, JSON both ways and the SQLite read, against a bare HTTP handler that
// returns a constant of the same size, in the same run. Each client thread holds one kept-alive
// connection and sends its requests one after another; an iteration runs kRequests through each server.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "service/GameService.h"
#include "service/server/HttpServer.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kRequests = 4000;

// Runs `requests` POSTs of `path` spread over `clients` kept-alive connections; the latencies in ms, or
// empty when one failed.
std::vector<double> Drive(int port, const std::string& path, const httplib::Headers& headers, int clients,
                          int requests) {
    std::vector<std::vector<double>> perClient(clients);
    std::vector<std::thread> threads;
    std::atomic<bool> failed{false};
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            for (int i = c; i < requests; i += clients) {
                const auto start = Clock::now();
                auto res = client.Post(path.c_str(), headers, "{}", "application/json");
                if (!res || res->status != 200) failed = true;
                perClient[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
        });
    for (auto& t : threads) t.join();
    std::vector<double> all;
    if (failed) return all;
    for (const auto& one : perClient) all.insert(all.end(), one.begin(), one.end());
    return all;
}

double P99(std::vector<double> ms) {
    auto at = ms.begin() + static_cast<std::ptrdiff_t>(ms.size() * 99 / 100);
    std::nth_element(ms.begin(), at, ms.end());
    return *at;
}

void BM_GameInfoOverHttpAgainstBareHandler(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    const fs::path dir = fs::current_path() / ("service-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        service::Options options;
        options.dbPath = (dir / "service.db").string();
        options.log = [](const std::string&) {};
        service::GameService game(std::move(options));
        service::HttpLimits limits;
        limits.requestsPerSecond = limits.requestBurst = 1e9;  // one player sends everything here
        // The request lines are formatted as in the program; only their writing is left out.
        service::HttpServer server(game, limits, [](const std::string&) {});
        const int servicePort = server.Bind("127.0.0.1", 0);
        std::thread serving([&] { server.Serve(); });

        const std::string token = [&] {
            httplib::Client login("127.0.0.1", servicePort);
            auto res = login.Post("/api/login", R"({"deviceId":"bench"})", "application/json");
            return res ? nlohmann::json::parse(res->body)["data"]["token"].get<std::string>() : "";
        }();
        const httplib::Headers auth{{"Authorization", "Bearer " + token}};
        std::string constant;
        {
            httplib::Client probe("127.0.0.1", servicePort);
            auto res = probe.Post("/api/requestGameInfo", auth, "{}", "application/json");
            constant = res ? res->body : "";
        }

        // Set up as the service's server is: answers without delay, as many requests per connection.
        httplib::Server bare;
        bare.set_tcp_nodelay(true);
        bare.set_keep_alive_max_count(limits.keepAliveMaxRequests);
        bare.Post("/api/requestGameInfo", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(constant, "application/json");
        });
        const int barePort = bare.bind_to_any_port("127.0.0.1");
        std::thread bareServing([&] { bare.listen_after_bind(); });
        while (!bare.is_running()) std::this_thread::yield();

        // The service's own share: the same request handled in-process, without HTTP.
        const std::string uid = game.Login("bench");
        const auto handleStart = Clock::now();
        for (int i = 0; i < kRequests; ++i) benchmark::DoNotOptimize(game.Handle(uid, "requestGameInfo", nlohmann::json::object(), ""));
        const double handleUs = std::chrono::duration<double, std::micro>(Clock::now() - handleStart).count() / kRequests;

        double serviceSeconds = 0, bareSeconds = 0, serviceP99 = 0, bareP99 = 0;
        bool ok = !token.empty() && !constant.empty();
        for (auto _ : state) {
            if (!ok) break;
            auto start = Clock::now();
            const auto bareMs = Drive(barePort, "/api/requestGameInfo", {}, clients, kRequests);
            bareSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            start = Clock::now();
            const auto serviceMs = Drive(servicePort, "/api/requestGameInfo", auth, clients, kRequests);
            serviceSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            ok = !bareMs.empty() && !serviceMs.empty();
            if (!ok) break;
            bareP99 = std::max(bareP99, P99(bareMs));
            serviceP99 = std::max(serviceP99, P99(serviceMs));
        }
        bare.stop();
        bareServing.join();
        server.Stop();
        serving.join();
        if (!ok) {
            state.SkipWithError("a request failed");
        } else {
            const double n = static_cast<double>(state.iterations()) * kRequests;
            state.counters["service_req_per_s"] = n / serviceSeconds;
            state.counters["bare_req_per_s"] = n / bareSeconds;
            state.counters["service_over_bare_throughput"] = bareSeconds / serviceSeconds;
            state.counters["service_p99_ms"] = serviceP99;  // the worst iteration's
            state.counters["bare_p99_ms"] = bareP99;
            state.counters["answer_bytes"] = static_cast<double>(constant.size());
            state.counters["in_process_handle_us"] = handleUs;
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_GameInfoOverHttpAgainstBareHandler)->Arg(1)->Arg(4)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
