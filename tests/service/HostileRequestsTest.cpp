// Requests an attacker would send, through the server's routes in-process and, for the clients that hold
// connections, over its sockets: each is refused as expected and leaves both players' ledgers as they were.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "service/AccountService.h"
#include "service/server/HttpServer.h"
#include "tests/service/ServiceFixture.h"
#include "tests/service/server/ServedService.h"

namespace service_test {
namespace {

using json = nlohmann::json;
using service::HttpReply;
using service::HttpRequest;

// Breaks out of a quoted SQL text and appends a statement.
constexpr const char* kSql = "x'); DROP TABLE players; -- \" OR 1=1";

// The token goes into the bearer header of the game routes and the session into the envelope of
// /account. Cases mix a real uid with a wrong one of either and leave the other empty.
struct Player {
    std::string uid, token, session;
};

// Two signed-in players, each with one grant paid, face routes that are called directly, with no
// socket between. Requests go through Post, while Read and Ledgers ask the service itself, so a
// wrong answer by a route cannot hide a changed ledger.
class HostileRequests : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        service::HttpLimits limits;
        limits.requestBurst = 1000;  // the table is not about the rate limit
        routes_ = std::make_unique<service::HttpRoutes>(Start(), limits);
        a_ = SignIn("device-a");
        b_ = SignIn("device-b");
        for (const Player& p : {a_, b_})
            ASSERT_EQ(Game(p, "requestStartRed", json::object(), "first-grant").status, 200);  // something to lose
        // A real packet id is kept, so that when A presents it the refusal rests on whose packet
        // it is and not on an id nobody was ever given.
        const json packet = json::parse(Game(b_, "requestNuserGetRed", json::object(), "b-packet").body);
        bPacket_ = packet["data"]["did"];  // B's to double
    }

    HttpReply Post(const std::string& path, const std::string& body, HttpRequest::Headers headers = {}) {
        return routes_->Handle({"POST", path, "127.0.0.1", std::move(headers), body});
    }
    // An empty key leaves the Idempotency-Key header out altogether instead of sending it empty.
    HttpReply Game(const Player& p, const std::string& method, const json& args, const std::string& key = "") {
        HttpRequest::Headers headers{{"Authorization", "Bearer " + p.token}};
        if (!key.empty()) headers.emplace_back("Idempotency-Key", key);
        return Post("/api/" + method, args.dump(), headers);
    }
    // Token and playerid are overwritten here, so an envelope passed in cannot carry values of its
    // own for them; a test that needs a mismatch builds its envelope by hand and calls Post. The
    // uid must be decimal, since std::stoll throws on anything else.
    HttpReply Account(const Player& p, json envelope) {
        envelope["token"] = p.session;
        envelope["playerid"] = std::stoll(p.uid);
        return Post("/account", envelope.dump());
    }
    // Signing in takes three steps: the device login yields the uid and the game token, a ticket
    // for that uid is read from the service, and /account trades the ticket for a session. A
    // second call for the same device replaces the game token, which the test of ended tokens
    // relies on.
    Player SignIn(const std::string& device) {
        const json login = json::parse(Post("/api/login", json{{"deviceId", device}}.dump()).body);
        Player p{login["data"]["uid"], login["data"]["token"], ""};
        const std::string ticket = Read(p.uid, "getAccountTicket").data["ticket"];
        const json account = json::parse(Post("/account", json{{"action", "login"}, {"uid", p.uid}, {"ticket", ticket}}.dump()).body);
        // value() gives an empty text when the answer has no token, where operator[] on a const
        // object must not be used with a missing key. The check below then prints the whole
        // answer.
        p.session = account.value("token", "");
        EXPECT_FALSE(p.session.empty()) << account;
        return p;
    }
    // What the service holds of both players, read past the routes.
    json Ledgers() {
        // The result is keyed by uid and then by method, six answers in all, so one comparison
        // covers both players and a failure shows which of them changed.
        json out;
        for (const Player& p : {a_, b_})
            for (const char* method : {"getGameData", "getUserInfo", "requestGameInfo"})
                out[p.uid][method] = Read(p.uid, method).data;
        return out;
    }

    // Created in SetUp rather than with the fixture, because it needs what Start() returns.
    std::unique_ptr<service::HttpRoutes> routes_;
    Player a_, b_;
    std::string bPacket_;
};

// The refusal's code: a game route's "status", the account service's "ec"; -1 without a JSON object.
int CodeOf(const HttpReply& reply) {
    // With exceptions turned off, a body that is not JSON parses to a discarded value, which is no
    // object and so gives -1 instead of ending the test.
    const json body = json::parse(reply.body, nullptr, false);
    if (!body.is_object()) return -1;
    // "ec" wins when a body has both fields. A code that is missing or not an integer also gives
    // -1, which no case in the table expects.
    const auto code = body.find(body.contains("ec") ? "ec" : "status");
    return code != body.end() && code->is_number_integer() ? code->get<int>() : -1;
}

// Nested(2) gives {"did":[[]]}: the brackets always balance, so the text is valid JSON and only
// its depth is unusual.
std::string Nested(int depth) {
    return R"({"did":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// Every case that sends an idempotency key has one of its own. With a shared key a request could
// be answered from the stored reply to an earlier one and never reach the check it is meant for.
TEST_F(HostileRequests, EachIsRefusedAndChangesNoLedger) {
    namespace st = service::status;
    const std::string forged(64, 'f');
    struct Case {
        const char* what;
        // A function and not a ready reply, because the request must go out inside the loop, after
        // the ledgers were read. The lambdas capture by reference and so may not outlive this
        // test's body.
        std::function<HttpReply()> send;
        // Both numbers are needed: many refusals travel as HTTP 200 with the reason in the body,
        // while 400, 401 and 413 appear alike in the HTTP status and in the body.
        int http;
        int code;  // the game route's status or the account service's ec
    };
    // Sizes matter in the long bodies. The padded upload comes to 20,010 bytes and is turned away
    // for its length with 413, whereas the nested packet id makes 16,008 bytes and the nested
    // envelope 16,034, so both get past that limit and are refused for their content. The tier 1LL
    // << 62 fits a signed 64-bit integer but no 32-bit one.
    const std::vector<Case> cases = {
        {"a forged token", [&] { return Game({a_.uid, forged, ""}, "requestStartRed", json::object(), "k1"); }, 401, 401},
        {"no bearer scheme", [&] { return Post("/api/requestStartRed", "{}", {{"Authorization", a_.token}}); }, 401, 401},
        {"a forged account session", [&] { return Account({a_.uid, "", forged}, {{"action", "withdraw"}, {"requestid", "w1"}, {"type", "cash"}, {"degree", 1}}); }, 200, st::kSignedOut},
        {"a forged login ticket",
         [&] { return Post("/account", json{{"action", "login"}, {"uid", a_.uid}, {"ticket", "9999999999." + forged}}.dump()); }, 200, st::kSignedOut},
        {"A's ticket for B's uid",
         [&] {
             // The ticket is genuine and fetched just before use, so the only thing wrong with the
             // login is the uid it is paired with.
             const std::string ticket = Read(a_.uid, "getAccountTicket").data["ticket"];
             return Post("/account", json{{"action", "login"}, {"uid", b_.uid}, {"ticket", ticket}}.dump());
         }, 200, st::kSignedOut},
        {"negative withdraw tier", [&] { return Game(a_, "withdraw", {{"type", "cash"}, {"degree", -1}}, "w-neg"); }, 200, st::kBadRequest},
        {"huge withdraw tier", [&] { return Game(a_, "withdraw", {{"type", "cash"}, {"degree", 1e300}}, "w-huge"); }, 200, st::kBadRequest},
        {"account withdraw of a huge tier", [&] { return Account(a_, {{"action", "withdraw"}, {"requestid", "w2"}, {"type", "cash"}, {"degree", 1LL << 62}}); }, 200, st::kBadRequest},
        {"negative score", [&] { return Game(a_, "requestUploadScore", {{"score", -5}, {"scoreType", 2}, {"gameTime", 60}, {"step", 10}, {"frequency", 1}}, "s1"); }, 200, st::kBadRequest},
        {"huge score", [&] { return Game(a_, "requestUploadScore", {{"score", 1e18}, {"scoreType", 2}, {"gameTime", 60}, {"step", 10}, {"frequency", 1}}, "s2"); }, 200, st::kBadRequest},
        {"a double of B's packet by A", [&] { return Game(a_, "requestNuserDoubleRed", {{"did", bPacket_}}, "d1"); }, 200, st::kRefused},
        {"SQL in the packet id", [&] { return Game(a_, "requestNuserDoubleRed", {{"did", kSql}}, "d2"); }, 200, st::kRefused},
        {"SQL in the idempotency key", [&] { return Game(a_, "requestCrushRed", {{"isDouble", 1}}, kSql); }, 200, st::kRefused},
        {"SQL in the bearer token", [&] { return Game({a_.uid, kSql, ""}, "requestStartRed", json::object(), "k2"); }, 401, 401},
        {"SQL in the account action", [&] { return Account(a_, {{"action", kSql}}); }, 200, st::kUnknown},
        {"SQL in the account session", [&] { return Account({a_.uid, "", kSql}, {{"action", "getPlayerData"}, {"info", "[]"}}); }, 200, st::kSignedOut},
        {"SQL in the withdraw type", [&] { return Account(a_, {{"action", "withdraw"}, {"requestid", "w3"}, {"type", kSql}, {"degree", 1}}); }, 200, st::kBadRequest},
        {"SQL in the withdrawal's request id", [&] { return Account(a_, {{"action", "withdraw"}, {"requestid", kSql}, {"type", "cash"}, {"degree", 99}}); }, 200, st::kBadRequest},
        {"SQL in the board's name", [&] { return Account(a_, {{"action", "rankGet"}, {"rankName", kSql}}); }, 200, st::kBadRequest},
        {"SQL in a login uid", [&] { return Post("/account", json{{"action", "login"}, {"uid", kSql}, {"ticket", kSql}}.dump()); }, 200, st::kSignedOut},
        {"a body over the limit", [&] { return Game(a_, "requestUploadScore", {{"pad", std::string(20'000, 'x')}}, "s3"); }, 413, 413},
        {"JSON nested 8000 deep", [&] { return Post("/api/requestNuserDoubleRed", Nested(8000), {{"Authorization", "Bearer " + a_.token}, {"Idempotency-Key", "d3"}}); }, 200, st::kBadRequest},
        {"an envelope nested 8000 deep", [&] { return Post("/account", R"({"action":"getPlayerData","info":)" + std::string(8000, '[') + std::string(8000, ']') + "}"); }, 200, st::kSignedOut},
        {"a number past double", [&] { return Post("/api/requestStartRed", R"({"n":1e999})", {{"Authorization", "Bearer " + a_.token}, {"Idempotency-Key", "k3"}}); }, 400, 400},
        {"a body that is not an object", [&] { return Post("/account", "[1,2]"); }, 400, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read anew for each case, so a change made by one case is reported there and not again by
        // all that follow. The checks are EXPECTs for the same reason: the remaining cases still
        // run.
        const json before = Ledgers();
        const HttpReply reply = c.send();
        EXPECT_EQ(reply.status, c.http) << reply.body;
        EXPECT_EQ(CodeOf(reply), c.code) << reply.body;
        EXPECT_EQ(Ledgers(), before);
    }
}

// The player is named falsely in both places a request can do it, the arguments of a game route
// and the envelope of /account. Both requests succeed, but for the player whose token or session
// was sent.
TEST_F(HostileRequests, AnotherPlayersIdInTheRequestActsOnTheSendersOwnLedgerOnly) {
    const json before = Ledgers();
    // The key differs from the "first-grant" of SetUp; with that one A would get the old answer
    // again and the cash compared below would not grow.
    const HttpReply game = Game(a_, "requestStartRed", {{"uid", b_.uid}, {"playerid", b_.uid}}, "start-2");
    ASSERT_EQ(CodeOf(game), 0) << game.body;
    // "info" is itself JSON written out as text inside the envelope, hence the inner dump().
    json envelope{{"action", "updatePlayerData"}, {"info", json{{"nickname", "taken over"}}.dump()}, {"token", a_.session}};
    envelope["playerid"] = std::stoll(b_.uid);  // the envelope's player is not the session's
    ASSERT_EQ(CodeOf(Post("/account", envelope.dump())), 0);

    const json after = Ledgers();
    EXPECT_EQ(after[b_.uid], before[b_.uid]);
    EXPECT_GT(after[a_.uid]["getGameData"]["totalCash"], before[a_.uid]["getGameData"]["totalCash"]);
    EXPECT_EQ(after[a_.uid]["getUserInfo"]["uname"], "taken over") << after[a_.uid]["getUserInfo"];
}

TEST_F(HostileRequests, AReplayedGrantGetsTheFirstAnswerAndPaysOnce) {
    const HttpReply first = Game(a_, "requestStartRed", json::object(), "grant-1");
    ASSERT_EQ(CodeOf(first), 0) << first.body;
    // Taken after the first payment, so the comparison below measures the replays alone.
    const json paid = Ledgers();
    for (int replay = 0; replay < 3; ++replay) EXPECT_EQ(Game(a_, "requestStartRed", json::object(), "grant-1").body, first.body);
    // B's key of the same text is B's own.
    EXPECT_EQ(CodeOf(Game(b_, "requestStartRed", json::object(), "grant-1")), 0);
    const json after = Ledgers();
    EXPECT_EQ(after[a_.uid], paid[a_.uid]);
    // The code 0 above would also come from a replay of A's answer. Only B's changed ledger shows
    // that B's grant was really paid and that keys are kept per player.
    EXPECT_NE(after[b_.uid], paid[b_.uid]);
}

TEST_F(HostileRequests, TokensEndWithTheNextLoginAndSessionsWithTheirDay) {
    // Copied before SignIn replaces a_, to keep the token that the new login is about to end.
    const Player old = a_;
    a_ = SignIn("device-a");
    // The new session is now exactly kSessionMs old, so its refusal below also fixes the boundary:
    // at that age it has already ended.
    now_ += service::AccountService::kSessionMs;
    // Read after the clock has moved, so that values which depend on the time do not count as
    // changes.
    const json before = Ledgers();
    EXPECT_EQ(Game(old, "requestStartRed", json::object(), "late-1").status, 401);
    const json withdraw{{"action", "withdraw"}, {"requestid", "late-2"}, {"type", "cash"}, {"degree", 1}};
    EXPECT_EQ(CodeOf(Account(old, withdraw)), service::status::kSignedOut);
    EXPECT_EQ(CodeOf(Account(a_, withdraw)), service::status::kSignedOut);  // a day old
    EXPECT_EQ(Ledgers(), before);
}

TEST_F(HostileRequests, SqlInATextFieldIsKeptAsText) {
    // These two fields come back from getUserInfo under other names, "uname" and "pic".
    const json info{{"nickname", kSql}, {"avatarurl", kSql}};
    ASSERT_EQ(CodeOf(Account(a_, {{"action", "updatePlayerData"}, {"info", info.dump()}})), 0);
    ASSERT_EQ(CodeOf(Account(a_, {{"action", "bindWxOpenid"}, {"openid", kSql}})), 0);
    const json device = json::parse(Post("/api/login", json{{"deviceId", kSql}}.dump()).body);
    ASSERT_EQ(device["status"], 0);
    EXPECT_EQ(Read(a_.uid, "getUserInfo").data["uname"], kSql);
    EXPECT_EQ(Read(a_.uid, "getUserInfo").data["pic"], kSql);
    // This Login is the fixture's and returns a uid; the free function of the same name further
    // down builds a raw HTTP request.
    EXPECT_EQ(Login(kSql), device["data"]["uid"]);  // the same player again, not every player
    EXPECT_NE(Login(kSql), a_.uid);
}

// A raw connection from a loopback address of its choice, so that clients can come from different addresses.
class LoopbackClient {
public:
    LoopbackClient(int port, const char* from) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &at.sin_addr);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at);
        // From here the same structure describes the server, no longer the client's own end.
        at.sin_port = htons(static_cast<std::uint16_t>(port));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at);
        // Limits the wait in Exchange to 3 s. Drip does not wait at all, as it passes
        // MSG_DONTWAIT.
        const timeval wait{3, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~LoopbackClient() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    // One byte of a request that never ends; false once the server has closed the connection.
    bool Drip() {
        static constexpr char kByte = 'X';
        char c;
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a signal that
        // would end the test program. For recv, 0 means the server closed; -1, usually because
        // nothing is waiting, counts as open, and a reset connection shows when the next send
        // fails. MSG_PEEK leaves what it finds in the queue.
        return ::send(fd_, &kByte, 1, MSG_NOSIGNAL) == 1 && ::recv(fd_, &c, 1, MSG_DONTWAIT | MSG_PEEK) != 0;
    }
    // The first line of the answer to a whole request; empty when none came within 3 s.
    std::string Exchange(const std::string& request) {
        // A send that takes only part of the request counts as failed. The answer is read with one
        // recv of up to 256 bytes, enough for the status line that callers compare.
        if (::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return "";
        std::string answer(256, '\0');
        const ssize_t got = ::recv(fd_, answer.data(), answer.size(), 0);
        answer.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return answer.substr(0, answer.find("\r\n"));
    }

private:
    int fd_;
};

std::string Login(const std::string& device) {
    // The device is inserted without escaping, so it must hold no quotes or backslashes. For
    // "patient" the body is 22 bytes long, which is the Content-Length sent.
    const std::string body = R"({"deviceId":")" + device + R"("})";
    return "POST /api/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(HostileClients, ClientsDrippingRequestsAreDroppedAndNeverHoldMoreThanTheirAddressesShare) {
    using Clock = std::chrono::steady_clock;
    const auto dir = FreshTestDir("bp-hostile-");
    service::HttpLimits limits;
    limits.readTimeoutSec = 4;
    // Twice the share of one address, so the four slow clients that may stay cannot occupy every
    // worker and the login from the second address still finds one.
    limits.workerThreads = 8;
    limits.maxConnectionsPerAddress = 4;
    ServedService served(dir, limits);
    std::vector<std::unique_ptr<LoopbackClient>> slow;
    // Sixteen times the share of four, all from one address.
    for (int i = 0; i < 64; ++i) slow.push_back(std::make_unique<LoopbackClient>(served.port(), "127.0.0.1"));
    const auto start = Clock::now();  // a request's time runs from its first byte
    // A byte every 50 ms from each: every read comes well inside the read timeout, and one is nearly always
    // waiting. Rounds go on until the count settles or a deadline passes, so a slow machine only waits longer.
    const auto dripUntil = [&](int wanted, Clock::time_point deadline) {
        // Starting at -1 makes the first round run even when the wanted count is 0. If the
        // deadline passes first, the last count is returned and the failed check prints it.
        int open = -1;
        while (open != wanted && Clock::now() < deadline) {
            open = 0;
            for (auto& s : slow) open += s->Drip() ? 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return open;
    };
    // The address's share, the rest closed, all well before the first of them has dripped for a read timeout.
    EXPECT_EQ(dripUntil(4, start + std::chrono::seconds(limits.readTimeoutSec - 1)), 4);
    EXPECT_EQ(LoopbackClient(served.port(), "127.0.0.2").Exchange(Login("patient")), "HTTP/1.1 200 OK");
    // No request came whole within the read timeout: every one is dropped.
    EXPECT_EQ(dripUntil(0, start + std::chrono::seconds(3 * limits.readTimeoutSec)), 0);
    // This comes from the slow clients' own address, so it gets an answer only if dropped
    // connections are given back to that address's share.
    EXPECT_EQ(LoopbackClient(served.port(), "127.0.0.1").Exchange(Login("later")), "HTTP/1.1 200 OK");
}

}  // namespace
}  // namespace service_test
