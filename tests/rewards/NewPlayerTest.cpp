// The new-player packet from the tutorial's end and its double: the countdown that claims by itself, the
// balance the service's answers set, the double after a watched video, the way back to the game.
#include <gtest/gtest.h>

#include "rewards/NewPlayerRed.h"
#include "tests/rewards/PacketFixture.h"

namespace game_test {
namespace {

using game::RedBoarderForNewDouble;
using game::RedEnvelopeBorderForFirst;

// Drives two popups against canned host replies: the first packet, and the double that can follow
// when it closes. SetUp builds the host and scene first and then resets nuserRedData, so a test
// changes its flags after SetUp and before it opens a popup. The reply to the first claim carries
// a balance and a did, and the second popup sends that did back with its own request. Results are
// read from the host's recorded calls, the labels and the balance in CpDataManager, mostly after
// some frames have run.
class NewPlayerPacket : public PacketFixture {
protected:
    void SetUp() override {
        PacketFixture::SetUp();
        // Assigning a whole value also puts the fields not named here, such as isAutoGet and
        // isPopDouble, back to their defaults, so flags set by an earlier test in the shared data
        // do not carry over.
        nuser() = {.isNuserRed = true, .amount = 0.5f};
        host->replies["requestNuserGetRed"] = Reply::Ok(R"({"money":0.5,"did":"d-7","user_money":3.5})");
        host->replies["requestNuserDoubleRed"] = Reply::Ok(R"({"money":1,"user_money":4.5})");
    }
    static game::NuserRedData& nuser() { return CpDataManager::Instance()->nuserRedData(); }
    static RedEnvelopeBorderForFirst* Open() {
        return TamoFramework::PopupManager::Instance()->Show<RedEnvelopeBorderForFirst>();
    }
    // UntilClosed gives up silently at its frame limit, so a caller that depends on the popup
    // being gone has to check that itself.
    static void Claim(RedEnvelopeBorderForFirst* popup) {
        popup->Get();
        Frame(2);
        UntilClosed<RedEnvelopeBorderForFirst>();
    }
    static constexpr int kSignInFrames = 62;  // the HUD opens the sign-in page 1 s after it is asked to
};

class TutorialEnd : public NewPlayerPacket {
protected:
    bool NewPlayer() const override { return true; }
};

TEST_F(TutorialEnd, TheLastGuidedMoveOpensTheNewPlayerPacketAndNoOpeningPacketFollows) {
    Drag(Group(0), 3, 3);
    Frame();
    Drag(Group(0), 3, 3);
    // 70 frames outlast the 62 of kSignInFrames, so a goSignIn asked for at the tutorial's end
    // would already have been recorded.
    Frame(70);
    RedEnvelopeBorderForFirst* popup = Showing<RedEnvelopeBorderForFirst>();
    ASSERT_NE(popup, nullptr);
    // Texts skips inactive labels, so the exact list also proves that no countdown is on screen.
    EXPECT_EQ(Texts(popup), (std::vector<std::string>{"新人红包", "0.5元", "立即领取", "关闭"}));
    EXPECT_TRUE(save().isShowStartRed);
    EXPECT_EQ(Sent("goSignIn"), 0u);
}

TEST_F(NewPlayerPacket, TheAutoClaimShowsEachSecondAndClaimsRightAfterZero) {
    nuser().isAutoGet = true;
    nuser().autoGetTime = 3;
    RedEnvelopeBorderForFirst* popup = Open();
    ASSERT_NE(popup, nullptr);
    // Read in the middle of each second.
    std::vector<std::string> shown;
    std::vector<std::size_t> claims;
    Frame(30);
    // With 60 frames to a second, the readings fall at 0.5, 1.5, 2.5, 3.5 and 4.5 s. The start
    // value 3 is seen twice, so the claim comes between 3.5 and 4.5 s, not right at 3 s.
    for (int second = 0; second <= 4; ++second) {
        shown.push_back(popup->cdLabel->text());
        claims.push_back(Sent("requestNuserGetRed"));
        Frame(60);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3秒后自动领取", "3秒后自动领取", "2秒后自动领取",
                                               "1秒后自动领取", "0秒后自动领取"}));
    EXPECT_EQ(claims, (std::vector<std::size_t>{0, 0, 0, 0, 1}));
}

TEST_F(NewPlayerPacket, ANegativeCountdownClaimsAtOnceAndNoneShowsNoLabel) {
    nuser().isAutoGet = true;
    nuser().autoGetTime = -1;
    ASSERT_NE(Open(), nullptr);
    // No frame has run since Open, so the claim is sent while the popup is being shown.
    EXPECT_EQ(Sent("requestNuserGetRed"), 1u);
    Frame(2);
    UntilClosed<RedEnvelopeBorderForFirst>();
    nuser().isAutoGet = false;
    RedEnvelopeBorderForFirst* popup = Open();
    EXPECT_FALSE(popup->cdLabel->gameObject()->activeSelf());
    Frame(300);
    // The count is cumulative: it stays at the 1 of the first popup, although 300 frames (5 s)
    // have passed with the second one open.
    EXPECT_EQ(Sent("requestNuserGetRed"), 1u);
}

TEST_F(NewPlayerPacket, TheClaimShowsTheServiceBalanceThenTheDoubleOrTheGame) {
    for (bool popDouble : {false, true}) {
        // The second round needs a fresh scene and a new host, so that goSignIn is counted from
        // zero again. The flag is set afterwards because SetUp resets nuserRedData.
        if (popDouble) TearDown(), SetUp();
        nuser().isPopDouble = popDouble;
        Group(0)->transform()->SetLocalPosition({1, 2, 0});  // a drag the popup interrupted
        Claim(Open());
        // The balance is the reply's user_money taken as it is, not the old balance plus the
        // packet's 0.5.
        EXPECT_FLOAT_EQ(balance(), 3.5f);
        EXPECT_EQ(hudBalance(), "3.5");
        RedBoarderForNewDouble* twice = Showing<RedBoarderForNewDouble>();
        EXPECT_EQ(twice != nullptr, popDouble);
        if (twice) {
            EXPECT_EQ(twice->did, "d-7");
            twice->Get();
            Frame(2);
            UntilClosed<RedBoarderForNewDouble>();
            EXPECT_EQ(Showing<RedBoarderForNewDouble>(), nullptr) << "the double's answer closes it";
            EXPECT_FLOAT_EQ(balance(), 4.5f);
        }
        Frame(kSignInFrames);
        EXPECT_EQ(Sent("goSignIn"), 1u) << "after the last popup";
        EXPECT_EQ(Group(0)->transform()->localPosition().y, 0) << "the tray's groups go home after the last popup";
    }
}

TEST_F(NewPlayerPacket, ARefusedClaimToastsChangesNothingAndLocksTheButtonUntilTheClose) {
    host->replies["requestNuserGetRed"] = Reply::Fail(403, "新人红包已领取");
    RedEnvelopeBorderForFirst* popup = Open();
    popup->Get();
    Frame(2);
    EXPECT_EQ(TamoFramework::GameTips::TakeShown(), std::vector<std::string>{"新人红包已领取"});
    EXPECT_FLOAT_EQ(balance(), 0);
    EXPECT_NE(Showing<RedEnvelopeBorderForFirst>(), nullptr);
    // The refusal leaves the popup open but does not free the button: this second Get sends
    // nothing and the count stays 1. Closing the popup is what clears isGetting.
    popup->Get();
    EXPECT_EQ(Sent("requestNuserGetRed"), 1u);
    popup->ClickClose();
    UntilClosed<RedEnvelopeBorderForFirst>();
    EXPECT_FALSE(popup->isGetting);
}

TEST_F(NewPlayerPacket, ASecondCloseDoesNothing) {
    nuser().isPopDouble = true;
    RedEnvelopeBorderForFirst* popup = Open();
    // Closing without a claim leads to the double as well when isPopDouble is set.
    popup->ClickClose();
    UntilClosed<RedEnvelopeBorderForFirst>();
    RedBoarderForNewDouble* twice = Showing<RedBoarderForNewDouble>();
    ASSERT_NE(twice, nullptr);
    twice->ClickClose();
    UntilClosed<RedBoarderForNewDouble>();
    // The flag is still as the test set it, yet closing the first packet again must not bring the
    // double up a second time.
    Open()->ClickClose();
    UntilClosed<RedEnvelopeBorderForFirst>();
    EXPECT_EQ(Showing<RedBoarderForNewDouble>(), nullptr);
}

TEST_F(NewPlayerPacket, TheDoubleAfterAVideoPaysOnlyWhenTheVideoIsWatched) {
    nuser().isAdForDouble = true;
    auto* twice = TamoFramework::PopupManager::Instance()->Show<RedBoarderForNewDouble>();
    twice->Init("d-7");
    EXPECT_TRUE(twice->adTag->activeSelf());
    EXPECT_FALSE(twice->cdLabel->gameObject()->activeSelf());
    twice->Get();
    // The early close leaves out OnAdShowEnd, the one message that WatchVideo adds, so the request
    // has to depend on it. The button stays usable: the next Get plays a second video.
    CloseVideoEarly();
    EXPECT_EQ(Sent("requestNuserDoubleRed"), 0u) << "a video closed early grants nothing";
    twice->Get();
    WatchVideo();
    Frame(2);
    EXPECT_EQ(Videos(), (std::vector<std::string>{"20112", "20112"}));
    ASSERT_EQ(Sent("requestNuserDoubleRed"), 1u);
    EXPECT_EQ(host->Of("requestNuserDoubleRed")[0].args, bridge::Args{std::string("d-7")});
    UntilClosed<RedBoarderForNewDouble>();
    EXPECT_FLOAT_EQ(balance(), 4.5f);
    EXPECT_EQ(hudBalance(), "4.5");
    Frame(kSignInFrames);
    EXPECT_EQ(Sent("goSignIn"), 1u);
}

TEST_F(NewPlayerPacket, WithoutAVideoTheDoubleIsAskedForAtOnceAndItsCountdownPlaysTheVideoByItself) {
    auto* twice = TamoFramework::PopupManager::Instance()->Show<RedBoarderForNewDouble>();
    twice->Init("d-7");
    EXPECT_FALSE(twice->adTag->activeSelf());
    twice->Get();
    EXPECT_EQ(Sent("requestNuserDoubleRed"), 1u);
    EXPECT_TRUE(Videos().empty());
    UntilClosed<RedBoarderForNewDouble>();

    nuser().isAdForDouble = true;
    // A countdown of 2 is still waiting after 150 frames (2.5 s) and has played the video by frame
    // 190 (about 3.2 s), which fits the extra second that the first packet's countdown also takes.
    nuser().doubleAutoGetTime = 2;
    twice = TamoFramework::PopupManager::Instance()->Show<RedBoarderForNewDouble>();
    twice->Init("d-8");
    EXPECT_TRUE(twice->cdLabel->gameObject()->activeSelf());
    Frame(150);
    EXPECT_TRUE(Videos().empty());
    Frame(40);
    EXPECT_EQ(Videos(), std::vector<std::string>{"20112"});
}

}  // namespace
}  // namespace game_test
