#pragma once
// A service on a throwaway store, with a clock the test moves and the log lines kept. A suite instantiated
// with OnEachStore() runs each test on SQLite and on PostgreSQL (skipped, with the reason, when there is no
// cluster); TEST_F runs on SQLite.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "service/GameService.h"
#include "tests/service/PgSchema.h"

namespace service_test {

// 2026-12-23 (a Wednesday) 12:00 in Asia/Shanghai.
inline constexpr std::int64_t kWednesdayNoonMs = 1'797'998'400'000;
inline constexpr std::int64_t kSecondMs = 1000;
inline constexpr std::int64_t kHourMs = 3600 * kSecondMs;
inline constexpr std::int64_t kDayMs = 24 * kHourMs;

enum class StoreKind { Sqlite, Postgres };

inline auto OnEachStore() {
    return ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres);
}
inline std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "sqlite" : "postgresql";
}

class ServiceTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("service_test_") + info->test_suite_name() + "_" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        if (info->value_param() && GetParam() == StoreKind::Postgres) {
            schema_ = std::make_unique<PgSchema>(name);
            if (schema_->url().empty()) GTEST_SKIP() << schema_->why();
        }
    }
    void TearDown() override {
        service_.reset();
        schema_.reset();
        std::filesystem::remove_all(dir_);
    }

    // The options of a service on this test's store; another service on them shares it, as a second
    // process would.
    service::Options StoreOptions() const {
        service::Options o;
        o.dbPath = (dir_ / "service.db").string();
        if (schema_) o.database = schema_->url();
        return o;
    }

    // Starts the service with this economy text (empty: the built-in economy), with or without test hooks.
    service::GameService& Start(const std::string& economy = "", bool testHooks = false) {
        service::Options o = StoreOptions();
        o.testHooks = testHooks;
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
    service::GameService& service() { return *service_; }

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
    std::unique_ptr<PgSchema> schema_;
    std::unique_ptr<service::GameService> service_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
    int keys_ = 0;
};

}  // namespace service_test
