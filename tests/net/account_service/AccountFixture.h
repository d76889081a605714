/*
 * Runs the real account client against a local HTTP server, so that tests can check what went over
 * the wire, what was logged and what the player saw. SetUp puts the log captor, the host data, the
 * platform and the server address in place before it installs the request helper, which needs
 * them, and creates the data manager last. A test fills the answers, sends a request, lets Settle
 * run frames until its outcome is in and then reads the recorded state. The server works on
 * threads of its own, so the envelopes and log lines are kept under one mutex.
 */
#pragma once
// A device (a test host) with the account server on a local port: answers by action from `answers`
// (default {"ec":0}), every envelope it received kept in order, and the log, toasts and request outcomes
// heard.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "framework/popup/GameTips.h"
#include "net/account_service/VelDataManager.h"
#include "net/account_service/VelHttpRequest.h"
#include "net/account_service/VelServerManager.h"
#include "net/game_service/CpDataManager.h"
#include "platform/PlatformManager.h"
#include "rewards/WithdrawRecords.h"
#include "tests/engine/net/LocalServer.h"
#include "tests/game/FakeHost.h"

namespace account_test {

using MainProject::Json;

class AccountFixture : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace MainProject;
        TamoFramework::GameTips::hostToast = [this](const std::string& t) { toasts.push_back(t); };
        engine::LogSink::SetCaptor([this](std::string_view line) {
            // Log lines can come from threads other than the test's, so the list is locked for
            // each one.
            std::lock_guard lock(mutex);
            logs.emplace_back(line);
        });
        SetHostData(R"({"kChannel":"store","kNickname":"小明","kAvatarUrl":"https://img.example/1.png",)"
                    R"("kAccountTicket":"ticket-1"})");
        game::PlatformManager::Instance()->Init(std::make_unique<game::CpPlatformHelper>());
        game::CpDataManager::Instance()->data.info.uid = "u-42";
        server.server.Post("/account", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            // Parsing without exceptions turns a body that is not JSON into a discarded value
            // instead of throwing on the server's thread. Its action is then the empty string.
            Json got = Json::parse(req.body, nullptr, false);
            contentTypes.push_back(req.get_header_value("Content-Type"));
            const std::string action =
                got.is_object() && got.contains("action") ? got["action"].get<std::string>() : "";
            // The envelope is moved away here, which is why its action was copied out first.
            received.push_back(std::move(got));
            auto it = answers.find(action);
            res.set_content(it == answers.end() ? R"({"ec":0})" : it->second, "application/json");
            // Overrides the status for actions that have an entry. The others keep the status the
            // library gives a handled request.
            if (auto st = httpStatus.find(action); st != httpStatus.end()) res.status = st->second;
        });
        server.Start();
        // The entry matches the running application but has no url, so the address has to come
        // from serviceUrl below.
        VelServerSetting::Instance()->servers = {{engine::Application::identifier(), "", 0, 0}};
        VelServerManager::serviceUrl = server.Url("/account");
        // One line arrives for each request whose outcome was handled. Settle counts these lines.
        VelServerManager::requestCallback.Add([this](const std::string& line) { outcomes.push_back(line); });
        // Has to follow the address above: with an empty url and no serviceUrl the installation is
        // refused.
        ASSERT_TRUE(VelHttpRequest::InstallHelper());
        VelDataManager::Instance();  // listening from now on
    }
    void TearDown() override {
        // HTTP stops first, while the server and the lists its callbacks write to still exist.
        engine::Http::Shutdown();
        game::WithdrawRecords::withdrawRecords.clear();  // static, beyond the world's reset
        game::WithdrawRecords::rankWithdrawRecords.clear();
        // The captor holds a pointer to this fixture, so it must be gone before the fixture is.
        engine::LogSink::SetCaptor({});
    }

    // Replaces everything the host answers to getData, so a key left out of the new text is no
    // longer known.
    void SetHostData(const std::string& json) { host.answers["getData"] = json; }
    // Runs frames until `n` requests in all have had their outcome handled.
    bool Settle(std::size_t n) {
        // The count runs from the start of the test, not from the last call, so callers add to the
        // current size of outcomes.
        return testing_support::PumpUntil([&] { return outcomes.size() >= n; });
    }
    std::vector<std::string> Actions() {
        std::lock_guard lock(mutex);
        std::vector<std::string> out;
        for (const auto& r : received) out.push_back(r.value("action", ""));
        return out;
    }
    // The last envelope of that action, or null.
    Json Sent(const std::string& action) {
        std::lock_guard lock(mutex);
        // Searches from the back, so a repeated action gives its newest envelope.
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (it->value("action", "") == action) return *it;
        return nullptr;
    }
    std::vector<std::string> Logs() {
        std::lock_guard lock(mutex);
        // Returns a copy made under the lock, which a test can scan while new lines are still
        // coming in.
        return logs;
    }
    static MainProject::VelDataManager& vel() { return *MainProject::VelDataManager::Instance(); }

    game_test::FakeHost host;
    testing_support::LocalServer server;
    std::mutex mutex;
    std::map<std::string, std::string> answers;  // by action
    std::map<std::string, int> httpStatus;       // by action
    // In order of arrival, which can differ from the order of sending when requests overlap.
    std::vector<Json> received;
    std::vector<std::string> contentTypes;
    std::vector<std::string> logs;
    std::vector<std::string> outcomes;
    std::vector<std::string> toasts;
};

}  // namespace account_test
