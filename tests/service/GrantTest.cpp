// Money: every grant pays once per key, within its cooldown and its daily limit, and only what was offered.
#include <cmath>
#include <thread>

#include "service/GameService.h"
#include "service/ServiceState.h"
#include "tests/service/ServiceFixture.h"

namespace service_test {
namespace {
using nlohmann::json;
using service::Answer;
namespace status = service::status;

// Fixed amounts, so every balance can be checked to the thousandth.
const std::string kEconomy = R"({
  "startRed": {"minMilli": 200, "maxMilli": 200, "dailyLimit": 3, "cooldownSeconds": 30},
  "onlineRed": {"minMilli": 100, "maxMilli": 100, "dailyLimit": 3, "cooldownSeconds": 60},
  "crushRed": {"minMilli": 50, "maxMilli": 50, "dailyLimit": 2, "cooldownSeconds": 10},
  "newPlayer": {"minMilli": 300, "maxMilli": 300},
  "campaign": {"enabled": 1, "maxAccountDays": 7, "rewardMilli": 400}
})";

// Gives each test a logged-in player with an empty balance on the fixed economy. Tests that need
// other amounts start a service of their own.
class GrantTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to leave by
        // itself before it starts a service.
        if (IsSkipped()) return;
        uid_ = Start(kEconomy).Login("device-1");
        ASSERT_FALSE(uid_.empty());
    }
    std::string uid_;
};

// One way to be paid, and what it adds to the balance. The amount is in yuan while kEconomy is in
// thousandths, so 200 there is 0.2 here.
struct GrantCase {
    const char* method;
    json args;
    const char* offerFirst;  // a request that must come before the grant, or null
    double pays;
};

const GrantCase kGrants[] = {
    {"requestStartRed", json::object(), nullptr, 0.2},
    {"requestOnlineRed", json::object(), nullptr, 0.1},
    {"requestCrushRed", {{"isDouble", 1}}, "requestCrushRedMoney", 0.1},
    {"requestNuserGetRed", json::object(), nullptr, 0.3},
};

TEST_P(GrantTest, AReplayedKeyReturnsTheFirstAnswerAndPaysOnce) {
    double expected = 0;
    for (const GrantCase& g : kGrants) {
        if (g.offerFirst) {
            ASSERT_EQ(Call(uid_, g.offerFirst).status, status::kDone) << g.method;
        }
        // The key contains the method's name, because a key already used by one request is refused
        // for another.
        const Answer first = Call(uid_, g.method, g.args, std::string("replay-") + g.method);
        ASSERT_EQ(first.status, status::kDone) << g.method << ": " << first.msg;
        const Answer again = Call(uid_, g.method, g.args, std::string("replay-") + g.method);
        EXPECT_EQ(again.status, first.status) << g.method;
        // The replay repeats the stored answer in full, including the balance as it was after the
        // first payment.
        EXPECT_EQ(again.data, first.data) << g.method;
        expected += g.pays;
        // Sums of decimal fractions are not exact in a double, so the balance is compared with a
        // small tolerance.
        EXPECT_NEAR(Balance(uid_), expected, 1e-9) << g.method;
    }
}

TEST_P(GrantTest, AKeyHoldsForDays) {
    // Two payments of 0.2 are made under different keys, six days apart. Sending k again
    // afterwards pays nothing, which leaves 0.4.
    const Answer first = Call(uid_, "requestStartRed", {}, "k");
    now_ += 6 * kDayMs;
    Call(uid_, "requestStartRed");  // keeping another answer forgets only what is a week old
    EXPECT_EQ(Call(uid_, "requestStartRed", {}, "k").data, first.data);
    EXPECT_NEAR(Balance(uid_), 0.4, 1e-9);
}

TEST_P(GrantTest, AGrantWithoutAKeyIsRefusedAndPaysNothing) {
    // Makes the offer first, so that requestCrushRed is turned down for its missing key and not
    // for lack of an offer.
    Call(uid_, "requestCrushRedMoney");
    for (const GrantCase& g : kGrants)
        EXPECT_EQ(Read(uid_, g.method, g.args).status, status::kBadRequest) << g.method;
    EXPECT_EQ(Balance(uid_), 0.0);
}

TEST_P(GrantTest, AKeyOfOneRequestCannotAnswerAnother) {
    ASSERT_EQ(Call(uid_, "requestStartRed", {}, "k").status, status::kDone);
    // The second request is neither paid nor given the first one's stored answer. Only the 0.2 of
    // the start packet is in the balance.
    EXPECT_EQ(Call(uid_, "requestOnlineRed", {}, "k").status, status::kBadRequest);
    EXPECT_NEAR(Balance(uid_), 0.2, 1e-9);
}

TEST_P(GrantTest, EachPacketWaitsForItsCooldown) {
    // The clear packet's cooldown runs from the one paid to the next offer.
    const struct {
        const char* take;
        json args;
        const char* next;
        int seconds;
    } cases[] = {{"requestStartRed", {}, "requestStartRed", 30},
                 {"requestOnlineRed", {}, "requestOnlineRed", 60},
                 {"requestCrushRed", {{"isDouble", 0}}, "requestCrushRedMoney", 10}};
    for (const auto& c : cases) {
        // Only the clear packet has two different requests here, and it needs an offer before it
        // can be taken.
        if (std::string(c.next) != c.take) Call(uid_, c.next);
        ASSERT_EQ(Call(uid_, c.take, c.args).status, status::kDone) << c.take;
        // Tests both sides of the limit: for the start packet 29 s is refused and 30 s is paid.
        // The refused attempt must not start the wait again, or the second one would fail as well.
        now_ += (c.seconds - 1) * kSecondMs;
        EXPECT_EQ(Call(uid_, c.next).status, status::kRefused) << c.next;
        now_ += kSecondMs;
        EXPECT_EQ(Call(uid_, c.next).status, status::kDone) << c.next;
    }
}

TEST_P(GrantTest, TheOnlinePacketTellsWhenItIsReady) {
    const Answer first = Call(uid_, "requestOnlineRed");
    ASSERT_EQ(first.status, status::kDone);
    // The time is a point on the clock in whole seconds, not a remaining duration. That is why the
    // same moment is now_ + 60 s here and now_ + 1 s after 59 s have passed.
    EXPECT_EQ(first.data["time"], (now_ + 60 * kSecondMs) / 1000);
    EXPECT_EQ(first.data["remain_num"], 2);
    now_ += 59 * kSecondMs;
    EXPECT_EQ(Read(uid_, "requestGameInfo").data["zxhb_data"]["time"], (now_ + kSecondMs) / 1000);
    // Long after the cooldown the answer is the current time and not the moment in the past when
    // it ended.
    now_ += kDayMs;
    EXPECT_EQ(Read(uid_, "requestGameInfo").data["zxhb_data"]["time"], now_ / 1000) << "ready now";
}

TEST_P(GrantTest, DailyLimitsEndTheDayAndRestartAtLocalMidnight) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(Call(uid_, "requestStartRed").status, status::kDone) << i;
        // 61 s is longer than both cooldowns, 30 s and 60 s, so within the loop only the daily
        // limit of 3 could stop a packet.
        now_ += 61 * kSecondMs;
        ASSERT_EQ(Call(uid_, "requestOnlineRed").status, status::kDone) << i;
    }
    EXPECT_EQ(Call(uid_, "requestStartRed").status, status::kRefused);
    // The last online packet was taken just now. Waiting out its cooldown makes sure that the
    // refusal comes from the limit.
    now_ += 61 * kSecondMs;
    EXPECT_EQ(Call(uid_, "requestOnlineRed").status, status::kRefused);
    const json info = Read(uid_, "requestGameInfo").data;
    EXPECT_EQ(info["kjhb_data"]["remain_num"], 0);
    EXPECT_EQ(info["zxhb_data"]["remain_num"], 0);
    EXPECT_EQ(info["zxhb_data"]["max_money"], 0.0);

    // Noon + 11:55 is 23:59 in Shanghai (15:59 UTC): still the same day there.
    now_ = kWednesdayNoonMs + 11 * kHourMs + 59 * 60 * kSecondMs;
    EXPECT_EQ(Call(uid_, "requestStartRed").status, status::kRefused);
    // Reaches midnight in Shanghai, which is 16:00 UTC on the same Wednesday. A day counted in UTC
    // would still refuse both packets.
    now_ += 60 * kSecondMs;
    EXPECT_EQ(Call(uid_, "requestStartRed").status, status::kDone);
    EXPECT_EQ(Call(uid_, "requestOnlineRed").status, status::kDone);
    // Three packets of each kind before midnight and one after make four of each: 0.8 + 0.4 = 1.2.
    EXPECT_NEAR(Balance(uid_), 4 * 0.2 + 4 * 0.1, 1e-9);
}

TEST_P(GrantTest, TheClearPacketPaysItsOfferDoubledOnRequestUntilTheLimit) {
    EXPECT_EQ(Call(uid_, "requestCrushRed", {{"isDouble", 0}}).status, status::kRefused) << "nothing offered";
    const Answer offer = Call(uid_, "requestCrushRedMoney");
    ASSERT_EQ(offer.status, status::kDone);
    EXPECT_EQ(offer.data, (json{{"money", 0.05}, {"double_money", 0.1}}));

    const Answer doubled = Call(uid_, "requestCrushRed", {{"isDouble", 1}});
    // The limit is 2 a day and this is the first, so is_limit is 0. The one paid below is the
    // second and reports 1.
    EXPECT_EQ(doubled.data, (json{{"money", 0.1}, {"user_money", 0.1}, {"is_limit", 0}}));
    EXPECT_EQ(Call(uid_, "requestCrushRed", {{"isDouble", 0}}).status, status::kRefused)
        << "the offer was used";

    // The next offer has to wait 10 s from the paid packet, not from the earlier offer.
    now_ += 10 * kSecondMs;
    Call(uid_, "requestCrushRedMoney");
    const Answer last = Call(uid_, "requestCrushRed", {{"isDouble", 0}});
    // This comparison is exact. Adding 0.1 and 0.05 as doubles gives 0.15000000000000002, so
    // user_money cannot be a plain sum of the two amounts.
    EXPECT_EQ(last.data, (json{{"money", 0.05}, {"user_money", 0.15}, {"is_limit", 1}}));
    // The cooldown is over again, so the refused offer is due to the daily limit.
    now_ += 10 * kSecondMs;
    EXPECT_EQ(Call(uid_, "requestCrushRedMoney").status, status::kRefused);
    EXPECT_EQ(Read(uid_, "requestGameInfo").data["is_show_xchb"], 0);
    // The argument is checked first: a value other than 0 or 1 is a bad request even though there
    // is no offer and the limit is reached.
    EXPECT_EQ(Call(uid_, "requestCrushRed", {{"isDouble", 2}}).status, status::kBadRequest);
}

TEST_P(GrantTest, TheNewPlayerPacketPaysOnceAndDoublesOnlyWithItsId) {
    EXPECT_EQ(Read(uid_, "getGameData").data["nuserRed"]["isNuserRed"], 1);
    const Answer got = Call(uid_, "requestNuserGetRed");
    ASSERT_EQ(got.status, status::kDone);
    const std::string did = got.data["did"];
    EXPECT_FALSE(did.empty());
    EXPECT_EQ(Call(uid_, "requestNuserGetRed").status, status::kRefused);
    EXPECT_EQ(Read(uid_, "getGameData").data["nuserRed"]["isNuserRed"], 0);

    // A wrong id is refused and an id of the wrong type is a bad request. Neither pays nor uses up
    // the doubling, since the right id still works afterwards.
    EXPECT_EQ(Call(uid_, "requestNuserDoubleRed", {{"did", did + "x"}}).status, status::kRefused);
    EXPECT_EQ(Call(uid_, "requestNuserDoubleRed", {{"did", 7}}).status, status::kBadRequest);
    EXPECT_NEAR(Balance(uid_), 0.3, 1e-9);
    const Answer doubled = Call(uid_, "requestNuserDoubleRed", {{"did", did}});
    // The doubling pays the same 0.3 once more, which brings the balance to 0.6. The money member
    // is this payment alone, not the doubled total.
    EXPECT_EQ(doubled.data, (json{{"money", 0.3}, {"user_money", 0.6}}));
    EXPECT_EQ(Call(uid_, "requestNuserDoubleRed", {{"did", did}}).status, status::kRefused) << "doubled once";
    EXPECT_NEAR(Balance(uid_), 0.6, 1e-9);
}

TEST_P(GrantTest, TheCampaignRewardGoesToTheBoundAccountOnce) {
    EXPECT_EQ(Read(uid_, "requestAlipayRtaUser").data["is_rta_target"], false) << "not bound yet";
    EXPECT_EQ(Call(uid_, "requestAlipayRtaUserReward").status, status::kRefused);
    // Binding is what makes the player a target: the same two requests gave false and a refusal
    // before it.
    ASSERT_EQ(Call(uid_, "requestBindAlipay").status, status::kDone);
    EXPECT_EQ(Read(uid_, "getUserInfo").data["bindAlipay"], true);
    EXPECT_EQ(Read(uid_, "requestAlipayRtaUser").data["is_rta_target"], true);

    EXPECT_EQ(Call(uid_, "requestAlipayRtaUserReward").data["money"], 0.4);
    EXPECT_EQ(Call(uid_, "requestAlipayRtaUserReward").status, status::kRefused);
    const json info = Read(uid_, "requestGameInfo").data;
    // The 400 thousandths are counted as already withdrawn in tx_money, so they cannot be
    // withdrawn a second time from the balance.
    EXPECT_EQ(info["money"], 0.0) << "paid out, not into the balance";
    EXPECT_EQ(info["tx_money"], 0.4);
}

TEST_P(GrantTest, AnAccountIsCampaignTargetOnlyInItsFirstDays) {
    Call(uid_, "requestBindAlipay");
    // With maxAccountDays at 7, an account exactly seven days old is already outside. The account
    // is bound, so only its age can be the reason.
    now_ += 7 * kDayMs;
    EXPECT_EQ(Read(uid_, "requestAlipayRtaUser").data["is_rta_target"], false);
}

// The threads share one service, or each has its own on the same store, as two processes would: the
// store alone decides which grant of a key pays.
TEST_P(GrantTest, ConcurrentGrantsOfTheSameKeysPayEachKeyOnceOnOneServiceOrTwo) {
    constexpr int kKeys = 40;
    // The limit of 1000 is far above the 40 keys and cannot refuse one. The wide range makes it
    // likely that a key paid twice would show two different amounts.
    const std::string economy = R"({"startRed": {"minMilli": 1, "maxMilli": 900, "dailyLimit": 1000}})";
    for (const bool twoServices : {false, true}) {
        SCOPED_TRACE(twoServices ? "two services" : "one service");
        // Each pass uses another device, so its player starts with an empty ledger.
        const std::string uid = Start(economy).Login(twoServices ? "device-3" : "device-2");
        service::Options o = StoreOptions();
        o.economyPath = (dir_ / "service.json").string();
        o.clockMillis = [this] { return now_.load(); };
        o.log = [](const std::string&) {};
        // Built in both passes. With one service it takes no requests and only serves to read the
        // store at the end.
        service::GameService other(std::move(o));
        service::GameService* services[2] = {&service(), twoServices ? &other : &service()};
        // One list per thread, each filled only by its own thread, so they need no lock.
        std::vector<Answer> answers[2];
        auto grant = [&](int thread) {
            // Distinct keys within a thread; the other thread replays them in the opposite order.
            for (int i = 0; i < kKeys; ++i) {
                // Thread 0 goes from key 0 up to 39 and thread 1 from 39 down to 0. They meet near
                // the middle, and each key is sent once by each thread.
                const int k = thread == 0 ? i : kKeys - 1 - i;
                answers[thread].push_back(
                    services[thread]->Handle(uid, "requestStartRed", json::object(), "k" + std::to_string(k)));
            }
        };
        std::thread a(grant, 0), b(grant, 1);
        // Both threads use the locals by reference, so they must have ended before the answers are
        // read.
        a.join();
        b.join();
        std::int64_t paid = 0;
        for (int k = 0; k < kKeys; ++k) {
            const Answer& mine = answers[0][k];
            // Key k is at the mirrored place in the second list: key 0 was sent last and is at
            // index 39.
            const Answer& theirs = answers[1][kKeys - 1 - k];
            ASSERT_EQ(mine.status, status::kDone) << mine.msg;
            EXPECT_EQ(mine.data, theirs.data) << k;
            // Each key is added once, though it has two answers. The rounding brings the amount
            // back to whole thousandths, because the product of doubles can fall just beside one.
            paid += std::llround(mine.data["reward_money"].get<double>() * 1000);
        }
        std::vector<service::LedgerEntry> ledger;
        // Starts at a value no balance should have, so a balance that was never read cannot pass
        // for 0.
        std::int64_t balance = -1;
        // Ledger and balance are read in one transaction, so they belong to the same state of the
        // store.
        ASSERT_TRUE(other.state().store->Transact([&](service::StoreTx& tx) {
            ledger = tx.Ledger(std::stoll(uid));
            balance = tx.Balance(std::stoll(uid));
        }));
        EXPECT_EQ(ledger.size(), static_cast<std::size_t>(kKeys)) << "one entry per key";
        std::int64_t sum = 0;
        for (const auto& entry : ledger) sum += entry.amount;
        EXPECT_EQ(sum, paid);
        // The answers, the ledger's sum and the stored balance are three separate records of the
        // same payments. A key paid twice would make them differ.
        EXPECT_EQ(balance, paid);
    }
}

TEST_P(GrantTest, ClearingTheAccountWipesThePlayer) {
    // The player gets money and a place on the board first, so there is something to wipe in both.
    Call(uid_, "requestStartRed");
    Call(uid_, "requestUploadScore",
         {{"score", 100}, {"scoreType", 2}, {"gameTime", 60}, {"step", 10}, {"frequency", 3}});
    ASSERT_EQ(Read(uid_, "requestClearUser").status, status::kDone);
    EXPECT_EQ(Read(uid_, "getGameData").status, status::kUnknown);
    EXPECT_EQ(Read(uid_, "requestRankData").status, status::kUnknown);

    const std::string fresh = Start(kEconomy).Login("device-1");
    // The device is no longer tied to the old player and gets a new uid, with no money.
    EXPECT_NE(fresh, uid_);
    EXPECT_EQ(Balance(fresh), 0.0);
    const json rank = Read(fresh, "requestRankData").data;
    // The fresh player has uploaded nothing, and the old score must not be left on this week's
    // board either.
    EXPECT_TRUE(rank["week_raning_list"].empty());
}

TEST_P(GrantTest, BalancesOutliveTheProcess) {
    Call(uid_, "requestStartRed");
    // A new service on the same store finds the player by the device, so the uid and the 0.2 are
    // unchanged.
    EXPECT_EQ(Start(kEconomy).Login("device-1"), uid_);
    EXPECT_NEAR(Balance(uid_), 0.2, 1e-9);
}

TEST_P(GrantTest, UnknownPlayersAndMethodsAreRefused) {
    EXPECT_EQ(Read("999", "getGameData").status, status::kUnknown);
    // A uid that is not a number gets the same answer as a number nobody has, instead of an
    // exception.
    EXPECT_EQ(Read("not-a-uid", "getGameData").status, status::kUnknown);
    EXPECT_EQ(Read(uid_, "requestEverything").status, status::kUnknown);
}

// Needs no fixture or store parameter, since the point is a store that cannot be opened. Building
// the service must still succeed, and the failure shows in the answers and the log.
TEST(GameServiceWithoutStorage, MakesNoPlayerAndAnswersUnavailable) {
    // Declared before the service, which holds a callback that refers to it, so the list is
    // destroyed after the service.
    std::vector<std::string> log;
    service::Options o;
    o.dbPath = "/nonexistent-folder/service.db";
    o.log = [&](const std::string& line) { log.push_back(line); };
    service::GameService s(std::move(o));
    // An empty uid is how Login reports failure, and the fixtures test for it before they go on.
    EXPECT_EQ(s.Login("device"), "");
    EXPECT_EQ(s.Handle("1", "requestStartRed", nlohmann::json::object(), "k").status,
              service::status::kUnavailable);
    EXPECT_FALSE(log.empty());
}

// The grant rules must hold whichever store is used, above all the one that a key pays once across
// threads and services.
INSTANTIATE_TEST_SUITE_P(, GrantTest, OnEachStore(), StoreName);

}  // namespace
}  // namespace service_test
