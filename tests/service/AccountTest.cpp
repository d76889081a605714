// The account service's identity (the host's ticket, the session token) and the figures it counts itself:
// login days per day of the service's zone, videos only from the host's report.
#include <filesystem>

#include "tests/service/AccountFixture.h"

namespace service_test {
namespace {
using nlohmann::json;
namespace status = service::status;

// One real ticket is the source of the refused cases, and each of them changes a single thing. The
// same ticket is accepted afterwards, which shows that the refusals came from the change and that
// failed attempts do not use a ticket up.
TEST_P(AccountTest, ALoginNeedsTheHostsValidTicketForThatPlayer) {
    StartAccounts();
    const std::string other = Login("device-2");
    const std::string ticket = Ticket(uid_);
    ASSERT_FALSE(ticket.empty());
    std::string forged = ticket;
    // Writing a fixed character could leave the ticket as it was when it already ends in that
    // character. A last 0 becomes 1 and anything else becomes 0, so the result differs in each
    // case.
    forged.back() = forged.back() == '0' ? '1' : '0';
    // A ticket is a number, a dot and the signature. Only the number is raised here, and the old
    // signature is kept, so the signature must cover the expiry for this to be refused.
    const std::string laterExpiry = std::to_string(std::stoll(ticket.substr(0, ticket.find('.'))) + 3600) +
                                    ticket.substr(ticket.find('.'));
    struct Case {
        const char* what;
        std::string uid, ticket;
    };
    const Case refused[] = {
        {"no ticket", uid_, ""},
        {"a forged signature", uid_, forged},
        {"a moved expiry", uid_, laterExpiry},
        {"another player's ticket", other, ticket},
        {"no uid", "", ticket},
    };
    for (const Case& c : refused) {
        const json answer = LoginWith(c.uid, c.ticket);
        // The cases share one status, so the answer does not tell which part of the login was
        // wrong.
        EXPECT_EQ(answer["ec"], status::kSignedOut) << c.what;
        EXPECT_FALSE(answer.contains("token")) << c.what;
    }
    const json ok = LoginWith(uid_, ticket);
    ASSERT_EQ(ok["ec"], 0) << ok;
    EXPECT_EQ(ok["playerid"], std::stoll(uid_));
    EXPECT_EQ(ok["token"].get<std::string>().size(), 64u);

    // The test's clock is moved one second past the lifetime, so rounding to whole seconds cannot
    // keep the ticket valid.
    now_ += service::AccountTickets::kLifetimeMs + kSecondMs;
    EXPECT_EQ(LoginWith(uid_, ticket)["ec"], status::kSignedOut) << "an expired ticket";
}

TEST_P(AccountTest, EveryOtherActionNeedsTheSessionToken) {
    StartAccounts();
    const std::string first = OpenSession(uid_);
    EXPECT_EQ(Act(first, "getWithdrawConfig")["ec"], 0);
    // A second login of the same player ends the first session, so the token that worked a line
    // above is among the refused ones below.
    const std::string second = OpenSession(uid_);
    struct Case {
        const char* what;
        std::string token;
    };
    // The unknown token has the 64 characters of a real one, so it is refused for not being known
    // and not for its length.
    const Case refused[] = {
        {"no token", ""}, {"an unknown token", std::string(64, 'a')}, {"a replaced token", first}};
    for (const Case& c : refused) {
        const json answer = Act(c.token, "getWithdrawConfig");
        EXPECT_EQ(answer["ec"], status::kSignedOut) << c.what;
        EXPECT_TRUE(answer["status"].is_string()) << c.what;
    }
    EXPECT_EQ(Act(std::string(64, 'a'), "withdraw", {{"type", "cash"}, {"degree", 1}})["ec"], status::kSignedOut)
        << "the session is checked before the withdrawal's missing key";
    EXPECT_EQ(Act(second, "getWithdrawConfig")["ec"], 0);
    // The clock has stood still since the second login, so this is exactly the session's length.
    // The limit itself already counts as expired.
    now_ += service::AccountService::kSessionMs;
    EXPECT_EQ(Act(second, "getWithdrawConfig")["ec"], status::kSignedOut) << "an expired session";
}

TEST_P(AccountTest, ThePlayerIsTheTokensNeverTheEnvelopes) {
    StartAccounts();
    const std::string rich = Login("device-2");
    // Gives the other player a balance that differs from 0. If the envelope's playerid were used,
    // the answer below would show that money instead of the 0 of the token's owner.
    Read(rich, "testCredit", {{"milli", 5000}});
    const std::string token = OpenSession(uid_);
    const json answer =
        Act(token, "getPlayerData", {{"playerid", std::stoll(rich)}, {"info", R"(["totalcash"])"}});
    EXPECT_EQ(answer["data"]["totalcash"], 0) << answer;
}

// On SQLite the key is a file beside it; on a shared database it is in the database, so a service with a
// data directory of its own (another machine) accepts the ticket too.
TEST_P(AccountTest, TheTicketKeyIsMadeOnceAndKeptOwnerOnlyOrInTheSharedDatabase) {
    // The ticket is made before the second service and before the restart, so both can accept it
    // only by finding the same key again.
    StartAccounts();
    const std::string ticket = Ticket(uid_);
    const auto key = dir_ / "account-ticket.key";
    if (GetParam() == StoreKind::Sqlite) {
        ASSERT_TRUE(std::filesystem::exists(key));
        // The mask keeps the nine read, write and execute bits. Only the owner's read and write
        // may be set, so group and others get nothing.
        EXPECT_EQ(std::filesystem::status(key).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    } else {
        EXPECT_FALSE(std::filesystem::exists(key));
        service::Options o = StoreOptions();
        // The store stays the shared one and only the data directory moves, so a key file beside
        // the first service could not be found from here.
        o.dbPath = (dir_ / "elsewhere" / "service.db").string();
        // Both services must read the same test clock, or the ticket's expiry would be judged
        // against another time.
        o.clockMillis = [this] { return now_.load(); };
        service::GameService elsewhere(std::move(o));
        service::AccountService accounts(elsewhere);
        const nlohmann::json login = accounts.Handle(
            {{"action", "login"}, {"playerid", 0}, {"uid", uid_}, {"ticket", ticket}});
        EXPECT_EQ(login["ec"], 0) << login;
    }
    StartAccounts();  // a restart of the service
    EXPECT_EQ(LoginWith(uid_, ticket)["ec"], 0);
    // Whoever holds a ticket can log in with it, so it must not appear in the log.
    for (const std::string& line : Log()) EXPECT_EQ(line.find(ticket), std::string::npos) << line;
}

TEST_P(AccountTest, LoginDaysAreCountedOncePerDayOfTheServicesZone) {
    StartAccounts();  // the game-service login counted Wednesday
    struct Step {
        std::int64_t at;  // from Wednesday 12:00 Shanghai
        int days, continuous;
    };
    // The steps build on each other and must stay in time order. Wednesday, Thursday and Saturday
    // make three login days, but Friday's gap sets the run back from 2 to 1. Counting in UTC would
    // still give 1 at 00:30 Thursday.
    const Step steps[] = {
        {0, 1, 1},                           // the session's login on the same day
        {11 * kHourMs, 1, 1},                // 23:00 Wednesday
        {12 * kHourMs + 30 * 60'000, 2, 2},  // 00:30 Thursday in Shanghai, still Wednesday in UTC
        {3 * kDayMs, 3, 1},                  // Saturday, after a day without a login
    };
    for (const Step& s : steps) {
        now_ = kWednesdayNoonMs + s.at;
        // Each step opens a new session with a fresh ticket, because the login is what counts the
        // day and the clock may have passed the old ticket's lifetime.
        const json data = PlayerData(OpenSession(uid_));
        EXPECT_EQ(data["loginday"], s.days) << s.at / kHourMs << " h";
        EXPECT_EQ(data["continuousloginday"], s.continuous) << s.at / kHourMs << " h";
    }
}

TEST_P(AccountTest, VideosCountOnlyFromTheHostsReport) {
    StartAccounts();
    const std::string token = OpenSession(uid_);
    // The client tries to set its own count through both upload members, info and rankInfo.
    // Neither may change it, so the count below is still 0.
    Act(token, "updatePlayerData", {{"info", R"({"videonum": 99})"}});
    Act(token, "updatePlayerData", {{"rankInfo", R"({"videonum": 99})"}});
    EXPECT_EQ(PlayerData(token)["videonum"], 0);
    // The key marks one watched video: video-1 sent twice counts 1, and video-2 brings the count
    // to 2. The account service then reads the same 2 that the game service counted.
    EXPECT_EQ(Call(uid_, "reportVideo", {}, "video-1").data["videonum"], 1);
    EXPECT_EQ(Call(uid_, "reportVideo", {}, "video-1").data["videonum"], 1) << "a replayed report";
    EXPECT_EQ(Call(uid_, "reportVideo", {}, "video-2").data["videonum"], 2);
    EXPECT_EQ(Read(uid_, "reportVideo").status, status::kBadRequest) << "a report without a key";
    EXPECT_EQ(PlayerData(token)["videonum"], 2);
}

TEST_P(AccountTest, TheProfileUploadKeepsOnlyNameAndPicture) {
    StartAccounts();
    const std::string token = OpenSession(uid_);
    // The upload succeeds although it carries totalcash. That field is passed over, not refused,
    // so the cash read below is still 0.
    EXPECT_EQ(
        Act(token, "updatePlayerData", {{"info", R"({"nickname": "小明", "totalcash": 100000})"}})["ec"], 0);
    // A name of 65 characters is turned down as a whole, and the name stored before it stays.
    EXPECT_EQ(
        Act(token, "updatePlayerData", {{"info", json{{"nickname", std::string(65, 'x')}}.dump()}})["ec"],
        status::kBadRequest);
    const json data = Act(token, "getPlayerData", {{"info", R"(["nickname","totalcash"])"}})["data"];
    // Comparing the whole object also shows that only the two requested fields are answered.
    EXPECT_EQ(data, (json{{"nickname", "小明"}, {"totalcash", 0}}));
    EXPECT_EQ(Read(uid_, "getUserInfo").data["uname"], "小明");
}

TEST_P(AccountTest, TestHooksAnswerOnlyAServiceStartedForTests) {
    // Started without the flag that StartAccounts passes as true, which is what makes the hooks
    // answer elsewhere. The hooks get both count and milli, so a missing argument cannot be the
    // cause, and they answer like a method that does not exist.
    Start();
    const std::string uid = Login("device-1");
    for (const char* hook : {"testAddVideos", "testAddLoginDays", "testCredit"})
        EXPECT_EQ(Read(uid, hook, {{"count", 1}, {"milli", 1}}).status, status::kUnknown) << hook;
}

// Runs each TEST_P above once per store. The empty first argument leaves the test names without a
// prefix.
INSTANTIATE_TEST_SUITE_P(, AccountTest, OnEachStore(), StoreName);

}  // namespace
}  // namespace service_test
