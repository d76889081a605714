// The score target: the upload once the score reaches this game's next target, one in flight at a time,
// retried after a failure, sent in either edition and before the clear packet of the same move.
#include <gtest/gtest.h>

#include "rewards/CpGameCtr.h"
#include "rewards/ScoreRedPacketTip.h"
#include "rewards/ScoreReward.h"
#include "tests/rewards/PacketFixture.h"

namespace game_test {
namespace {

// Plays real moves on the board and answers the score upload by hand, so a test decides when and
// how a request ends. CpGameCtr's isUploading guards the request from the sending until an answer
// for the target arrives. A success marks the current entry of onceGameRewards as reached, and in
// the reward edition the tip then appears and the bar moves on. SetUp starts with the first target
// already passed, so the first move is enough to send it.
class ScoreTarget : public PacketFixture {
protected:
    void SetUp() override {
        PacketFixture::SetUp();
        once().onceGameRewards = {
            {.index = 1, .score = 50, .moneyMax = 0.5f, .isReach = false, .withdrawId = "w1"},
            {.index = 2, .score = 5000, .moneyMax = 2, .isReach = false, .withdrawId = "w2"}};
        // 60 is past the first target of 50 and far from the second at 5000, so a few moves cannot
        // reach the latter.
        save().curScore = 60;
        save().step = 7;
        save().totalCrush = 3;
        // The upload carries whole seconds cut off, not rounded: 42.7 is sent as 42.
        GameDataManager::inst->duration = 42.7f;
        ScoreReward::Instance()->Init();  // as the game configuration's arrival does
    }
    // One move that scores without clearing.
    static void Move() {
        Tray({1, 1, 1});
        // Takes the first square without a block; id 10, for example, is row 1, column 2. The
        // return inside the loop ends the move after one put, and on a full board nothing happens.
        for (int id = 0; id < 64; ++id)
            if (!field().GetSquares()[static_cast<std::size_t>(id)]->block)
                return Put(0, id / 8, id % 8), Frame(2);
    }
    std::size_t Uploads() const { return Sent("requestUploadScore"); }
    // SetUp gives the host no reply for requestUploadScore, so the upload stays open until this
    // calls the latest request's callback. One must have been sent before.
    void Answer(bool ok) {
        auto& callback = *host->Of("requestUploadScore").back().callback;
        if (ok)
            callback.onSuccess(R"({"game_type":1})", 0, "");
        else
            callback.onFailed(true, 500, "busy");
        Frame(3);
    }
    static std::vector<bool> Reached() {
        std::vector<bool> out;
        for (const auto& r : once().onceGameRewards) out.push_back(r.isReach);
        return out;
    }
};

TEST_F(ScoreTarget, AReachedTargetIsUploadedOnceAndItsConfirmationShowsTheTipAndTheNextTarget) {
    Move();
    ASSERT_EQ(Uploads(), 1u);
    EXPECT_EQ(host->Of("requestUploadScore")[0].args, (bridge::Args{save().curScore, 1, 42, 7, 3}))
        << "the board counts the move's step after the put";
    Move();
    EXPECT_EQ(Uploads(), 1u) << "one upload in flight at a time";
    Answer(true);
    EXPECT_EQ(Reached(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(CpGameCtr::Instance()->isUploading);
    EXPECT_NE(Showing<ScoreRedPacketTip>(), nullptr);
    EXPECT_EQ(ScoreReward::Instance()->Reward()->index, 2) << "the bar moves on";
    Move();
    EXPECT_EQ(Uploads(), 1u) << "the next target is not reached";
}

TEST_F(ScoreTarget, ThePlainEditionUploadsTooButKeepsTheReachedTargetWithoutATip) {
    // The edition changes after SetUp has already run Init, so the first target is current when
    // the move is made.
    Edition(false);
    Move();
    ASSERT_EQ(Uploads(), 1u);
    Answer(true);
    EXPECT_EQ(Reached(), (std::vector<bool>{true, false}));
    EXPECT_EQ(Showing<ScoreRedPacketTip>(), nullptr);
    Move();
    EXPECT_EQ(Uploads(), 2u) << "the marked target stays the current one, so it is sent again";
}

TEST_F(ScoreTarget, AFailedUploadIsTriedAgainAfterTheNextMove) {
    Move();
    Answer(false);
    EXPECT_EQ(Reached(), (std::vector<bool>{false, false}));
    // The failure frees the guard without marking the target, which is what lets the next move
    // send it again.
    EXPECT_FALSE(CpGameCtr::Instance()->isUploading);
    Move();
    EXPECT_EQ(Uploads(), 2u);
}

TEST_F(ScoreTarget, AnEndOfGameAnswerLeavesTheTargetUploadInFlight) {
    Move();
    // A game_type of 2 is not the target's answer, so it must neither free the guard nor mark a
    // target, even though it arrives through the upload's own callback.
    host->Of("requestUploadScore").back().callback->onSuccess(R"({"game_type":2})", 0, "");
    Frame(3);
    EXPECT_TRUE(CpGameCtr::Instance()->isUploading);
    EXPECT_EQ(Reached(), (std::vector<bool>{false, false}));
}

TEST_F(ScoreTarget, AMoveThatReachesTheTargetAndCompletesAClearPacketSendsOnlyTheUpload) {
    once().isCrushRed = true;
    once().crushTimesForRed = 5;
    // The count already equals crushTimesForRed, so the packet and the upload fall due in the same
    // move.
    save().tempCrushCnt = 5;
    Move();
    EXPECT_EQ(Uploads(), 1u);
    EXPECT_EQ(Sent("requestCrushRedMoney"), 0u);
    // The first upload is still unanswered, so this move cannot send another and the packet gets
    // its turn. Its count was not lost in the meantime.
    Move();
    EXPECT_EQ(Sent("requestCrushRedMoney"), 1u) << "the clear packet follows on the next move";
}

TEST_F(ScoreTarget, NothingIsSentOutsideThePlay) {
    GameDataManager::SetGameProcess(GameProcess::Revival);
    // Called directly, with the score at 60 and the target at 50, so it is the Revival state that
    // holds the upload back.
    CpGameCtr::Instance()->UpdateScore();
    EXPECT_EQ(Uploads(), 0u);
}

}  // namespace
}  // namespace game_test
