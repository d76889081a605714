// The host's withdraw page against the embedded service: the confirm withdraws on the worker, the page
// shows the answer and the game gets the new balance; videos count from the host's own report.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "host/SimHost.h"
#include "tests/host/RequestProbe.h"
#include "tests/service/server/ServedService.h"

namespace {
using host::SimHost;
using host_test::RequestProbe;
using nlohmann::json;
using host_test::kPlatformClass;
using host_test::kRequestClass;

// Plays the main loop for a host with an embedded service. What the worker hands over through post
// waits in posted_ until a test calls RunPosted, so pages and messages that depend on an answer
// change at a known point.
class WithdrawPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = service_test::FreshTestDir("bp-withdrawpage-");
        SimHost::Config c;
        c.dataDir = dir_.string();
        c.send = [this](const std::string& object, const std::string& method, const std::string& text) {
            std::lock_guard lock(mutex_);
            sent_.push_back({object, method, text});
        };
        // Called from the worker. The notify wakes a test already waiting in RunPosted.
        c.post = [this](std::function<void()> work) {
            std::lock_guard lock(mutex_);
            posted_.push_back(std::move(work));
            wake_.notify_all();
        };
        c.pause = [](bool) {};
        c.clock = [] { return std::int64_t{0}; };
        c.random = [] { return 0.5; };
        options_.dbPath = (dir_ / "service.db").string();
        options_.economyPath = (dir_ / "service.json").string();
        // Minimum and maximum are equal, so the start grant is exactly 500 milli, 0.5 yuan, and
        // the balances below can be given as fixed numbers. The file is closed at the end of the
        // statement, before the host is made.
        std::ofstream(options_.economyPath) << R"({"startRed": {"minMilli": 500, "maxMilli": 500}})";
        options_.log = [](const std::string&) {};
        c.service = [o = options_] { return host::MakeEmbeddedTransport(o); };
        host_ = std::make_unique<SimHost>(std::move(c));
        // The host's first word: the player's data has come, so a game that asked too early asks again.
        RunPosted();
        ASSERT_EQ(Sent("OnUpdateData").size(), 1u);
    }
    void TearDown() override {
        // The host has to go first. Its worker may still call send and post, and host_ is declared
        // before the mutex and the lists they use, so left to the destructor it would outlive
        // them. It also has to let go of the database before the directory is removed.
        host_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Blocks the test's thread, so posted work does not run meanwhile; the answer has to come to
    // the probe straight from the worker.
    RequestProbe::Outcome Request(const std::string& method, const bridge::Args& args = {}) {
        auto probe = std::make_shared<RequestProbe>();
        host_->CallObject(kRequestClass, method, args, probe);
        return probe->Wait();
    }
    // Runs, as the main loop would, the work the worker posted, once some came.
    void RunPosted() {
        std::unique_lock lock(mutex_);
        ASSERT_TRUE(wake_.wait_for(lock, std::chrono::seconds(10), [this] { return !posted_.empty(); }));
        // Takes the whole list and unlocks before running it, because the work may send messages,
        // and send locks the same mutex. Work posted from then on waits for the next RunPosted.
        auto work = std::move(posted_);
        lock.unlock();
        for (auto& w : work) w();
    }
    // Needs an open page, as current() is dereferenced unchecked.
    std::string Result() const { return host_->overlays().current()->result; }
    std::vector<std::string> Sent(const std::string& method) {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& s : sent_)
            if (s[1] == method) out.push_back(s[2]);
        return out;
    }
    double Balance() { return json::parse(Request("getGameData").text)["totalCash"].get<double>(); }
    // The service's own count, read beside the host on the same storage through a test hook that adds nothing.
    int VideosCounted() {
        // With the worker answering in order, this request also waits until the video reports
        // queued before it have been handled.
        const std::string uid = json::parse(Request("getUserInfo").text)["uid"];
        service::Options o = options_;
        // Set on a copy, so the hook exists in the second service and not in the host's. A count
        // of 0 adds nothing and still returns the total; -1 stands for an answer without one,
        // which cannot be mistaken for zero videos.
        o.testHooks = true;
        service::GameService beside(o);
        return beside.Handle(uid, "testAddVideos", {{"count", 0}}, "").data.value("videonum", -1);
    }

    std::filesystem::path dir_;
    service::Options options_;
    std::unique_ptr<SimHost> host_;
    std::mutex mutex_;
    std::condition_variable wake_;
    // Object, method and text of each message, in that order; guarded by mutex_, as is posted_.
    std::vector<std::array<std::string, 3>> sent_;
    std::vector<std::function<void()>> posted_;
};

TEST_F(WithdrawPageTest, AConfirmedWithdrawalSendsTheNewBalanceAndPaysOnceForThePage) {
    ASSERT_TRUE(Request("requestStartRed").success);  // 0.5 yuan from the game service

    host_->CallStatic(kPlatformClass, "goWithdraw", {std::string("1")});
    ASSERT_TRUE(host_->overlays().current());
    EXPECT_EQ(host_->overlays().Describe()["overlay"]["kind"], "withdraw");
    ASSERT_TRUE(host_->ConfirmWithdraw());
    // This does not race with the worker: even if the answer is there already, it takes effect
    // only in RunPosted.
    EXPECT_FALSE(host_->ConfirmWithdraw()) << "a second press while the first is under way";
    RunPosted();
    EXPECT_EQ(Result(), "提现成功");
    const auto sent = Sent("OnWithdrawSuccess");
    ASSERT_EQ(sent.size(), 1u);
    // The message carries the balance left and not the amount paid: 0.5 less the 0.3 of this tier.
    EXPECT_EQ(sent[0], "0.2");

    ASSERT_TRUE(host_->ConfirmWithdraw()) << "a press after the answer replays the page's key";
    RunPosted();
    // Still 0.2 after the second press, so that press was answered without paying again. The
    // tolerance allows for decimal fractions in a double.
    EXPECT_NEAR(Balance(), 0.2, 1e-9);
    EXPECT_TRUE(host_->overlays().ClosePage());
}

TEST_F(WithdrawPageTest, ARefusedWithdrawalShowsItsRuleAndSendsNothing) {
    host_->CallStatic(kPlatformClass, "goWithdraw", {std::string("2")});  // needs 2 login days
    // True means that the request went out, not that it was granted; the refusal comes with the
    // posted work.
    ASSERT_TRUE(host_->ConfirmWithdraw());
    RunPosted();
    EXPECT_EQ(Result(), "累计登录天数不够!");
    EXPECT_TRUE(Sent("OnWithdrawSuccess").empty());
    host_->overlays().ClosePage();
}

TEST_F(WithdrawPageTest, APageOpenedWithoutATierOffersTheServicesTiers) {
    host_->CallStatic(kPlatformClass, "goWithdraw", {std::string("")});
    EXPECT_FALSE(host_->ConfirmWithdraw()) << "nothing to confirm before a tier is chosen";
    // The tiers are fetched by the worker, so the page has its choices only after the posted work
    // has run. A tier outside them, such as 9, is then turned down.
    RunPosted();
    EXPECT_EQ(host_->overlays().Describe()["overlay"]["choices"], json::array({"1", "2", "3", "4"}));
    EXPECT_FALSE(host_->overlays().ChooseTier("9"));
    ASSERT_TRUE(host_->overlays().ChooseTier("1"));
    ASSERT_TRUE(host_->ConfirmWithdraw());
    RunPosted();
    // No start grant was asked for in this test, so the choice is accepted and the service refuses
    // for lack of balance.
    EXPECT_EQ(Result(), "余额不足!");
}

TEST_F(WithdrawPageTest, OnlyTheHostReportsVideosAndFetchesTickets) {
    // Sent the way the game sends its requests, these three names must fail.
    for (const char* method : {"reportVideo", "getAccountTicket", "withdraw"}) {
        const auto refused = Request(method);
        EXPECT_FALSE(refused.success) << method;
    }
    // Two videos, one run to its full length and one closed without a tick; the count of 1 shows
    // that the early close is not reported.
    host_->overlays().ShowVideo();
    host_->overlays().Tick(host::Overlays::kVideoSeconds);  // watched to the end
    host_->overlays().FinishAd(host::Overlays::AdEnd::Watch);
    host_->overlays().ShowVideo();
    host_->overlays().FinishAd(host::Overlays::AdEnd::Close);  // closed early
    EXPECT_EQ(VideosCounted(), 1);
    // The ticket reaches the game through its data, although asking for it by request was refused
    // above.
    const json data = json::parse(std::get<std::string>(host_->CallStatic(kPlatformClass, "getData", {})));
    EXPECT_TRUE(data.value("kAccountTicket", "").find('.') != std::string::npos) << data;
}

}  // namespace
