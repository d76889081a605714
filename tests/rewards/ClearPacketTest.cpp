// The clear packet: asked for after every so many clearing moves, offered with the service's amounts,
// taken single or doubled after a watched video, with the forced video after too many single takes.
#include <gtest/gtest.h>

#include "rewards/RedPacketEliminate.h"
#include "tests/rewards/PacketFixture.h"

namespace game_test {
namespace {

using game::RedPacketEliminate;

// Plays moves on the board and presses the popup's buttons against scripted service answers, then
// checks requests, videos and balance. A row-clearing move raises the saved counter; at the
// threshold the amounts are requested, and in the reward edition their answer opens the popup,
// whose takes send the grant request. TakeSingle builds on Offer, and Offer on ClearingMove. The
// popup object is reused between offers, so its count of single takes carries over and an earlier
// pointer still reads the current popup.
class ClearPacket : public PacketFixture {
protected:
    void SetUp() override {
        PacketFixture::SetUp();
        once().isCrushRed = true;
        once().crushTimesForRed = 2;
        host->replies["requestCrushRedMoney"] = Reply::Ok(R"({"money":0.2,"double_money":0.6})");
        host->replies["requestCrushRed"] = Reply::Ok(R"({"money":0.2,"user_money":5.2})");
    }
    // One move that clears the top row.
    static void ClearingMove() {
        std::vector<int> cells;
        FillRow(cells, 0, 7);
        BoardOf(cells);
        Tray({1, 1, 1});
        Put(0, 0, 7);
        Frame(2);  // the answers are read on the loop and announced a frame later
    }
    // The popup the service's offer opens: the counter is one move from a packet.
    RedPacketEliminate* Offer() {
        save().tempCrushCnt = once().crushTimesForRed - 1;
        ClearingMove();
        return Showing<RedPacketEliminate>();
    }
    // Returns the popup after it has closed, or null when no offer came, so tests can go on
    // reading its state.
    RedPacketEliminate* TakeSingle() {
        RedPacketEliminate* popup = Offer();
        if (popup) popup->OnGetBtnClick();
        Frame(2);
        UntilClosed<RedPacketEliminate>();
        return popup;
    }
};

// The request and the popup are gated separately: the plain edition asks for the amounts yet
// offers nothing.
struct Allowance {
    const char* what;
    bool rewardEdition, isCrushRed, isCrushRedMax;
    bool asked, offered;
};

class ClearPacketAllowance : public ClearPacket, public ::testing::WithParamInterface<Allowance> {};

TEST_P(ClearPacketAllowance, TheNthClearingMoveAsksForTheAmountsWhileTheServiceAllowsThem) {
    const Allowance& a = GetParam();
    Edition(a.rewardEdition);
    once().isCrushRed = a.isCrushRed;
    once().isCrushRedMax = a.isCrushRedMax;
    save().tempCrushCnt = 1;
    Tray({1, 1, 1});
    Put(0, 5, 5);  // clears nothing: the counter stays one short
    Frame(2);
    EXPECT_EQ(Sent("requestCrushRedMoney"), 0u);
    ClearingMove();
    EXPECT_EQ(Sent("requestCrushRedMoney"), a.asked ? 1u : 0u);
    // Asking resets the counter to 0; when the service does not allow the packet, it stays at the
    // 2 it has reached.
    EXPECT_EQ(save().tempCrushCnt, a.asked ? 0 : 2);
    EXPECT_EQ(Showing<RedPacketEliminate>() != nullptr, a.offered);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClearPacketAllowance,
                         ::testing::Values(Allowance{"reward", true, true, false, true, true},
                                           Allowance{"plain", false, true, false, true, false},
                                           Allowance{"notOffered", true, false, false, false, false},
                                           Allowance{"limitReached", true, true, true, false, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ClearPacket, TheOfferShowsTheServiceAmountsAndHidesTheSingleTakeOfNothing) {
    RedPacketEliminate* popup = Offer();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Texts(popup), (std::vector<std::string>{"消除红包", "0.6元", "看视频翻倍领取", "只领取0.2元"}));
    // Init takes the single amount first, then the doubled one; a single amount of 0 drops the
    // last text.
    popup->Init(0, 1);
    EXPECT_EQ(Texts(popup), (std::vector<std::string>{"消除红包", "1元", "看视频翻倍领取"}));
}

TEST_F(ClearPacket, ASingleTakeStoresTheServiceBalanceAndCloses) {
    TakeSingle();
    // Argument 0 asks for the single amount, 1 for the doubled one. The balance becomes the
    // reply's user_money, 5.2, rather than growing by 0.2.
    EXPECT_EQ(host->Of("requestCrushRed").at(0).args, bridge::Args{0});
    EXPECT_FLOAT_EQ(balance(), 5.2f);
    EXPECT_EQ(hudBalance(), "5.2");
    EXPECT_EQ(Showing<RedPacketEliminate>(), nullptr);
}

TEST_F(ClearPacket, OnlyAWatchedVideoDoubles) {
    RedPacketEliminate* popup = Offer();
    ASSERT_NE(popup, nullptr);
    popup->OnDoubleGetBtnClick();
    CloseVideoEarly();
    EXPECT_EQ(Sent("requestCrushRed"), 0u) << "a video closed early grants nothing";
    EXPECT_NE(Showing<RedPacketEliminate>(), nullptr);
    // The early close must leave the button usable: this second press starts another video, hence
    // 20115 twice but one request.
    popup->OnDoubleGetBtnClick();
    WatchVideo();
    Frame(2);
    EXPECT_EQ(Videos(), (std::vector<std::string>{"20115", "20115"}));
    ASSERT_EQ(Sent("requestCrushRed"), 1u);
    EXPECT_EQ(host->Of("requestCrushRed")[0].args, bridge::Args{1});
    EXPECT_FLOAT_EQ(balance(), 5.2f);
}

TEST_F(ClearPacket, ARefusedGrantToastsTheServerMessageChangesNothingAndKeepsTheButtonsLocked) {
    host->replies["requestCrushRed"] = Reply::Fail(403, "今日红包已领完");
    const float before = balance();
    RedPacketEliminate* popup = Offer();
    ASSERT_NE(popup, nullptr);
    popup->OnGetBtnClick();
    Frame(2);
    EXPECT_EQ(TamoFramework::GameTips::TakeShown(), std::vector<std::string>{"今日红包已领完"});
    EXPECT_FLOAT_EQ(balance(), before);
    EXPECT_NE(Showing<RedPacketEliminate>(), nullptr);
    // The popup is still open, but neither button may act now: the request count stays at 1 and no
    // video starts.
    popup->OnGetBtnClick();
    popup->OnDoubleGetBtnClick();
    EXPECT_EQ(Sent("requestCrushRed"), 1u);
    EXPECT_TRUE(Videos().empty());
    popup->ClickClose();
    UntilClosed<RedPacketEliminate>();
    EXPECT_FALSE(popup->isGetting) << "closing unlocks the next packet";
}

// The count runs 1 after the first single take, 0 after doubling, then 2 after two more. The next
// single take would reach the threshold of 3, so the tag shows beforehand, and that take plays
// 20119 and resets the count.
TEST_F(ClearPacket, TheThirdSingleTakeInARowForcesAVideoAndDoublingStartsTheCountAgain) {
    once().notGetDoubleCrushRedForAd = 3;
    RedPacketEliminate* popup = TakeSingle();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->videoTag->activeSelf());
    ASSERT_NE(Offer(), nullptr);
    EXPECT_FALSE(popup->videoTag->activeSelf());
    popup->OnDoubleGetBtnClick();
    WatchVideo();
    Frame(2);
    UntilClosed<RedPacketEliminate>();
    EXPECT_EQ(popup->notGetDoubleCrushRedCnt, 0);
    TakeSingle();
    TakeSingle();
    ASSERT_NE(Offer(), nullptr);
    EXPECT_TRUE(popup->videoTag->activeSelf()) << "the tag warns of the video this single take brings";
    popup->OnGetBtnClick();
    Frame(2);
    UntilClosed<RedPacketEliminate>();
    EXPECT_EQ(Videos(), (std::vector<std::string>{"20115", "20119"}));
    EXPECT_EQ(popup->notGetDoubleCrushRedCnt, 0);
}

// One 20119 comes from the single take, the other from closing the second offer without taking
// anything.
TEST_F(ClearPacket, AThresholdOfZeroForcesTheVideoOnEveryClose) {
    once().notGetDoubleCrushRedForAd = 0;
    TakeSingle();
    RedPacketEliminate* popup = Offer();
    ASSERT_NE(popup, nullptr);
    popup->ClickClose();
    UntilClosed<RedPacketEliminate>();
    EXPECT_EQ(Videos(), (std::vector<std::string>{"20119", "20119"}));
}

}  // namespace
}  // namespace game_test
