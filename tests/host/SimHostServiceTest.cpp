/*
 * Drives a SimHost whose requests reach a game service, either embedded in the process or over
 * HTTP, and checks what the game would see of it. A request goes in through CallObject, is
 * answered on the host's worker thread and wakes the waiting test through a RequestProbe, while
 * the snapshots read by CallStatic catch up a little later and have to be polled. Hosts made
 * within one test share a data directory, so a second host stands for the same device started
 * again. The last two tests replace the service with sockets that refuse, stall or answer too
 * much, and measure how long the host takes to give up.
 */
#include <gtest/gtest.h>

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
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

// The hosts are locals of the test bodies, so they are destroyed before the members that their
// send callback writes to and before TearDown deletes the directory they work in.
class SimHostServiceTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = service_test::FreshTestDir("bp-hostservice-"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Takes a maker rather than a finished transport, so the host builds the transport itself.
    // Clock and random are constants, which leaves the service and the worker's timing as the
    // things that vary.
    std::unique_ptr<SimHost> Make(host::TransportMaker transport) {
        SimHost::Config c;
        c.dataDir = dir_.string();
        // May run on the worker while the test reads the list, hence the lock. Only the method
        // name is kept; object and text are dropped.
        c.send = [this](const std::string&, const std::string& method, const std::string&) {
            std::lock_guard lock(sentMutex_);
            sent_.push_back(method);
        };
        c.pause = [](bool) {};
        c.clock = [] { return std::int64_t{0}; };
        c.random = [] { return 0.5; };
        c.service = std::move(transport);
        return std::make_unique<SimHost>(std::move(c));
    }
    // The maker captures the options by value because it is called after this function's local is
    // out of reach. The database lies in dir_, so a later host in the same test finds the same
    // players.
    std::unique_ptr<SimHost> MakeEmbedded() {
        service::Options o;
        o.dbPath = (dir_ / "service.db").string();
        o.log = [](const std::string&) {};
        return Make([o] { return host::MakeEmbeddedTransport(o); });
    }
    // Turns the asynchronous call into a blocking one. The probe is shared with the host, so it
    // stays alive for a late answer even when Wait gives up after ten seconds; the outcome is then
    // a default one with success false, and the test is already marked as failed.
    static RequestProbe::Outcome Request(SimHost& h, const std::string& method, const bridge::Args& args = {}) {
        auto probe = std::make_shared<RequestProbe>();
        h.CallObject(kRequestClass, method, args, probe);
        return probe->Wait();
    }
    // The snapshot text once the worker has filled it (it refreshes after answering).
    static json Snapshot(SimHost& h, const std::string& method) {
        // Empty text means that the worker has not filled the snapshot yet, so it is polled every
        // 5 ms. At the deadline the result is a null json, and converting its missing field to a
        // string in the callers throws, which ends the test as failed.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            const std::string text = std::get<std::string>(h.CallStatic(kPlatformClass, method, {}));
            if (!text.empty()) return json::parse(text);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return nullptr;
    }

    // The host's messages to the game so far, by method (they may come from the worker).
    std::vector<std::string> Sent() {
        // The copy is made under the lock, so callers can compare it while the worker goes on
        // sending.
        std::lock_guard lock(sentMutex_);
        return sent_;
    }

    std::filesystem::path dir_;
    std::mutex sentMutex_;
    // Guarded by sentMutex_; it grows over the whole test and is not cleared between steps.
    std::vector<std::string> sent_;
};

TEST_F(SimHostServiceTest, TheEmbeddedServiceAnswersOnTheWorkerWithTheArgumentsByName) {
    auto h = MakeEmbedded();
    // The arguments are given by position. The first, 700, has to reach the service as the score,
    // or the highest score read back below would differ.
    const auto upload = Request(*h, "requestUploadScore", {700, 2, 90, 40, 6});
    ASSERT_TRUE(upload.success) << upload.text;
    EXPECT_NE(upload.thread, std::this_thread::get_id());
    EXPECT_TRUE(json::parse(upload.text).contains("game_type")) << upload.text;

    const auto info = Request(*h, "requestGameInfo");
    ASSERT_TRUE(info.success) << info.text;
    EXPECT_EQ(json::parse(info.text)["history_highest_score"], 700);

    // A refusal by the service itself: the exchange worked, so serverError stays false while the
    // code and the text carry the reason. A service that cannot be reached gives serverError true
    // instead.
    const auto refused = Request(*h, "requestNuserDoubleRed", {std::string("no-such-packet")});
    EXPECT_FALSE(refused.success);
    EXPECT_FALSE(refused.serverError);
    EXPECT_NE(refused.code, 0);
    EXPECT_FALSE(refused.text.empty());
}

TEST_F(SimHostServiceTest, TheSnapshotsFollowTheAnswersAndTheDeviceKeepsItsPlayer) {
    std::string uid;
    {
        // The inner scope ends the first host before the second one opens the same directory and
        // database; uid is declared outside to outlive it.
        auto h = MakeEmbedded();
        const auto red = Request(*h, "requestStartRed");
        ASSERT_TRUE(red.success) << red.text;
        const double balance = json::parse(red.text)["money"].get<double>();
        EXPECT_GT(balance, 0);
        // The refresh follows the callback; wait until it shows the grant.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        json game;
        // A missing totalCash reads as 0.0, which differs from a positive balance, so the loop
        // goes on until the grant shows or five seconds pass. The check after it then reports the
        // last value seen.
        do game = Snapshot(*h, "getGameData");
        while (game.value("totalCash", 0.0) != balance && std::chrono::steady_clock::now() < until);
        EXPECT_DOUBLE_EQ(game["totalCash"].get<double>(), balance);
        uid = Snapshot(*h, "getUserInfo")["uid"].get<std::string>();
        EXPECT_FALSE(uid.empty());
    }
    // No request is made on this host: its snapshot is filled by the host's own start, and the uid
    // can match only if the player was kept in the directory.
    auto again = MakeEmbedded();
    EXPECT_EQ(Snapshot(*again, "getUserInfo")["uid"], uid);
}

TEST_F(SimHostServiceTest, OverHttpRequestsAreAnsweredAndSurviveAServiceRestart) {
    // Declared before the host, so the service is still there while the host shuts down.
    service_test::ServedService served(dir_);
    // The address ends in a slash here and has none in the account removal test; the transport has
    // to take both forms.
    auto h = Make([url = served.url() + "/"] { return host::MakeHttpTransport(url); });
    const auto red = Request(*h, "requestStartRed");
    ASSERT_TRUE(red.success) << red.text;
    EXPECT_NE(red.thread, std::this_thread::get_id());
    EXPECT_GT(json::parse(red.text)["reward_money"].get<double>(), 0);

    served.Restart();  // the host's token is gone: it logs in again
    const auto info = Request(*h, "requestGameInfo");
    ASSERT_TRUE(info.success) << info.text;
    EXPECT_EQ(json::parse(info.text)["money"], json::parse(red.text)["money"]);  // the same player
    // Over HTTP too, a refusal must not look like a broken connection, so serverError is the same
    // as with the embedded service.
    const auto refused = Request(*h, "requestNuserDoubleRed", {std::string("no-such-packet")});
    EXPECT_FALSE(refused.success);
    EXPECT_FALSE(refused.serverError) << refused.code << " " << refused.text;
}

// Puts both transports through the same steps. Both hosts use dir_ as their data directory, one
// after the other: h ends with each pass of the loop, before the next host is made.
TEST_F(SimHostServiceTest, AfterAnAccountRemovalTheDeviceStartsAsANewPlayer) {
    service_test::ServedService served(dir_);
    const std::vector<std::pair<const char*, host::TransportMaker>> transports = {
        {"embedded", [o = [this] {
             service::Options options;
             options.dbPath = (dir_ / "embedded.db").string();
             options.log = [](const std::string&) {};
             return options;
         }()] { return host::MakeEmbeddedTransport(o); }},
        {"http", [url = served.url()] { return host::MakeHttpTransport(url); }}};
    for (const auto& [name, maker] : transports) {
        auto h = Make(maker);
        ASSERT_TRUE(Request(*h, "requestStartRed").success) << name;
        // Read before the removal, since afterwards the snapshot moves on to the new player.
        const std::string before = Snapshot(*h, "getUserInfo")["uid"];
        EXPECT_TRUE(Request(*h, "requestClearUser").success) << name;
        // Besides reading the balance this request acts as a barrier. The worker takes requests in
        // order and refreshes after answering, so once this one is answered the snapshot read
        // below no longer shows the removed player. The start grant had made the old balance
        // positive, so 0 also tells the two players apart.
        const auto info = Request(*h, "requestGameInfo");
        ASSERT_TRUE(info.success) << name << ": " << info.text;
        EXPECT_EQ(json::parse(info.text)["money"], 0) << name;
        EXPECT_NE(Snapshot(*h, "getUserInfo")["uid"], before) << name;
    }
}

TEST_F(SimHostServiceTest, TheSignInPageSignsInOnTheServiceOnceADayAndTellsTheGame) {
    auto h = MakeEmbedded();
    h->CallStatic(kPlatformClass, "showUserAgreement", {});
    EXPECT_FALSE(h->overlays().ConfirmPage());  // a page with only a way back
    // The agreement has to be closed first, because a host page does not open while another is up.
    ASSERT_TRUE(h->overlays().ClosePage());

    for (int visit = 0; visit < 2; ++visit) {
        // The page opens and can be confirmed on both visits; it closes at once on the confirm,
        // without waiting for the service. Since Sent() adds up over the loop, the same
        // one-element list after the second pass means that the second visit added nothing.
        h->CallStatic(kPlatformClass, "goSignIn", {});
        ASSERT_TRUE(h->overlays().current());
        EXPECT_EQ(h->overlays().current()->name, "签到");
        ASSERT_TRUE(h->overlays().ConfirmPage());
        EXPECT_FALSE(h->overlays().current());
        // The worker answers in order: the sign-in is done when the next request is answered.
        const auto info = Request(*h, "requestGameInfo");
        ASSERT_TRUE(info.success) << info.text;
        EXPECT_EQ(json::parse(info.text)["sign_today"], true);
        // The second visit the same day is refused by the service, and the game hears nothing.
        EXPECT_EQ(Sent(), std::vector<std::string>{"OnUpdateData"}) << "visit " << visit;
    }
}

// A loopback socket that takes connections into its backlog and never answers.
class SilentListener {
public:
    // The zeroed port lets the system pick a free one, and getsockname reads it back into a. There
    // is no accept: the kernel completes connections into the backlog of 8, so a client connects
    // and then waits for an answer.
    SilentListener() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), size) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
            throw std::runtime_error("no loopback socket");
        port_ = ntohs(a.sin_port);
    }
    ~SilentListener() { ::close(fd_); }
    int port() const { return port_; }

private:
    // Owned by this object; closing it frees the port and drops the connections still queued.
    int fd_;
    int port_ = 0;
};

// Covers three ways to fail: nobody listening, a connection without an answer, and a 64 KiB answer
// against a cap of 16 KiB. In each the game must get onFailed with serverError true and a text,
// rather than wait forever.
TEST_F(SimHostServiceTest, AServiceThatCannotBeUsedFailsAsAServerErrorWithinTheTimeouts) {
    int closedPort = 0;
    { closedPort = SilentListener().port(); }  // free again: connections are refused
    SilentListener silent;
    httplib::Server oversized;
    oversized.Post(".*", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(64 * 1024, ' '), "application/json");
    });
    // Binding on the test's thread yields the port before the serving thread starts;
    // listen_after_bind then blocks that thread until stop.
    const int oversizedPort = oversized.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { oversized.listen_after_bind(); });

    host::HttpTransportLimits limits;
    limits.connectTimeoutMs = 300;
    // Two exchanges of at most 400 ms make 800 ms, well inside the 2 s allowed below.
    limits.timeoutMs = 400;
    limits.maxAnswerBytes = 16 * 1024;
    const std::vector<std::pair<const char*, int>> cases = {
        {"connection refused", closedPort}, {"no answer", silent.port()}, {"answer above the cap", oversizedPort}};
    for (const auto& [what, port] : cases) {
        // Taken before the host is made, so the login at start counts towards the bound. The
        // host's destruction does not, as h lives until the end of the pass.
        const auto start = std::chrono::steady_clock::now();
        auto h = Make([url = "http://127.0.0.1:" + std::to_string(port), limits] { return host::MakeHttpTransport(url, limits); });
        const auto outcome = Request(*h, "requestGameInfo");
        EXPECT_FALSE(outcome.success) << what;
        EXPECT_TRUE(outcome.serverError) << what;
        EXPECT_FALSE(outcome.text.empty()) << what;
        // The login at start and the one before the request each wait at most the whole-exchange limit.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << what;
    }
    // Stop comes before join, because the thread returns from listen_after_bind only once the
    // server is stopped; a thread still joinable at its destruction would end the process.
    oversized.stop();
    serving.join();
}

TEST_F(SimHostServiceTest, ClosingTheHostCutsShortAnExchangeWithAStalledService) {
    SilentListener silent;
    host::HttpTransportLimits limits;
    // Far above the 3 s bound below, so a host that sat out the exchange instead of breaking it
    // off would fail the test.
    limits.timeoutMs = 20000;
    auto h = Make([url = "http://127.0.0.1:" + std::to_string(silent.port()), limits] {
        return host::MakeHttpTransport(url, limits);
    });
    auto probe = std::make_shared<RequestProbe>();
    // Queued behind the stalled login. Its outcome is not awaited; it is there so that the host
    // closes with a request pending.
    h->CallObject(kRequestClass, "requestGameInfo", {}, probe);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the login at start is waiting for an answer
    const auto start = std::chrono::steady_clock::now();
    h.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

}  // namespace
