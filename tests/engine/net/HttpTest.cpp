/*
 * Tests the HTTP client against a server on the loopback address. SetUp registers the routes and
 * then starts the server, whose handlers run off the main thread. Most tests go through Exchange,
 * which sends one request and runs frames until the callback has stored the answer. The shutdown
 * test calls Http::Send itself, because it needs to control when frames run. TearDown shuts the
 * client down while the server member still exists.
 */
#include <gtest/gtest.h>

#include "engine/net/Http.h"
#include "tests/engine/net/LocalServer.h"

using namespace engine;
using namespace std::chrono_literals;
using testing_support::LocalServer;
using testing_support::PumpUntil;

namespace {

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.status = 201;
            res.set_header("X-Test", "yes");
            res.set_content("hi", "text/plain");
        });
        server.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Got", req.get_header_value("X-Token"));
            res.set_content(req.body, "application/json");
        });
        server.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(10000, 'b'), "text/plain");
        });
        // Stalls longer than every limit tested here: the 200 ms request time-out, the 1 s
        // shutdown bound and the 2 s case bound. The server's destructor sets `released`, so the
        // join there does not sit out the full 3 s.
        server.server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            server.Stall(3s);
            res.set_content("late", "text/plain");
        });
        server.Start();
    }
    void TearDown() override { Http::Shutdown(); }

    // Sends and pumps frames until the answer arrives on the main loop.
    HttpResponse Exchange(HttpRequest r) {
        std::optional<HttpResponse> got;
        auto mainThread = std::this_thread::get_id();
        Http::Send(std::move(r), [&](const HttpResponse& res) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            got = res;
        });
        // No frame has run yet, so a callback here would mean Send called it directly, even for a
        // request that fails at once.
        EXPECT_FALSE(got) << "the answer must not arrive inside Send";
        EXPECT_TRUE(PumpUntil([&] { return got.has_value(); }));
        // If the pump gives up after its 5 s, a default response goes back, so the caller's checks
        // fail without reading an empty optional.
        return got.value_or(HttpResponse{});
    }

    LocalServer server;
};

TEST_F(HttpTest, GetDeliversStatusHeadersAndBodyOnTheMainLoop) {
    HttpRequest r;
    r.url = server.Url("/hello");
    auto res = Exchange(r);
    EXPECT_TRUE(res.ok()) << res.error;
    EXPECT_EQ(res.status, 201);
    EXPECT_EQ(res.body, "hi");
    // The server sent "X-Test"; the lookup has to ignore case, as HTTP header names do.
    EXPECT_EQ(res.Header("x-test"), "yes");
    EXPECT_FALSE(res.Header("X-Absent"));

    r.url = server.Url("/missing");
    res = Exchange(r);
    EXPECT_TRUE(res.ok());  // an answer arrived; the status says what it is
    EXPECT_EQ(res.status, 404);
}

TEST_F(HttpTest, PostSendsBodyAndHeaders) {
    HttpRequest r;
    r.method = HttpMethod::Post;
    r.url = server.Url("/echo");
    r.body = R"({"a":1})";
    r.headers = {{"X-Token", "t1"}, {"Content-Type", "application/json"}};
    auto res = Exchange(r);
    EXPECT_EQ(res.status, 200);
    EXPECT_EQ(res.body, R"({"a":1})");
    // The route copies the X-Token it received into X-Got, so this shows that the request header
    // reached the server.
    EXPECT_EQ(res.Header("X-Got"), "t1");
}

TEST_F(HttpTest, FailuresReportAnErrorAndNoPartialSuccess) {
    struct Case {
        const char* name;
        std::string path;
        std::function<void(HttpRequest&)> tune;
        const char* errorPart;
    };
    const Case cases[] = {
        {"answer over the cap", "/big", [](HttpRequest& r) { r.maxResponseBytes = 1000; }, "larger than 1000"},
        {"total time-out", "/slow", [](HttpRequest& r) { r.timeoutMs = 200; }, "Timeout"},
        {"unreachable port", "", [](HttpRequest& r) { r.url = "http://127.0.0.1:1/"; }, "connect"},
        {"scheme other than http(s)", "", [](HttpRequest& r) { r.url = "file:///etc/passwd"; }, "protocol"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest r;
        r.url = server.Url(c.path);
        // Runs after the URL is set, so a case can replace the whole address as well as change a
        // limit.
        c.tune(r);
        auto start = std::chrono::steady_clock::now();
        auto res = Exchange(r);
        EXPECT_FALSE(res.ok());
        EXPECT_NE(res.error.find(c.errorPart), std::string::npos) << res.error;
        EXPECT_LE(res.body.size(), 1000u);
        // Below the 3 s stall of "/slow", so a time-out that waited for the handler to finish
        // would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    }
}

TEST_F(HttpTest, NoCallbackAfterShutdown) {
    int calls = 0;
    HttpRequest slow;
    slow.url = server.Url("/slow");
    Http::Send(slow, [&](const HttpResponse&) { ++calls; });
    HttpRequest quick;
    quick.url = server.Url("/hello");
    Http::Send(quick, [&](const HttpResponse&) { ++calls; });
    std::this_thread::sleep_for(200ms);  // the quick answer is on its way to the main loop by now

    auto start = std::chrono::steady_clock::now();
    Http::Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);  // does not wait for the slow answer
    // Gives an answer already queued for the main loop ten chances to run its callback; the count
    // must still be 0.
    for (int i = 0; i < 10; ++i) Loop::Frame(1.f / 60);
    EXPECT_EQ(calls, 0);

    // The next request starts the thread again.
    auto res = Exchange(quick);
    EXPECT_EQ(res.status, 201);
}

}  // namespace
