/*
 * Runs the game service and its HTTP server on one background thread, publishing the address under
 * a mutex once the port is bound.
 */
#include "service/server/BackgroundServer.h"

#include <chrono>

#include "service/server/HttpServer.h"

namespace service {

// The thread is the last member declared, so everything Run touches is already constructed.
BackgroundServer::BackgroundServer(Options options) : thread_([this, o = std::move(options)]() mutable { Run(std::move(o)); }) {}

BackgroundServer::~BackgroundServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (server_) server_->Stop();
    }
    thread_.join();
}

std::string BackgroundServer::Url(int waitMs) {
    std::unique_lock lock(mutex_);
    ready_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return settled_; });
    return url_;
}

void BackgroundServer::Run(Options options) {
    // Copied before the options are moved away.
    const auto log = options.log;
    GameService game(std::move(options));
    // One game on the loopback: a few workers serve it, where a public server keeps dozens (and stopping
    // joins every one of them).
    HttpLimits limits;
    limits.workerThreads = 8;
    limits.maxConnectionsPerAddress = 6;
    HttpServer server(game, limits, log ? log : [](const std::string&) {});
    const int port = server.Bind("127.0.0.1", 0);
    {
        std::lock_guard lock(mutex_);
        settled_ = true;
        // If destruction began first, server_ was still null and nobody would call Stop, so Run
        // must leave without serving.
        if (port > 0 && !stopping_) {
            url_ = "http://127.0.0.1:" + std::to_string(port);
            server_ = &server;
        }
    }
    ready_.notify_all();
    if (url_.empty()) return;
    server.Serve();
    // Cleared under the lock before the local server is destroyed.
    std::lock_guard lock(mutex_);
    server_ = nullptr;
}

}  // namespace service
