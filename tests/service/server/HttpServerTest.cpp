/*
 * Drives the HTTP server through a real port and checks what a client sees: tokens, status codes,
 * rate limits, timeouts, pipelined requests and replayed keys. Most tests go through an HTTP
 * client library; two write raw bytes to a socket, because they need a request cut short or two
 * requests in one send. Each server test has a directory of its own for the store, which a second
 * server can open to stand for another process. The last test asks the avatar listener for
 * pictures and needs no store.
 */
#include <gtest/gtest.h>

#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "service/server/AvatarServer.h"
#include "tests/service/server/ServedService.h"

namespace {
using nlohmann::json;
using service_test::ServedService;

// SetUp only prepares the directory. Each test calls Serve() itself, so that it can choose the
// limits, and must do so before any other helper: until then there is neither a server nor a
// client.
class HttpServerTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = service_test::FreshTestDir("bp-http-"); }
    void TearDown() override {
        // The server goes before the directory that holds its store.
        served_.reset();
        std::filesystem::remove_all(dir_);
    }

    void Serve(service::HttpLimits limits = {}) {
        served_ = std::make_unique<ServedService>(dir_, limits);
        client_ = std::make_unique<httplib::Client>("127.0.0.1", served_->port());
    }

    // The HTTP status and the body as JSON (null when it is not JSON).
    std::pair<int, json> Post(const std::string& path, const std::string& body, const httplib::Headers& headers = {}) {
        auto res = client_->Post(path.c_str(), headers, body, "application/json");
        // No answer at all becomes status 0, which no expected status equals, so a broken
        // connection fails the caller's check.
        if (!res) return {0, nullptr};
        return {res->status, json::parse(res->body, nullptr, false)};
    }
    // A plain socket to the server, for exchanges the client library would not make.
    int Connect() const {
        // The caller owns the descriptor until it hands it to ReadUntilClosed, which closes it.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(served_->port()));
        // An ASSERT would need a function returning void, so a failed connection is only recorded
        // here and the test goes on.
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        return fd;
    }
    // Everything the server says until it closes the connection (or is silent for 5 s); `got` the last recv.
    static std::string ReadUntilClosed(int fd, ssize_t& got) {
        std::string said;
        pollfd p{fd, POLLIN, 0};
        char buffer[512];
        // Ends as 0 only if the server closed the connection in order. It stays -1 if nothing ever
        // came, and keeps the last positive count if the server spoke and then fell silent, so
        // callers check for 0 to tell a close from a timeout. The 5 s count anew for each wait.
        got = -1;
        while (::poll(&p, 1, 5000) == 1 && (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) said.append(buffer, got);
        ::close(fd);
        return said;
    }
    std::string Login(const std::string& device) {
        auto [status, body] = Post("/api/login", json{{"deviceId", device}}.dump());
        EXPECT_EQ(status, 200);
        return body["data"]["token"].get<std::string>();
    }
    // An empty key sends no Idempotency-Key header at all, rather than an empty one.
    static httplib::Headers As(const std::string& token, const std::string& key = "") {
        httplib::Headers h{{"Authorization", "Bearer " + token}};
        if (!key.empty()) h.emplace("Idempotency-Key", key);
        return h;
    }

    std::filesystem::path dir_;
    std::unique_ptr<ServedService> served_;
    std::unique_ptr<httplib::Client> client_;
};

// One device logs in twice: the first token must work up to the second login and be refused after
// it, while the second is accepted.
TEST_F(HttpServerTest, ALoginTokenOpensRequestsUntilTheNextLoginReplacesItAndIsNeverLogged) {
    Serve();
    const std::string first = Login("device-a");
    EXPECT_EQ(first.size(), 64u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);

    auto [status, body] = Post("/api/requestGameInfo", "{}", As(first));
    EXPECT_EQ(status, 200);
    EXPECT_EQ(body["status"], 0);
    EXPECT_TRUE(body["data"].contains("jishutixian_config")) << body.dump();

    const std::string second = Login("device-a");
    EXPECT_NE(second, first);
    EXPECT_EQ(Post("/api/requestGameInfo", "{}", As(first)).first, 401);
    EXPECT_EQ(Post("/api/requestGameInfo", "{}", As(second)).first, 200);

    const auto log = served_->Log();
    // Two logins and three game requests have been made by now. The lower bound keeps the loop
    // below from passing on an empty log.
    EXPECT_GE(log.size(), 5u);  // one line per request at least
    for (const auto& line : log) {
        EXPECT_EQ(line.find(first), std::string::npos) << line;
        EXPECT_EQ(line.find(second), std::string::npos) << line;
    }
}

// Tokens live in the store: a server on the same store, as another process would be, accepts them, and a
// login on either replaces the last one on both.
TEST_F(HttpServerTest, AnyServerOnTheStoreAcceptsATokenUntilTheNextLoginOnAnyOfThem) {
    Serve();
    ServedService other(dir_);
    httplib::Client otherClient("127.0.0.1", other.port());
    auto status = [](httplib::Client& client, const std::string& token) {
        auto res = client.Post("/api/requestGameInfo", As(token), "{}", "application/json");
        return res ? res->status : 0;
    };
    const std::string first = Login("device-g");
    EXPECT_EQ(status(otherClient, first), 200);
    auto relogin = otherClient.Post("/api/login", json{{"deviceId", "device-g"}}.dump(), "application/json");
    ASSERT_TRUE(relogin);
    const std::string second = json::parse(relogin->body)["data"]["token"].get<std::string>();
    // This server took no part in the second login, so it can refuse the old token only by what
    // the store says, not by anything it remembers from issuing it.
    EXPECT_EQ(status(*client_, first), 401);
    EXPECT_EQ(status(otherClient, first), 401);
    EXPECT_EQ(status(*client_, second), 200);
}

TEST_F(HttpServerTest, ExchangesThatNeverReachTheServiceGetTheirHttpStatus) {
    Serve();
    const std::string token = Login("device-b");
    // 64 hexadecimal digits, the form of a real token, so it is refused for being unknown and not
    // for its shape.
    const std::string forged = std::string(63, '0') + "1";
    struct Case {
        const char* what;
        std::string path, body;
        httplib::Headers headers;
        int status;
    };
    // Apart from the token cases and the logins, each request carries a valid token, so its status
    // comes from the fault named. The forged token on a grant shows that the token is judged
    // before the missing key: the answer is 401 whatever else the request lacks.
    const std::vector<Case> cases = {
        {"no token", "/api/requestGameInfo", "{}", {}, 401},
        {"forged token", "/api/requestGameInfo", "{}", As(forged), 401},
        {"forged token on a grant without its key", "/api/requestStartRed", "{}", As(forged), 401},
        {"token without the scheme", "/api/requestGameInfo", "{}", {{"Authorization", token}}, 401},
        {"body above the cap", "/api/requestGameInfo", json{{"pad", std::string(20000, 'x')}}.dump(), As(token), 413},
        {"malformed JSON", "/api/requestGameInfo", "{\"score\":", As(token), 400},
        {"array body", "/api/requestGameInfo", "[1,2]", As(token), 400},
        {"unknown method", "/api/requestTreasure", "{}", As(token), 404},
        {"path outside the api", "/login", "{}", As(token), 404},
        {"login without a device", "/api/login", "{}", {}, 400},
        {"login with a numeric device", "/api/login", R"({"deviceId":7})", {}, 400},
    };
    for (const auto& c : cases) {
        auto [status, body] = Post(c.path, c.body, c.headers);
        EXPECT_EQ(status, c.status) << c.what;
        // Errors too carry a JSON object with a text in msg, so a client can read every answer
        // here the same way.
        EXPECT_TRUE(body.is_object() && body["msg"].is_string()) << c.what << ": " << body.dump();
    }
}

TEST_F(HttpServerTest, EachTokenHasItsOwnBucketOfRequests) {
    service::HttpLimits limits;
    // At this rate one request is earned back in 1000 seconds.
    limits.requestsPerSecond = 0.001;  // nothing earned back within the test
    limits.requestBurst = 3;
    Serve(limits);
    // The logins do not count against the tokens they give: all three requests of the burst are
    // still there afterwards.
    const std::string spender = Login("device-c"), other = Login("device-d");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Post("/api/getGameData", "{}", As(spender)).first, 200) << i;
    EXPECT_EQ(Post("/api/getGameData", "{}", As(spender)).first, 429);
    // Sent while the first token is refused, from the same address, so the limit follows the token
    // and not the client.
    EXPECT_EQ(Post("/api/getGameData", "{}", As(other)).first, 200);
}

TEST_F(HttpServerTest, AClientThatStopsHalfwayIsAnsweredAfterTheReadTimeoutAndDroppedAfterTheKeepAliveOne) {
    service::HttpLimits limits;
    limits.readTimeoutSec = 1;
    limits.keepAliveTimeoutSec = 1;
    Serve(limits);
    const int fd = Connect();
    // The blank line that ends the headers is missing, so the server must go on waiting for the
    // rest until its read timeout.
    const std::string head = "POST /api/login HTTP/1.1\r\nHost: 127.0.0.1\r\n";  // and nothing more
    ASSERT_EQ(::send(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));

    const auto start = std::chrono::steady_clock::now();
    ssize_t got = 0;
    const std::string said = ReadUntilClosed(fd, got);
    EXPECT_TRUE(said.starts_with("HTTP/1.1 400")) << said;
    EXPECT_EQ(got, 0) << said;
    // The two timeouts of 1 s add up to about 2 s. The bound of 3 s leaves some room and stays
    // below the 5 s after which the reader would give up by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << said;
}

// The server reads ahead of the request it is parsing: what it took of the next request must still be
// answered.
TEST_F(HttpServerTest, RequestsSentTogetherOnOneConnectionAreEachAnswered) {
    Serve();
    const int fd = Connect();
    const auto login = [](const std::string& device, const char* connection) {
        const std::string body = json{{"deviceId", device}}.dump();
        // The length in bytes is what tells the server where the first body ends and the next
        // request begins.
        return "POST /api/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nConnection: " +
               std::string(connection) + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    // The first request keeps the connection open for the second; the second asks to close it, so
    // that the reader ends on the server's close instead of waiting for silence.
    const std::string both = login("device-p1", "keep-alive") + login("device-p2", "close");
    ASSERT_EQ(::send(fd, both.data(), both.size(), 0), static_cast<ssize_t>(both.size()));
    ssize_t got = 0;
    const std::string said = ReadUntilClosed(fd, got);
    const auto first = said.find("HTTP/1.1 200");
    ASSERT_NE(first, std::string::npos) << said;
    // Searching from one past the first status line finds only a second answer.
    EXPECT_NE(said.find("HTTP/1.1 200", first + 1), std::string::npos) << said;
    EXPECT_EQ(got, 0) << said;
}

TEST_F(HttpServerTest, AReplayedIdempotencyKeyGetsTheFirstAnswerAndPaysOnce) {
    Serve();
    const std::string token = Login("device-e");
    auto [firstStatus, first] = Post("/api/requestStartRed", "{}", As(token, "grant-1"));
    ASSERT_EQ(firstStatus, 200);
    ASSERT_EQ(first["status"], 0) << first.dump();
    const double paid = first["data"]["reward_money"].get<double>();
    // With a grant of 0, the balance checks below could not tell one payment from two.
    ASSERT_GT(paid, 0);

    EXPECT_EQ(Post("/api/requestStartRed", "{}", As(token, "grant-1")).second, first);
    // The player is new, so the balance is the sum of its grants: equal to one grant, it shows
    // that the replay added nothing.
    EXPECT_DOUBLE_EQ(Post("/api/getGameData", "{}", As(token)).second["data"]["totalCash"].get<double>(), paid);

    auto [status, fresh] = Post("/api/requestStartRed", "{}", As(token, "grant-2"));
    EXPECT_EQ(fresh["status"], 0) << fresh.dump();
    // A new key is a new grant, so the equality above came from the repeated key and not from a
    // player who can no longer be paid.
    EXPECT_GT(Post("/api/getGameData", "{}", As(token)).second["data"]["totalCash"].get<double>(), paid);
}

}  // namespace

// The account service on the same port: the envelope in, the envelope out, its session opened with the
// ticket the host fetched through the game routes, and the body cap and rate limit of those routes.
TEST_F(HttpServerTest, TheAccountRouteAnswersEnvelopesWithTheGameRoutesLimits) {
    service::HttpLimits limits;
    limits.requestsPerSecond = 0.001;
    limits.requestBurst = 4;
    Serve(limits);
    const std::string bearer = Login("device-f");
    // The ticket comes with the uid it was issued for, and the account login sends both back.
    const json ticket = Post("/api/getAccountTicket", "{}", As(bearer)).second["data"];
    auto [status, login] = Post("/account", json{{"action", "login"},
                                                 {"playerid", 0},
                                                 {"packagename", "p"},
                                                 {"version", 1},
                                                 {"channel", "c"},
                                                 {"uid", ticket["uid"]},
                                                 {"ticket", ticket["ticket"]}}
                                                .dump());
    ASSERT_EQ(status, 200);
    ASSERT_EQ(login["ec"], 0) << login;
    // The account service gives as a number the same id that the game routes give as text.
    EXPECT_EQ(std::to_string(login["playerid"].get<long long>()), ticket["uid"]);
    const json config =
        Post("/account", json{{"action", "getWithdrawConfig"}, {"token", login["token"]}}.dump()).second;
    EXPECT_EQ(config["ec"], 0);
    EXPECT_TRUE(config["withdrawConfig"].is_object()) << config;
    // A missing session is told by ec inside the envelope, whereas the cap, a malformed body and
    // the rate limit below show as HTTP statuses.
    EXPECT_EQ(Post("/account", json{{"action", "getWithdrawConfig"}}.dump()).second["ec"],
              service::status::kSignedOut);
    EXPECT_EQ(Post("/account", json{{"pad", std::string(20000, 'x')}}.dump()).first, 413);
    EXPECT_EQ(Post("/account", "[]").first, 400);
    // This has to be the last request: with almost nothing earned back, the bucket stays empty for
    // the rest of the test.
    EXPECT_EQ(Post("/account", "{}").first, 429) << "the fifth request of a burst of four";
    for (const std::string& line : served_->Log())
        EXPECT_EQ(line.find(login["token"].get<std::string>()), std::string::npos) << line;
}
namespace {

TEST(Avatars, EachPlayerHasAPictureOfItsOwnOnTheServerAndOnTheLoopbackListener) {
    service::AvatarServer loopback;
    const std::string base = loopback.Start();
    ASSERT_EQ(base.rfind("http://127.0.0.1:", 0), 0u) << base;
    const std::string hostPort = base.substr(7, base.find('/', 7) - 7);
    httplib::Client client("127.0.0.1", std::stoi(hostPort.substr(hostPort.find(':') + 1)));
    auto get = [&client](const std::string& path) {
        auto res = client.Get(path.c_str());
        return res ? std::make_pair(res->status, res->body) : std::make_pair(0, std::string());
    };
    const auto [status, seven] = get("/avatar/7.png");
    EXPECT_EQ(status, 200);
    // The 8 bytes every PNG file begins with.
    EXPECT_EQ(seven.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(get("/avatar/7.png").second, seven) << "the same player, the same picture";
    EXPECT_NE(get("/avatar/8.png").second, seven);
    // An id that is not a number has no picture.
    EXPECT_EQ(get("/avatar/x.png").first, 404);
}

}  // namespace
