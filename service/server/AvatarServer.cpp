/*
 * Serves generated avatar images over HTTP, either as a route added to an existing server or from
 * a small loopback server with its own thread, which is joined on destruction.
 */
#include "service/server/AvatarServer.h"

#include <httplib.h>

#include <atomic>
#include <thread>

#include "service/AvatarPng.h"

namespace service {

void AddAvatarRoute(httplib::Server& server) {
    // Only 1 to 19 digits match, so other names never reach the PNG generator.
    server.Get(R"(/avatar/(\d{1,19})\.png)", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(AvatarPng(req.matches[1].str()), "image/png");
    });
}

struct AvatarServer::Impl {
    httplib::Server server;
    std::thread thread;
    std::atomic<bool> ended{false};
};

AvatarServer::AvatarServer() : impl_(std::make_unique<Impl>()) { AddAvatarRoute(impl_->server); }

AvatarServer::~AvatarServer() {
    if (!impl_->thread.joinable()) return;
    // A stop before the listen began would leave it running.
    while (!impl_->server.is_running() && !impl_->ended) std::this_thread::yield();
    impl_->server.stop();
    impl_->thread.join();
}

std::string AvatarServer::Start() {
    const int port = impl_->server.bind_to_any_port("127.0.0.1");
    if (port <= 0) return {};
    impl_->thread = std::thread([this] {
        impl_->server.listen_after_bind();
        // Set even when listening fails at once, so the destructor's wait cannot spin forever.
        impl_->ended = true;
    });
    return "http://127.0.0.1:" + std::to_string(port) + "/avatar/";
}

}  // namespace service
