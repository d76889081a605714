// The account-service parsers: records from answers, and a wrong value that leaves the whole answer out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/account_service/VelDataHelper.h"
#include "platform/PlatformManager.h"
#include "tests/game/FakeHost.h"

namespace account_test {
namespace {

using namespace MainProject;
using ::testing::ElementsAre;

Json Parse(const char* text) {
    // Throws on malformed text, so a slip in a test's own JSON fails the test and cannot pass for
    // an answer the helper refused.
    return Json::parse(text);
}

TEST(VelDataHelperTest, WithdrawRecordsFillWhatTheAnswerCarries) {
    // The first row carries every key and the second only some, which shows both what is copied
    // and what is filled with defaults.
    const auto records = VelDataHelper::MakeWithdrawRecords(Parse(
        R"([{"orderid":11,"status":2,"cash":30,"insertTime":"2026-12-01 10:00:00","type":"x","degree":4},)"
        R"({"orderid":12,"status":0,"cash":100}])"));
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    // Comparing the whole record as JSON also catches a member that should have stayed untouched.
    // The row sent type "x" and degree 4, yet the record holds an empty type and 0, so neither is
    // read from this list.
    EXPECT_EQ(nlohmann::json((*records)[0]), nlohmann::json({{"orderId", 11},
                                                             {"status", 2},
                                                             {"type", ""},
                                                             {"cash", 30},
                                                             {"degree", 0},
                                                             {"insertTime", "2026-12-01 10:00:00"}}));
    EXPECT_EQ((*records)[1].insertTime, "");

    const auto rank = VelDataHelper::MakeRankWithdrawRecords(Parse(
        R"([{"orderid":3,"status":1,"rankName":"week","rankIndex":2,"cash":500,"recordDate":"2026-W50"}])"));
    ASSERT_TRUE(rank);
    EXPECT_EQ((*rank)[0].rankName, "week");
    EXPECT_EQ((*rank)[0].recordDate, "2026-W50");
    // A rank record has its recordDate from the answer. The insertTime was not sent and stays
    // empty.
    EXPECT_EQ((*rank)[0].insertTime, "");
}

TEST(VelDataHelperTest, RankRewardsAndBandsByBoard) {
    const auto rewards = VelDataHelper::MakeRankRewardDatas(
        Parse(R"([{"rankName":"week","rankIndex":1,"rankValue":900,"cash":500,"recordDate":"2026-W50",)"
              R"("validDay":"2026-12-31","isValid":1},{"rankName":"week","isValid":0}])"));
    ASSERT_TRUE(rewards);
    // The names differ between the two sides: cash arrives as reward, validDay as validDate, and
    // the number in isValid becomes a bool.
    EXPECT_EQ((*rewards)[0].reward, 500);
    EXPECT_EQ((*rewards)[0].validDate, "2026-12-31");
    EXPECT_TRUE((*rewards)[0].isValid);
    EXPECT_FALSE((*rewards)[1].isValid);

    // The bands come as one list per board, and the member name becomes the key of the map.
    const auto bands = VelDataHelper::MakeRankWithdrawConfigs(
        Parse(R"({"week":[{"degree":1,"startIndex":1,"endIndex":1,"cash":500,"title":"第一名"},)"
              R"({"degree":2,"startIndex":2,"endIndex":10,"cash":100}],"best":[]})"));
    ASSERT_TRUE(bands);
    ASSERT_EQ(bands->at("week").size(), 2u);
    EXPECT_EQ(bands->at("week")[0].title, "第一名");
    EXPECT_EQ(bands->at("week")[1].endIndex, 10);
    // An empty list still makes an entry. A lookup of "best" with at() finds it, where a dropped
    // board would throw.
    EXPECT_TRUE(bands->at("best").empty());
}

TEST(VelDataHelperTest, OneWrongValueLeavesTheWholeAnswerOut) {
    // The first row is good and the second has its id as text. The result is empty as a whole, so
    // a caller never gets the good half of a broken answer.
    EXPECT_FALSE(VelDataHelper::MakeWithdrawRecords(Parse(R"([{"orderid":1},{"orderid":"2"}])")));
    EXPECT_FALSE(VelDataHelper::MakeWithdrawRecords(Parse(R"([{"orderid":1},7])")));
    EXPECT_FALSE(VelDataHelper::MakeWithdrawRecords(Parse(R"({"orderid":1})")));
    // Tiers come as an object of objects, so an array in place of the second tier is enough to
    // refuse both.
    EXPECT_FALSE(VelDataHelper::MakeWithdrawConfigs(Parse(R"({"1":{"cash":1},"2":[]})")));
    EXPECT_FALSE(VelDataHelper::MakeRankWithdrawConfigs(Parse(R"({"week":{"degree":1}})")));
    // A fraction is not rounded or cut off: 1.5 in an integer member refuses the answer.
    EXPECT_FALSE(VelDataHelper::MakeRankRewardDatas(Parse(R"([{"cash":1.5}])")));
    // A null is not read as a player without a rank. It is a wrong value like any other.
    EXPECT_FALSE(VelDataHelper::MakeMyRankData(Parse(R"({"mine":null})")));
    EXPECT_FALSE(VelDataHelper::MakeMyRankData(Parse(R"({"mine":{"value":"x"}})")));
}

TEST(VelDataHelperTest, CustomDataGoesToTheHostData) {
    // The host has to stand before the platform manager is set up, since the setData calls are
    // recorded by it.
    game_test::FakeHost host;
    game::PlatformManager::Instance()->Init(std::make_unique<game::CpPlatformHelper>());
    VelDataHelper::HandleCustomData(
        Parse(R"({"ec":0,"late":1,"realname":0,"adid":{"splash":"a1"},"other":5})"));
    std::vector<std::string> set;
    for (const auto& call : host.Of("setData")) {
        const auto& value = call.args.at(1);
        // Flattens each call into key=value so that order and content can be compared in one go. A
        // value that is neither an int nor a string would throw here and fail the test.
        set.push_back(std::get<std::string>(call.args.at(0)) + "=" +
                      (std::holds_alternative<int>(value) ? std::to_string(std::get<int>(value))
                                                          : std::get<std::string>(value)));
    }
    // The calls are expected in the order of the answer's members. Numbers stay ints, the adid
    // object is passed on as its JSON text, and ec and other reach the host under no name at all.
    EXPECT_THAT(set, ElementsAre("kNativePress=1", "kRealName=0", R"(kAdConfig={"splash":"a1"})"));
}

}  // namespace
}  // namespace account_test
