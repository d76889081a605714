// Scores: uploads checked for plausibility, weekly boards that roll over at local Monday 00:00, and the
// score targets an uploaded game reached.
#include "service/GameService.h"
#include "tests/service/ServiceFixture.h"

namespace service_test {
namespace {
using nlohmann::json;
namespace status = service::status;

// The limits are small enough to work out by hand. Targets are listed with sort 2 before sort 1,
// and the tests expect that order back. Amounts are in thousandths: 5000 milli is read back as
// money 5.0.
const std::string kEconomy = R"({
  "plausibility": {"maxScore": 100000, "maxPointsPerStep": 100, "maxPointsPerSecond": 50},
  "boards": {"size": 3, "rewards": [{"minRank": 1, "maxRank": 1, "milli": 5000}, {"minRank": 2, "maxRank": 3, "milli": 2000}]},
  "scoreTargets": [{"sort": 2, "score": 500, "maxMilli": 1000, "withdrawId": "w500"},
                   {"sort": 1, "score": 200, "maxMilli": 300, "withdrawId": "w200"}]
})";

json Game(int score, int gameTime, int step, int frequency, int scoreType = 2) {
    return {{"score", score},
            {"scoreType", scoreType},
            {"gameTime", gameTime},
            {"step", step},
            {"frequency", frequency}};
}

class ScoreTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check Start
        // would run for a test already skipped.
        if (IsSkipped()) return;
        Start(kEconomy);
    }
    // A plausible game of this score.
    service::Answer Upload(const std::string& uid, int score) {
        // One point per second and per step, with no clears, stays far below the limits of 50 and
        // 100, so any score from 1 to 100,000 passes.
        return Call(uid, "requestUploadScore", Game(score, score, score, 0));
    }
};

TEST_P(ScoreTest, AnImplausibleScoreIsRefusedLoggedAndNotRanked) {
    const std::string uid = Login("d");
    struct Case {
        json game;
        const char* why;
    };
    // Each game breaks one rule and keeps the others. Ten moves make at most 10 * 100 = 1000
    // points, one less than 1001; 19 seconds make at most 19 * 50 = 950, less than 1000; 11 clears
    // exceed 10 moves; and 100,001 is one above maxScore.
    const Case cases[] = {
        {Game(1001, 100, 10, 0), "more points than 10 moves can make"},
        {Game(1000, 19, 100, 0), "more points than 19 seconds can make"},
        {Game(100, 100, 10, 11), "more clears than moves"},
        {Game(100'001, 100'000, 100'000, 0), "above the highest score there can be"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call(uid, "requestUploadScore", c.game).status, status::kRefused) << c.why;
        ASSERT_FALSE(Log().empty());
        EXPECT_NE(Log().back().find("implausible score"), std::string::npos) << c.why;
    }
    EXPECT_TRUE(Read(uid, "requestRankData").data["week_raning_list"].empty());

    // Every limit is met exactly, 20 * 50 = 10 * 100 = 1000 points and 10 clears in 10 moves, so
    // the limits themselves are still allowed.
    const service::Answer ok = Call(uid, "requestUploadScore", Game(1000, 20, 10, 10, 1));
    EXPECT_EQ(ok.status, status::kDone) << ok.msg;
    EXPECT_EQ(ok.data["game_type"], 1);
    EXPECT_EQ(Read(uid, "requestGameInfo").data["highest_score"], 1000);
}

TEST_P(ScoreTest, AMalformedUploadIsABadRequest) {
    const std::string uid = Login("d");
    // One defect each: a text for a number, a missing step, a zero score, an unknown scoreType, a
    // negative time, a fraction, and a list in place of an object. These must give kBadRequest,
    // not the kRefused of a well-formed but implausible game.
    const json cases[] = {
        {{"score", "100"}, {"scoreType", 2}, {"gameTime", 60}, {"step", 10}, {"frequency", 0}},
        {{"score", 100}, {"scoreType", 2}, {"gameTime", 60}, {"frequency", 0}},
        {{"score", 0}, {"scoreType", 2}, {"gameTime", 60}, {"step", 10}, {"frequency", 0}},
        {{"score", 100}, {"scoreType", 3}, {"gameTime", 60}, {"step", 10}, {"frequency", 0}},
        {{"score", 100}, {"scoreType", 2}, {"gameTime", -1}, {"step", 10}, {"frequency", 0}},
        {{"score", 100.5}, {"scoreType", 2}, {"gameTime", 60}, {"step", 10}, {"frequency", 0}},
        json::array({100, 2, 60, 10, 0}),
    };
    for (const json& args : cases) {
        const service::Answer a = Call(uid, "requestUploadScore", args);
        EXPECT_EQ(a.status, status::kBadRequest) << args;
        EXPECT_FALSE(a.msg.empty()) << args;
    }
}

TEST_P(ScoreTest, TheWeekBoardRanksBestScoresAndRollsOverAtLocalMonday) {
    const std::string a = Login("a"), b = Login("b"), c = Login("c"), d = Login("d");
    // Sunday 23:59 in Shanghai.
    now_ = kWednesdayNoonMs + 4 * kDayMs + 11 * kHourMs + 59 * 60 * kSecondMs;
    Upload(a, 300);
    Upload(b, 900);
    Upload(c, 500);
    Upload(a, 200);  // below a's best: changes nothing
    Upload(d, 100);  // off a board of three
    json rank = Read(a, "requestRankData").data;
    std::vector<std::pair<std::string, int>> rows;
    for (const json& row : rank["week_raning_list"]) rows.emplace_back(row["uid"], row["sort"]);
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, int>>{{b, 1}, {c, 2}, {a, 3}}));
    EXPECT_EQ(rank["lsat_score"], 300);
    EXPECT_EQ(rank["user_max_score"], 300);
    EXPECT_EQ(rank["last_week_reward"], json::array());
    // Despite its name the field is a moment, not a duration: the coming Monday 00:00 in seconds
    // since the epoch, here one minute ahead.
    EXPECT_EQ(rank["week_surplus_time"], (now_ + 60 * kSecondMs) / 1000);

    now_ += 60 * kSecondMs;  // Monday 00:00 there
    rank = Read(a, "requestRankData").data;
    EXPECT_TRUE(rank["week_raning_list"].empty());
    EXPECT_EQ(rank["user_max_score"], 0);
    EXPECT_EQ(rank["week_surplus_time"], (now_ + 7 * kDayMs) / 1000);
    const json& last = rank["last_week_ranking_list"];
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(
        last[0],
        (json{
            {"uid", b}, {"uname", "玩家" + b}, {"pic", ""}, {"sort", 1}, {"score", 900}, {"money", 5.0}}));
    // Rank 3 falls in the band of ranks 2 to 3, which pays 2000 milli.
    EXPECT_EQ(last[2]["money"], 2.0);
    EXPECT_EQ(rank["last_week_reward"],
              (json{{"money", 2.0}, {"sort", 3}, {"ext_time", rank["week_surplus_time"]}}));
    // The fourth of four players gets an empty list here, where a ranked player gets an object.
    EXPECT_EQ(Read(d, "requestRankData").data["last_week_reward"], json::array()) << "unranked";
    EXPECT_EQ(Read(a, "requestGameInfo").data["history_highest_score"], 300) << "the best outlives the week";
    EXPECT_EQ(rank["ganfen_raning_list"][0]["uid"], b);
}

TEST_P(ScoreTest, AWeekAcrossNewYearIsOneBoard) {
    const std::string a = Login("a"), b = Login("b");
    // The week starts in one year and ends in the next, so a board keyed by calendar year would
    // split it and show only one of the two uploads.
    now_ = kWednesdayNoonMs + 5 * kDayMs;  // Monday 2026-12-28
    Upload(a, 300);
    now_ += 4 * kDayMs;  // Friday 2027-01-01, still the same ISO week
    Upload(b, 400);
    EXPECT_EQ(Read(a, "requestRankData").data["week_raning_list"].size(), 2u);
    now_ += 3 * kDayMs;  // Monday 2027-01-04
    EXPECT_EQ(Read(a, "requestRankData").data["last_week_ranking_list"].size(), 2u);
}

TEST_P(ScoreTest, AScoreTargetIsReachedOnlyByAnUploadedGame) {
    const std::string uid = Login("d");
    // Yields pairs of sort and is_reach in the order of the configuration, hence 2 before 1.
    auto reached = [&] {
        std::vector<std::pair<int, int>> out;
        const json info = Read(uid, "requestGameInfo").data;
        for (const json& t : info["jishutixian_config"]) out.emplace_back(t["sort"], t["is_reach"]);
        return out;
    };
    EXPECT_EQ(reached(), (std::vector<std::pair<int, int>>{{2, 0}, {1, 0}}));
    Upload(uid, 199);
    EXPECT_EQ(reached(), (std::vector<std::pair<int, int>>{{2, 0}, {1, 0}}));
    // 600 points would reach both targets, but one move makes at most 100 and one second at most
    // 50.
    EXPECT_EQ(Call(uid, "requestUploadScore", Game(600, 1, 1, 0)).status, status::kRefused);
    EXPECT_EQ(reached(), (std::vector<std::pair<int, int>>{{2, 0}, {1, 0}}))
        << "an implausible game reaches nothing";
    // Exactly the target's score is enough, while 199 above was not.
    Upload(uid, 200);
    EXPECT_EQ(reached(), (std::vector<std::pair<int, int>>{{2, 0}, {1, 1}}));
    Upload(uid, 500);
    EXPECT_EQ(reached(), (std::vector<std::pair<int, int>>{{2, 1}, {1, 1}}));
}

TEST_P(ScoreTest, PlayersWithoutAPictureOfTheirOwnGetTheirGeneratedAvatarsAddress) {
    const std::string a = Login("a");
    Upload(a, 300);
    EXPECT_EQ(Read(a, "requestRankData").data["week_raning_list"][0]["pic"], "") << "no avatars served";
    avatarBase_ = "http://avatars.test/avatar/";
    // The new avatar base is used from this second Start on. The score uploaded before it must
    // still be on the board, as nothing is uploaded again.
    Start(kEconomy);
    const std::string own = avatarBase_ + a + ".png";
    EXPECT_EQ(Read(a, "requestRankData").data["week_raning_list"][0]["pic"], own);
    EXPECT_EQ(Read(a, "requestRankData").data["ganfen_raning_list"][0]["pic"], own);
    EXPECT_EQ(Read(a, "getUserInfo").data["pic"], own);
}

// Runs every TEST_P above once for each store; the suite needs no prefix, so the first argument is
// empty.
INSTANTIATE_TEST_SUITE_P(, ScoreTest, OnEachStore(), StoreName);

}  // namespace
}  // namespace service_test
