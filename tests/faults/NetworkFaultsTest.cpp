// The game's reward flows over HTTP to a served service, through a proxy that spoils the exchanges: under
// each fault no flow crashes, no frame takes over a millisecond longer than the same flow's frames without
// the fault, the balance the game shows is one the service's ledger held, and once the fault ends the next
// requests succeed with the ledger's balance.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/core/Loop.h"
#include "host/SimHost.h"
#include "net/game_service/CpDataManager.h"
#include "net/game_service/CpHttpRequest.h"
#include "net/game_service/CpRequestLog.h"
#include "platform/AndroidHelper.h"
#include "platform/PlatformManager.h"
#include "tests/net/game_service/HeardEvents.h"
#include "tests/service/server/ServedService.h"
#include "tests/support/FaultProxy.h"

namespace game_test {
namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using test_support::Fault;

game::CpHttpRequest& Send() {
    return *game::CpHttpRequest::Instance();
}
double Shown() {
    return game::CpDataManager::Instance()->data.game.totalCash;
}

// The nanoseconds this thread has spent runnable but waiting for a CPU.
std::int64_t QueuedNs() {
    std::ifstream stat("/proc/thread-self/schedstat");
    std::int64_t running = 0, queued = 0;
    stat >> running >> queued;
    return queued;
}

// Short enough that a fault costs a fraction of a second per exchange.
host::HttpTransportLimits QuickLimits() {
    host::HttpTransportLimits limits;
    limits.connectTimeoutMs = 150;
    limits.timeoutMs = 150;
    return limits;
}

class NetworkFaults : public ::testing::TestWithParam<Fault> {
protected:
    void SetUp() override {
        dir_ = service_test::FreshTestDir("bp-faults-");
        for (const char* part : {"service", "game"}) std::filesystem::create_directories(dir_ / part);
        service::HttpLimits limits;
        limits.requestBurst = 1000;  // a scripted game asks faster than a player
        served_ = std::make_unique<service_test::ServedService>(dir_ / "service", limits);
        proxy_ = std::make_unique<test_support::FaultProxy>(served_->port());
        auto config = host::SimHost::MainLoopConfig((dir_ / "game").string(), true);
        config.service = [url = proxy_->url()] { return host::MakeHttpTransport(url, QuickLimits()); };
        host_ = std::make_unique<host::SimHost>(std::move(config));
        game::AndroidHelper::Install(host_.get());
        game::AppInit::InitApp();
        HearEveryEvent([this](Heard h) { heard_.push_back(std::move(h)); });
        Settle();
        heard_.clear();
        service::Options o;
        o.dbPath = (dir_ / "service" / "service.db").string();
        o.log = [](const std::string&) {};
        ledger_ =
            std::make_unique<service::GameService>(std::move(o));  // the service's own view, past the proxy
        std::ifstream(dir_ / "game" / "device-id") >> device_;
        uid_ = ledger_->Login(device_);
    }
    void TearDown() override {
        game::AndroidHelper::Install(nullptr);
        host_.reset();
        proxy_.reset();
        served_.reset();
        ledger_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Runs frames until no request is in flight and its event, a frame later, is raised; the longest frame,
    // less the time the thread stood ready for a CPU (the other processes' load, not a wait of the frame's).
    double Settle() {
        double longest = 0;
        const auto frame = [&] {
            const std::int64_t queued = QueuedNs();
            const auto start = Clock::now();
            engine::Loop::Frame(1.f / 60);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() -
                              static_cast<double>(QueuedNs() - queued) / 1e6;
            longest = std::max(longest, ms);
        };
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (!game::CpRequestLog::Describe()["inFlight"].empty()) {
            if (Clock::now() > until) {
                ADD_FAILURE() << "no answer within 10 s";
                break;
            }
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int i = 0; i < 2; ++i) frame();
        return longest;
    }
    static std::string LastResult() { return game::CpRequestLog::Describe()["last"].back()["result"]; }
    double Ledger() {
        return ledger_->Handle(uid_, "getGameData", json::object(), "").data["totalCash"].get<double>();
    }

    std::filesystem::path dir_;
    std::unique_ptr<service_test::ServedService> served_;
    std::unique_ptr<test_support::FaultProxy> proxy_;
    std::unique_ptr<host::SimHost> host_;
    std::unique_ptr<service::GameService> ledger_;
    std::string device_, uid_;
    std::vector<Heard> heard_;
};

TEST_P(NetworkFaults, EveryRewardFlowFailsCleanlyAndTheNextRequestAfterTheFaultSucceeds) {
    std::string did = "none";
    struct Flow {
        const char* what;
        std::function<void()> send;
    };
    const std::vector<Flow> flows = {
        {"requestStartRed", [] { Send().RequestStartRed(); }},
        {"requestOnlineRed", [] { Send().RequestOnlineRed(); }},
        {"requestCrushRedMoney", [] { Send().RequestCrushRedMoney(); }},
        {"requestCrushRed", [] { Send().RequestCrushRed(1); }},
        {"requestNuserGetRed", [] { Send().RequestNuserGetRed(); }},
        {"requestNuserDoubleRed", [&] { Send().RequestNuserDoubleRed(did); }},
        {"requestUploadScore", [] { Send().RequestUploadScore(1200, 2, 120, 40, 8); }},
        {"requestGameInfo", [] { Send().RequestGameInfo(); }},
        {"requestRankData", [] { Send().RequestRankData(); }},
    };
    std::vector<double> clean;  // each flow's longest frame without the fault
    for (const Flow& flow : flows) {
        SCOPED_TRACE(std::string("without the fault: ") + flow.what);
        flow.send();
        clean.push_back(Settle());
        ASSERT_EQ(LastResult(), "ok");
        for (const Heard& h : std::exchange(heard_, {}))
            if (h.event == "NewPlayerGetRed") did = h.args[1].substr(1, h.args[1].size() - 2);
    }
    EXPECT_NEAR(Shown(), Ledger(), 1e-4);  // the game's information refreshed the balance
    std::vector<double> held{Ledger()};    // every balance the ledger held since
    const auto wasHeld = [&](double shown) {
        return std::any_of(held.begin(), held.end(), [&](double h) { return std::abs(h - shown) < 1e-4; });
    };

    proxy_->Set(GetParam());
    const int passedBefore = proxy_->passedOn();
    const auto faultStart = Clock::now();
    double longestFaulted = 0;
    for (std::size_t i = 0; i < flows.size(); ++i) {
        SCOPED_TRACE(std::string("under the fault: ") + flows[i].what);
        flows[i].send();
        const double longest = Settle();
        longestFaulted = std::max(longestFaulted, longest);
        EXPECT_EQ(LastResult(), "failed");
        EXPECT_LE(longest, clean[i] + 1.0) << "a frame waited on the network";
        // A request passed on may have been granted with its answer lost: the game may show less, never more.
        held.push_back(Ledger());
        EXPECT_TRUE(wasHeld(Shown())) << "shown " << Shown() << ", the ledger now holds " << held.back();
        for (const Heard& h : std::exchange(heard_, {}))
            EXPECT_EQ(h.Line(), "UploadScore -1") << "an answer the service never gave";
    }

    // The figures of the fault table (in the test's XML or JSON output).
    RecordProperty("longest_frame_clean_ms", std::to_string(*std::max_element(clean.begin(), clean.end())));
    RecordProperty("longest_frame_faulted_ms", std::to_string(longestFaulted));
    RecordProperty("requests_passed_on", proxy_->passedOn() - passedBefore);
    RecordProperty("granted_unseen", std::to_string(held.back() - held.front()));
    RecordProperty("fault_seconds",
                   std::to_string(std::chrono::duration<double>(Clock::now() - faultStart).count()));

    proxy_->Set(Fault::kNone);
    Send().RequestGameInfo();
    Settle();
    EXPECT_EQ(LastResult(), "ok");
    EXPECT_NEAR(Shown(), Ledger(), 1e-4);
    heard_.clear();
    Send().RequestStartRed();  // a grant again, the day's third at most
    Settle();
    ASSERT_EQ(LastResult(), "ok");
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].event, "StartRed");
    EXPECT_NEAR(std::stod(heard_[0].args[1]), Ledger(), 1e-4);
}

using LostAnswers = NetworkFaults;

TEST_P(LostAnswers, AGrantWhoseExchangeFailsOnceIsAnnouncedAsGrantedAndPaidOnce) {
    const double before = Ledger();
    const int passed = proxy_->passedOn();
    proxy_->SpoilNext(GetParam(), "/api/requestStartRed");
    Send().RequestStartRed();
    Settle();
    ASSERT_EQ(LastResult(), "ok");
    ASSERT_EQ(heard_.size(), 1u);
    ASSERT_EQ(heard_[0].event, "StartRed");
    EXPECT_NEAR(Ledger(), before + std::stod(heard_[0].args[0]), 1e-4);  // paid once
    EXPECT_NEAR(std::stod(heard_[0].args[1]), Ledger(), 1e-4);
    EXPECT_GE(proxy_->passedOn() - passed, 1);
}

// The faults after which no answer came; an answer that came (a 500, garbage) is not repeated.
INSTANTIATE_TEST_SUITE_P(NoAnswer, LostAnswers,
                         ::testing::Values(Fault::kReset, Fault::kStall, Fault::kTimeout, Fault::kTruncate,
                                           Fault::kHugeBody),
                         [](const auto& info) { return std::string(test_support::Name(info.param)); });

INSTANTIATE_TEST_SUITE_P(EachFault, NetworkFaults,
                         ::testing::Values(Fault::kRefuse, Fault::kReset, Fault::kStall, Fault::kTimeout,
                                           Fault::kServerError, Fault::kGarbage, Fault::kTruncate,
                                           Fault::kHugeBody),
                         [](const auto& info) { return std::string(test_support::Name(info.param)); });

}  // namespace
}  // namespace game_test
