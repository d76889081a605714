#pragma once
// A service on a throwaway SQLite file in a scratch directory, with a clock the test moves and the log
// lines kept.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "service/GameService.h"

namespace service_test {

// 2026-12-23 (a Wednesday) 12:00 in Asia/Shanghai.
inline constexpr std::int64_t kWednesdayNoonMs = 1'797'998'400'000;
inline constexpr std::int64_t kSecondMs = 1000;
inline constexpr std::int64_t kHourMs = 3600 * kSecondMs;
inline constexpr std::int64_t kDayMs = 24 * kHourMs;

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("service_test_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        service_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Starts the service with this economy text (empty: the built-in economy), with or without test hooks.
    service::GameService& Start(const std::string& economy = "", bool testHooks = false) {
        service::Options o;
        o.testHooks = testHooks;
        o.dbPath = (dir_ / "service.db").string();
        if (!economy.empty()) {
            o.economyPath = (dir_ / "service.json").string();
            std::ofstream(o.economyPath) << economy;
        }
        o.clockMillis = [this] { return now_.load(); };
        o.avatarBase = avatarBase_;
        o.log = [this](const std::string& line) {
            std::lock_guard lock(logMutex_);
            log_.push_back(line);
        };
        service_.reset();  // one connection to the file at a time
        service_ = std::make_unique<service::GameService>(std::move(o));
        return *service_;
    }

    std::string Login(const std::string& deviceId) { return service_->Login(deviceId); }
    service::Answer Call(const std::string& uid, const std::string& method, const nlohmann::json& args = {},
                         const std::string& key = "") {
        return service_->Handle(uid, method, args.is_null() ? nlohmann::json::object() : args,
                                key.empty() ? NextKey() : key);
    }
    // Calls without any idempotency key.
    service::Answer Read(const std::string& uid, const std::string& method,
                         const nlohmann::json& args = nlohmann::json::object()) {
        return service_->Handle(uid, method, args, "");
    }
    double Balance(const std::string& uid) {
        return Read(uid, "getGameData").data["totalCash"].get<double>();
    }

    std::string NextKey() { return "key-" + std::to_string(++keys_); }
    std::vector<std::string> Log() {
        std::lock_guard lock(logMutex_);
        return log_;
    }

    std::atomic<std::int64_t> now_{kWednesdayNoonMs};
    std::filesystem::path dir_;
    std::string avatarBase_;  // where generated avatars are served; empty: none

private:
    std::unique_ptr<service::GameService> service_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
    int keys_ = 0;
};

}  // namespace service_test
