// blockpuzzle-service: the game service as its own program, over HTTP.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

#include <CLI/CLI.hpp>

#include "service/GameService.h"
#include "service/server/HttpServer.h"

// The order matters: signals are blocked first, options parsed, the service built and the port
// bound, and only then does the stopping thread start and Serve run.
int main(int argc, char** argv) {
    // Quit signals are taken by one waiting thread, blocked everywhere else (the server's threads inherit it).
    sigset_t quit;
    sigemptyset(&quit);
    sigaddset(&quit, SIGINT);
    sigaddset(&quit, SIGTERM);
    // Must come before any thread starts, since a thread inherits its creator's mask. In a thread
    // left unblocked, SIGINT would take its default action and end the process without reaching
    // sigwait.
    pthread_sigmask(SIG_BLOCK, &quit, nullptr);

    CLI::App app{"The block puzzle's game service over HTTP.", "blockpuzzle-service"};
    int port = 0;
    std::string dataDir, bind = "127.0.0.1", economy;
    app.add_option("--port", port, "the port to listen on")->required()->check(CLI::Range(1, 65535));
    app.add_option("--data", dataDir, "where service.db and the account ticket key live")->required();
    std::string database;
    app.add_option("--db", database,
                   "a postgresql:// URL: keep the store and the ticket key in that database, shared with "
                   "other instances, instead of in --data");
    app.add_option("--bind", bind, "the address to listen on")->capture_default_str();
    std::string publicUrl;
    app.add_option("--public-url", publicUrl, "how players reach this server (default http://BIND:PORT)");
    app.add_option("--economy", economy, "amounts, cooldowns and limits (service.json)")->check(CLI::ExistingFile);
    service::HttpLimits limits;
    app.add_option("--rate", limits.requestsPerSecond, "requests a second per player, and logins per address")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    // The macro returns from main itself on bad arguments or --help, so the code below sees only
    // checked options.
    CLI11_PARSE(app, argc, argv);
    // Lets at least two seconds' worth of requests through at once: a rate of 50 needs a burst of
    // 100, and a larger burst already set is kept.
    limits.requestBurst = std::max(limits.requestBurst, 2 * limits.requestsPerSecond);

    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    const auto log = [](const std::string& line) { std::clog << line << std::endl; };
    service::Options options;
    options.dbPath = (std::filesystem::path(dataDir) / "service.db").string();
    options.database = database;
    options.economyPath = economy;
    options.log = log;
    // The port can be used before Bind because the range check on --port excludes 0, which would
    // let the system choose one.
    options.avatarBase = (publicUrl.empty() ? "http://" + bind + ":" + std::to_string(port) : publicUrl) + "/avatar/";
    service::GameService game(std::move(options));
    service::HttpServer server(game, limits, log);
    if (server.Bind(bind, port) < 0) {
        std::cerr << "blockpuzzle-service: cannot listen on " << bind << ":" << port << "\n";
        return 1;
    }
    // Detached, as sigwait returns only on a signal: joining would hang the exit if Serve ended by
    // itself.
    std::thread([&] {
        int signal = 0;
        sigwait(&quit, &signal);
        server.Stop();
    }).detach();
    log("blockpuzzle-service: listening on " + bind + ":" + std::to_string(port));
    return server.Serve() ? 0 : 1;
}
