/*
 * Checks what a SimHost does by itself, with no service configured: its data file, its ads, its
 * pages and its answer to requests. Each test sets up host.json where needed, makes a host, calls
 * it the way the game does and compares the recorded messages and the overlays. Messages and pages
 * are checked straight after the call, so they must be in place when CallStatic returns; only
 * requests are answered from another thread.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/SimHost.h"
#include "tests/host/RequestProbe.h"

namespace {
using host::SimHost;

class SimHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Tests within one process
        // reuse the name, which works because TearDown removes the directory.
        dir = std::filesystem::temp_directory_path() / ("bp-simhost-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The given draw is the result of each random call of this host, so a test picks the outcome
    // of a chance. The service is left unset.
    SimHost Make(double draw = 0.5) {
        SimHost::Config c;
        c.dataDir = dir.string();
        // Joins a message into one string such as "AdManager.OnAdShow(Video)".
        c.send = [this](const std::string& o, const std::string& m, const std::string& t) { sent.push_back(o + "." + m + "(" + t + ")"); };
        c.pause = [](bool) {};
        c.clock = [] { return std::int64_t{0}; };
        c.random = [draw] { return draw; };
        return SimHost(std::move(c));
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before the next host call reads it.
    void HostJson(const std::string& text) { std::ofstream(dir / "host.json") << text; }

    std::filesystem::path dir;
    std::vector<std::string> sent;
};

TEST_F(SimHostTest, GetDataRereadsTheFileAndKeepsWhatTheGameSet) {
    SimHost h = Make();
    const std::string cls = "com.veltro.helper.PlatformHelper";
    EXPECT_EQ(std::get<std::string>(h.CallStatic(cls, "getData", {})), "{}");
    // Written after the host was made and has already answered once, so the next getData shows
    // whether it reads the file again. The value set by the game must be merged in, not replace
    // the file's kPid, and the 1 must stay a number.
    HostJson(R"({"kPid":"123"})");
    h.CallStatic(cls, "setData", {std::string("kRealName"), 1});
    EXPECT_EQ(std::get<std::string>(h.CallStatic(cls, "getData", {})), R"({"kPid":"123","kRealName":1})");
    // getData, setData and getData again: three recorded calls.
    EXPECT_EQ(h.TakeCalls().size(), 3u);
}

TEST_F(SimHostTest, AVideoFailsToLoadAtTheConfiguredRate) {
    HostJson(R"({"videoFailRate":0.5})");
    // A draw below the rate fails the load: 0.4 is under 0.5, while the 0.6 further down is not
    // and the video shows.
    SimHost fails = Make(0.4);
    fails.CallStatic("com.veltro.helper.AdManager", "showVideo", {std::string("20117")});
    EXPECT_EQ(sent, (std::vector<std::string>{"AdManager.OnAdLoadStart(Video)", "AdManager.OnAdLoadFailed(Video)"}));
    EXPECT_FALSE(fails.overlays().current());
    sent.clear();
    SimHost shows = Make(0.6);
    shows.CallStatic("com.veltro.helper.AdManager", "showVideo", {std::string("20117")});
    EXPECT_EQ(sent, (std::vector<std::string>{"AdManager.OnAdLoadStart(Video)", "AdManager.OnAdLoadSuccess(Video)",
                                              "AdManager.OnAdShow(Video)"}));
}

TEST_F(SimHostTest, HostPagesOpenOneAtATime) {
    SimHost h = Make();
    const std::string cls = "com.veltro.helper.PlatformHelper";
    h.CallStatic(cls, "goWithdraw", {std::string("w1")});
    EXPECT_EQ(h.overlays().current()->name, "提现 w1");
    h.CallStatic(cls, "goSignIn", {});
    EXPECT_EQ(h.overlays().current()->name, "提现 w1");  // refused while the first is up
    EXPECT_TRUE(h.overlays().ClosePage());
    h.CallStatic(cls, "showToast", {std::string("已复制")});
    // Billing is answered with a failure before the call returns, and that is the one message in
    // the list: neither the pages nor the toast sent any.
    h.CallStatic(cls, "doBilling", {std::string("gem1")});
    EXPECT_EQ(h.overlays().toasts(), std::vector<std::string>{"已复制"});
    EXPECT_EQ(sent, std::vector<std::string>{"PlatformManager.OnBillingFailed(gem1)"});
}

// Even with nothing to ask, the answer comes from the worker and not from inside CallObject, so
// callers meet the same threading as with a service.
TEST_F(SimHostTest, WithoutAServiceRequestsFailAsUnavailableFromTheWorkerThread) {
    SimHost h = Make();
    auto probe = std::make_shared<host_test::RequestProbe>();
    h.CallObject("com.veltro.network.GameRequest", "requestGameInfo", {}, probe);
    const auto outcome = probe->Wait();
    EXPECT_NE(outcome.thread, std::this_thread::get_id());
    EXPECT_FALSE(outcome.success);
    EXPECT_TRUE(outcome.serverError);
    EXPECT_EQ(outcome.text, "service not available");
}

}  // namespace
