#pragma once
// The service served over HTTP from a thread of its own, on a free loopback port: what a process that embeds
// the service gives an HTTP client of it. The storage is opened on that thread, never on the caller's.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "service/GameService.h"

namespace service {

class HttpServer;

class BackgroundServer {
public:
    explicit BackgroundServer(Options options);
    ~BackgroundServer();
    BackgroundServer(const BackgroundServer&) = delete;
    BackgroundServer& operator=(const BackgroundServer&) = delete;

    // "http://127.0.0.1:<port>" once listening (waiting for it at most `waitMs`); empty when it could not
    // listen or is not listening yet.
    std::string Url(int waitMs = 2000);

private:
    void Run(Options options);

    std::mutex mutex_;
    std::condition_variable ready_;
    bool settled_ = false;  // listening, or given up
    bool stopping_ = false;
    std::string url_;
    HttpServer* server_ = nullptr;  // owned by the thread, set while it serves
    std::thread thread_;
};

}  // namespace service
