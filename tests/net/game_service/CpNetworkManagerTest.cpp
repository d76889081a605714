// The direct channel against a local server, and the scrambler forms for a peer that uses them.
#include <gtest/gtest.h>

#include <optional>

#include "engine/net/Http.h"
#include "net/game_service/CpNetworkManager.h"
#include "tests/engine/net/LocalServer.h"

namespace game_test {
namespace {

using game::CpNetworkManager;
using json = nlohmann::json;
// Taken from the class, so the expected bytes follow when the addend changes.
constexpr int K = CpNetworkManager::kScrambleAddend;

// The key of a byte is (count + index + addend) % 256. The lengths 255 and 300 push the sum past
// 255, so a missing modulo would show.
TEST(Scrambler, ARequestByteIsXoredWithCountPlusIndexPlusTheAddend) {
    for (std::size_t n : {1u, 255u, 300u}) {
        const std::string text(n, 'a');
        const auto bytes = CpNetworkManager::Encrypt(text, true);
        ASSERT_EQ(bytes.size(), n);
        // First, middle and last byte; for a length of 1 all three are index 0.
        for (std::size_t i : {std::size_t{0}, n / 2, n - 1})
            EXPECT_EQ(bytes[i], static_cast<std::uint8_t>('a' ^ ((n + i + K) % 256))) << n << " " << i;
    }
    const std::string utf8 = R"({"名":"值"})";
    const auto plain = CpNetworkManager::Encrypt(utf8, false);
    EXPECT_EQ(std::string(plain.begin(), plain.end()), utf8);
}

// An answer's key is only index plus addend. The count is not part of it, unlike in a request.
TEST(Scrambler, AnAnswerIsOneByteAnElementLowEightBitsXoredWithIndexPlusTheAddend) {
    const std::string text = R"({"msg":"好"})";
    json list = json::array();
    for (std::size_t j = 0; j < text.size(); ++j) {
        const int b = static_cast<unsigned char>(text[j]) ^ ((j + K) % 256);
        // Every odd element is raised by 256, so the text comes back only if Decrypt keeps just
        // the low eight bits.
        list.push_back(j % 2 ? b + 256 : b);  // 256 + x reads as x
    }
    EXPECT_EQ(CpNetworkManager::Decrypt(list.dump(), true), text);
    EXPECT_EQ(CpNetworkManager::Decrypt("[1,2,3]", true).size(), 3u);
    EXPECT_EQ(CpNetworkManager::Decrypt(text, false), text);
    // An object, an element that is not a number, text that is not JSON and a fraction each give
    // an empty string rather than an exception.
    for (const char* bad : {"{\"a\":1}", "[1,\"x\"]", "not json", "[1.5]"}) EXPECT_EQ(CpNetworkManager::Decrypt(bad, true), "") << bad;
}

class DirectChannel : public ::testing::Test {
protected:
    void SetUp() override {
        // The echo wraps the received body in its answer, so one exchange shows both what the
        // server got and what came back.
        server.server.Post("/api/echo", [this](const httplib::Request& req, httplib::Response& res) {
            body = req.body;
            contentType = req.get_header_value("Content-Type");
            res.set_content(R"({"status":0,"got":)" + req.body + "}", "application/json");
        });
        server.server.Post("/api/array", [](const httplib::Request&, httplib::Response& res) { res.set_content("[1]", "application/json"); });
        server.server.Post("/api/bare", [](const httplib::Request&, httplib::Response& res) { res.set_content("7", "application/json"); });
        // The body is a valid JSON object, so a failure here can only come from the HTTP status.
        server.server.Post("/api/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content(R"({"status":1})", "application/json");
        });
        // The routes are in place before the server starts, and the URL is asked for only once it
        // runs.
        server.Start();
        manager()._serverUrl = server.Url("/api");
    }
    // Runs before the fixture's members are destroyed, so the server and the fields the callbacks
    // write to still exist.
    void TearDown() override { engine::Http::Shutdown(); }
    static CpNetworkManager& manager() { return *CpNetworkManager::Instance(); }

    // Sends and pumps frames until a callback ran or `wait` passed.
    void Exchange(const std::string& api, const json& request, std::chrono::milliseconds wait = std::chrono::seconds(2)) {
        // Results left from an earlier exchange would end the wait below at once.
        answer.reset();
        failure.reset();
        manager().Request(api, request, [this](const json& j) { answer = j; }, [this](const std::string& e) { failure = e; });
        // When neither callback runs, this takes the whole wait, which is why a test that expects
        // silence passes a short one.
        testing_support::PumpUntil([this] { return answer || failure; }, wait);
    }

    testing_support::LocalServer server;
    std::string body, contentType;
    std::optional<json> answer;
    std::optional<std::string> failure;
};

// This json type sorts its members by their bytes, so "n" is sent before "名" although it was added
// after it.
TEST_F(DirectChannel, TheBodyIsThePlainJsonAndAnObjectAnswerReachesTheResponseCallback) {
    Exchange("/echo", {{"名", "值"}, {"n", 3}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(body, R"({"n":3,"名":"值"})");
    EXPECT_EQ(contentType, "application/json;charset=utf-8");
    EXPECT_EQ((*answer)["got"]["n"], 3);
    EXPECT_FALSE(failure);
}

// An HTTP error carries its status line to the fail callback, while a valid answer that is not an
// object, such as [1] or 7, is dropped without calling either.
TEST_F(DirectChannel, AnHttpErrorReachesTheFailCallbackAndANonObjectAnswerNeither) {
    Exchange("/broken", json::object());
    EXPECT_EQ(failure, "HTTP/1.1 500");
    EXPECT_FALSE(answer);
    for (const char* api : {"/array", "/bare"}) {
        Exchange(api, json::object(), std::chrono::milliseconds(300));  // a loopback answer takes a few ms
        EXPECT_FALSE(answer) << api;
        EXPECT_FALSE(failure) << api;
    }
    manager().Request("/echo", json::object(), nullptr, nullptr);  // either callback may be absent
    // No callback can signal the end here, so the wait is for the body. Only the echo route writes
    // it, so it is still empty after the requests above.
    testing_support::PumpUntil([this] { return !body.empty(); }, std::chrono::seconds(2));
    EXPECT_EQ(body, "{}");
}

}  // namespace
}  // namespace game_test
