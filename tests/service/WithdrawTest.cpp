// Withdrawals through the account service: each rule refuses with its code, a replay pays once, score
// targets and last week's rank reward pay once, and the balance is the game service's.
#include "tests/service/AccountFixture.h"

namespace service_test {
namespace {
using nlohmann::json;
namespace status = service::status;

// One tier per rule, each failing that rule alone for a new player with 1 yuan and one login day.
const std::string kEconomy = R"({
  "startRed": {"minMilli": 200, "maxMilli": 200, "dailyLimit": 3, "cooldownSeconds": 0},
  "withdrawTiers": [
    {"id": "1", "cashMilli": 100, "maxCount": 0, "maxTotalMilli": 1000},
    {"id": "2", "cashMilli": 100, "loginDays": 3, "maxCount": 1, "maxTotalMilli": 1000},
    {"id": "3", "cashMilli": 100, "videos": 2, "maxCount": 1, "maxTotalMilli": 1000},
    {"id": "4", "cashMilli": 100, "level": 1, "maxCount": 1, "maxTotalMilli": 1000},
    {"id": "5", "cashMilli": 5000, "maxCount": 1, "maxTotalMilli": 5000},
    {"id": "6", "cashMilli": 300, "maxCount": 5, "maxTotalMilli": 500},
    {"id": "7", "cashMilli": 100, "maxCount": 2, "maxTotalMilli": 1000}
  ],
  "scoreTargets": [{"sort": 1, "score": 1000, "maxMilli": 300, "withdrawId": "score_1000"}]
})";

// Every test starts from the economy above with one player, uid_, holding 1 yuan, and a session of
// the account service, token_. Three units meet here: the economy and testCredit count thousandths
// of a yuan, the account service answers in hundredths, and Balance() gives yuan. The opening 1000
// milli therefore reads 100 in totalcash and 1.0 in Balance().
class WithdrawTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one must stop by
        // itself before it starts anything on a store that is not there.
        if (IsSkipped()) return;
        StartAccounts(kEconomy);
        Read(uid_, "testCredit", {{"milli", 1000}});
        token_ = OpenSession(uid_);
    }
    // The degree is JSON because tiers are named both by number (7) and by text ("score_1000").
    // The key travels as requestid, and repeating one asks for the earlier answer, so a test that
    // wants a new decision must pass a new key.
    json Withdraw(const json& degree, const std::string& key, const char* type = "cash") {
        return Act(token_, "withdraw",
                   {{"openid", ""}, {"degree", degree}, {"type", type}, {"requestid", key}});
    }
    int Records() { return static_cast<int>(Act(token_, "withdrawRecord")["data"].size()); }

    std::string token_;
};

// Each tier is tried twice, before and after the one hook that meets its rule, so the refusal is
// shown to come from that rule and no other. The cases share one player and run in order; the sums
// at the end depend on all of them.
TEST_P(WithdrawTest, EachRuleRefusesWithItsCodeAndPaysNothing) {
    struct Case {
        int tier;
        int code;
        const char* hook;  // the setup that meets the rule, or null
        json hookArgs;
    };
    // Tier 1 has no hook because a maxCount of 0 cannot be met. Tier 2 needs three login days: the
    // first plus two added. Tier 5 comes after three payouts of 100 milli, so 700 are left and the
    // 4900 credited make 5600, enough for its 5000.
    const Case cases[] = {
        {1, -1, nullptr, {}},
        {2, -2, "testAddLoginDays", {{"count", 2}}},
        {3, -3, "testAddVideos", {{"count", 2}}},
        {4,
         -4,
         "requestUploadScore",
         {{"score", 1000}, {"scoreType", 1}, {"gameTime", 60}, {"step", 10}, {"frequency", 3}}},
        {5, -5, "testCredit", {{"milli", 4900}}},
    };
    int key = 0;
    for (const Case& c : cases) {
        const json refused = Withdraw(c.tier, "k" + std::to_string(++key));
        // The whole answer is compared, so a refusal that also carried totals would fail here.
        EXPECT_EQ(refused, (json{{"ec", status::kRefused}, {"status", c.code}})) << "tier " << c.tier;
        if (!c.hook) continue;
        ASSERT_EQ(Call(uid_, c.hook, c.hookArgs).status, status::kDone) << c.hook;
        const json paid = Withdraw(c.tier, "k" + std::to_string(++key));
        EXPECT_EQ(paid["ec"], 0) << "tier " << c.tier << " after " << c.hook << ": " << paid;
    }
    // The total of a tier: 0.3 + 0.3 would pass 0.5.
    EXPECT_EQ(Withdraw(6, "t1")["ec"], 0);
    // The first payout leaves exactly 300 milli and uses one of five counts, so neither the
    // balance nor the count stands in the way: only 300 + 300 = 600 against the total of 500 does.
    EXPECT_EQ(Withdraw(6, "t2"), (json{{"ec", status::kRefused}, {"status", -6}}));
    // Tiers 2 to 6 paid once each; refused attempts leave no record.
    EXPECT_EQ(Records(), 5);
    // 1 + 4.9 yuan in; 0.1 × 3, 5 and 0.3 out.
    EXPECT_EQ(PlayerData(token_)["totalcash"], 30);
}

TEST_P(WithdrawTest, AReplayedWithdrawalReturnsTheFirstAnswerAndPaysOnce) {
    const json first = Withdraw(7, "same");
    ASSERT_EQ(first["ec"], 0) << first;
    // 1000 milli less tier 7's 100 leaves 900, which is 90 hundredths, with 10 paid out so far.
    EXPECT_EQ(first["totalcash"], 90);
    EXPECT_EQ(first["totalpay"], 10);
    EXPECT_EQ(Withdraw(7, "same"), first);
    EXPECT_EQ(Records(), 1);
    EXPECT_EQ(Act(token_, "withdraw", {{"degree", 7}, {"type", "cash"}})["ec"], status::kBadRequest)
        << "a withdrawal without a key";
    // The host's page withdraws through the game service on the same ledger and the same kept answers.
    EXPECT_EQ(Call(uid_, "withdraw", {{"degree", 7}, {"type", "cash"}}, "same").data,
              Call(uid_, "withdraw", {}, "same").data);
    // Tier 7 allows two withdrawals. Had any replay of "same" been paid, this one would be the
    // third and be refused. It also shows that the game service takes the tier's number as text.
    EXPECT_EQ(Call(uid_, "withdraw", {{"degree", "7"}, {"type", "cash"}}, "host").status, status::kDone);
    EXPECT_EQ(Records(), 2);
    EXPECT_NEAR(Balance(uid_), 0.8, 1e-9);
}

// The start grant has equal minimum and maximum, so it is exactly 200 milli: 1000 + 200 reads 120.
// Tier 6 then takes 300 and leaves 900, or 0.9 yuan.
TEST_P(WithdrawTest, TheGameServicesGrantsAreTheBalanceAWithdrawalSpends) {
    Call(uid_, "requestStartRed");
    EXPECT_EQ(PlayerData(token_)["totalcash"], 120);
    ASSERT_EQ(Withdraw(6, "k")["ec"], 0);
    EXPECT_NEAR(Balance(uid_), 0.9, 1e-9);
    EXPECT_NEAR(Read(uid_, "requestGameInfo").data["tx_money"].get<double>(), 0.3, 1e-9);
    EXPECT_EQ(PlayerData(token_)["withdrawalrecord"], (json{{"cash", {30}}}));
}

TEST_P(WithdrawTest, AScoreTargetIsATierOfOneWithdrawalOnceReached) {
    const json config = Act(token_, "getWithdrawConfig")["withdrawConfig"];
    EXPECT_EQ(config.size(), 7u) << "the cash tiers, in order, without the targets: " << config;
    EXPECT_EQ(config.begin().key(), "1");
    // Tier 3 sets only its video limit; limits a tier leaves out are sent as 0, and its 100 milli
    // become 10.
    EXPECT_EQ(config["3"],
              (json{{"cash", 10}, {"logindaylimit", 0}, {"videonumlimit", 2}, {"levellimit", 0}}));
    // An unreached target is refused with the same code as an unmet level.
    EXPECT_EQ(Withdraw("score_1000", "a")["status"], -4);
    Call(uid_, "requestUploadScore",
         {{"score", 1200}, {"scoreType", 1}, {"gameTime", 60}, {"step", 10}, {"frequency", 3}});
    const json paid = Withdraw("score_1000", "b");
    EXPECT_EQ(paid["ec"], 0) << paid;
    EXPECT_EQ(paid["totalcash"], 100) << "paid in and out, the balance stays";
    EXPECT_EQ(paid["totalpay"], 30);
    // A new key, so this is a second withdrawal and not a replay; it gets the code of a tier whose
    // count is used up.
    EXPECT_EQ(Withdraw("score_1000", "c")["status"], -1);
    EXPECT_EQ(PlayerData(token_)["withdrawalrecord"], (json{{"cash", json::array()}}))
        << "a target's payout is no tier's amount taken";
    EXPECT_EQ(Withdraw("no_such_tier", "d")["ec"], status::kBadRequest);
}

// The fixture's clock stands in ISO week 52 of 2026. Moving it back seven days dates the score in
// week 51, and moving it forward again makes that the last week, whose reward is due. Only uid_
// scored, so it ranks first and device-2 has nothing to withdraw.
TEST_P(WithdrawTest, LastWeeksRankRewardIsPaidOncePerWeek) {
    const std::string other = Login("device-2");
    const json score = {{"score", 500}, {"scoreType", 1}, {"gameTime", 60}, {"step", 10}, {"frequency", 3}};
    now_ -= 7 * kDayMs;
    Call(uid_, "requestUploadScore", score);
    now_ += 7 * kDayMs;
    const std::string otherToken = OpenSession(other);
    EXPECT_EQ(Act(otherToken, "getWeekRankCanWithdrawData")["data"], json::array());
    EXPECT_EQ(Act(otherToken, "withdraw", {{"type", "rank"}, {"requestid", "r"}})["ec"], status::kRefused);

    const json reward = Act(token_, "getWeekRankCanWithdrawData")["data"];
    ASSERT_EQ(reward.size(), 1u) << reward;
    EXPECT_EQ(reward[0]["rankIndex"], 1);
    EXPECT_EQ(reward[0]["rankValue"], 500);
    EXPECT_EQ(reward[0]["cash"], 5000);  // the default first band, 50 yuan
    EXPECT_EQ(reward[0]["recordDate"], "2026-W51");
    EXPECT_EQ(reward[0]["isValid"], 1);

    const json paid = Withdraw(1, "rank-1", "rank");
    ASSERT_EQ(paid["ec"], 0) << paid;
    // 50 yuan leave although the player holds 1: the reward is paid in and out at once, and the
    // balance below is still 1.0.
    EXPECT_EQ(paid["totalpay"], 5000);
    EXPECT_EQ(Withdraw(1, "rank-2", "rank")["status"], -1);
    // A paid reward stays in the list and is only marked as no longer valid.
    EXPECT_EQ(Act(token_, "getWeekRankCanWithdrawData")["data"][0]["isValid"], 0);
    const json records = Act(token_, "weekRankWithdrawRecord")["data"];
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["rankIndex"], 1);
    EXPECT_EQ(records[0]["recordDate"], "2026-W51");
    EXPECT_EQ(records[0]["insertTime"], "2026-12-23 12:00:00");
    EXPECT_NEAR(Balance(uid_), 1.0, 1e-9);

    now_ += 7 * kDayMs;  // the week after: nothing more from the week that paid
    // Last week is now week 52, in which nobody scored. The session is opened after the move, so
    // the check does not rest on a token a week old.
    EXPECT_EQ(Act(OpenSession(uid_), "getWeekRankCanWithdrawData")["data"], json::array());
}

// The TEST_P bodies run only through this line, once for each store, with the store's name at the
// end of the test's name.
INSTANTIATE_TEST_SUITE_P(, WithdrawTest, OnEachStore(), StoreName);

}  // namespace
}  // namespace service_test
