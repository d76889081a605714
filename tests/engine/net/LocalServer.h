#pragma once
// An HTTP server on 127.0.0.1 (a free port) for tests that must not touch the network, and a frame pump.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/Loop.h"

namespace testing_support {

class LocalServer {
public:
    LocalServer() {
        server.set_keep_alive_max_count(1);  // no idle connection holds the server open at its end
        port_ = server.bind_to_any_port("127.0.0.1");
    }
    ~LocalServer() {
        released = true;
        server.stop();
        if (thread_.joinable()) thread_.join();
    }
    // Call after adding routes.
    void Start() {
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // For slow handlers: waits up to `limit`, or until the server goes away.
    void Stall(std::chrono::milliseconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!released && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    httplib::Server server;
    std::atomic<bool> released{false};

private:
    int port_ = 0;
    std::thread thread_;
};

// Runs frames (with a little sleep) until `done` or `limit` of wall time; true when done.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine::Loop::Frame(1.f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testing_support
