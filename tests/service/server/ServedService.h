#pragma once
// A game service on a throwaway SQLite file, served over HTTP on a free loopback port by a thread of its
// own, with every log line kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "service/GameService.h"
#include "service/server/HttpServer.h"

namespace service_test {

// An empty directory of this test in this process (tests run in parallel).
inline std::filesystem::path FreshTestDir(const std::string& prefix) {
    const auto dir = std::filesystem::temp_directory_path() /
                     (prefix + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

class ServedService {
public:
    ServedService(const std::filesystem::path& dir, service::HttpLimits limits = {})
        : limits_(limits), game_(Options(dir)) {
        Serve(0);
    }
    ~ServedService() { Halt(); }

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // A new server on the same port and storage.
    void Restart() {
        Halt();
        Serve(port_);
    }
    std::vector<std::string> Log() {
        std::lock_guard lock(mutex_);
        return log_;
    }

private:
    service::Options Options(const std::filesystem::path& dir) {
        service::Options o;
        o.dbPath = (dir / "service.db").string();
        o.log = [this](const std::string& line) { Keep(line); };
        return o;
    }
    void Keep(const std::string& line) {
        std::lock_guard lock(mutex_);
        log_.push_back(line);
    }
    void Serve(int port) {
        server_ = std::make_unique<service::HttpServer>(game_, limits_, [this](const std::string& line) { Keep(line); });
        port_ = server_->Bind("127.0.0.1", port);
        if (port_ < 0) throw std::runtime_error("cannot bind 127.0.0.1:" + std::to_string(port));
        thread_ = std::thread([this] { server_->Serve(); });
    }
    void Halt() {
        server_->Stop();
        thread_.join();
        server_.reset();
    }

    service::HttpLimits limits_;
    std::mutex mutex_;
    std::vector<std::string> log_;
    service::GameService game_;
    std::unique_ptr<service::HttpServer> server_;
    std::thread thread_;
    int port_ = -1;
};

}  // namespace service_test
