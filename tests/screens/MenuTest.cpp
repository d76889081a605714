/*
 * Tests the main menu together with the fake host: account binding, the agreement row, the back
 * key and the start of the game. Button presses are direct method calls, and the host's answers
 * arrive as JSON through PlatformManager. Checks then read the host's recorded calls and toasts
 * and the objects visible in the scene.
 */
#include "tests/screens/MenuFixture.h"

#include "engine/input/Input.h"
#include "engine/store/Prefs.h"
#include "framework/loading/LoadingManager.h"
#include "game/GameSaveDataManager.h"
#include "screens/ExitGameBoard.h"
#include "screens/MainUIManager.h"

namespace game_test {
namespace {

using Menu = MenuFixture;

// Looks the manager up on each call instead of keeping a pointer. The menu scene must be running,
// as the result is dereferenced unchecked.
MainUIManager& menu() { return *engine::FindObjectOfType<MainUIManager>(); }

TEST_F(Menu, BindingWaitsForTheAgreementAndGoesThroughTheHostLogin) {
    struct Case {
        LoginType type;
        void (MainUIManager::*press)();
    };
    for (const Case c : {Case{LoginType::WECHAT, &MainUIManager::WeiXinLogin},
                         Case{LoginType::ALIPAY, &MainUIManager::AlipayLogin}}) {
        user().isAgreePrivacy = false;
        host.calls.clear();
        sounds.clear();
        (menu().*c.press)();
        EXPECT_EQ(host.Texts("showToast"), std::vector<std::string>{"请先同意勾选相关协议"});
        EXPECT_TRUE(host.Of("login").empty());
        EXPECT_TRUE(sounds.empty()) << "no button sound without the agreement";

        menu().privacyToggle->SetIsOn(true);  // the check box, as a click sets it
        // The check box writes through to the saved user data, which is where the agreement is
        // read back.
        EXPECT_TRUE(user().isAgreePrivacy);
        (menu().*c.press)();
        Frame();
        ASSERT_EQ(host.Of("login").size(), 1u);
        // The host receives the login type as a plain integer.
        EXPECT_EQ(std::get<int>(host.Of("login")[0].args.at(0)), static_cast<int>(c.type));
        EXPECT_EQ(sounds, std::vector<std::string>{"btn"});
        // Unticked again so that the second login also starts without the agreement.
        menu().privacyToggle->SetIsOn(false);
    }
    menu().OnAgree();
    EXPECT_TRUE(user().isAgreePrivacy);
    EXPECT_TRUE(menu().privacyToggle->isOn());
}

TEST_F(Menu, TheHostsLoginAnswerBindsAndAnAlipayCampaignPaysOut) {
    // Canned answers: the user is a campaign target, and the reward is 0.3, the amount expected in
    // the last toast.
    host.replies["requestAlipayRtaUser"] = Reply::Ok(R"({"is_rta_target":1})");
    host.replies["requestAlipayRtaUserReward"] = Reply::Ok(R"({"money":0.3})");
    ASSERT_TRUE(Shown("btnWeiXinLogin"));
    ASSERT_TRUE(Shown("btnAlipayLogin"));
    PlatformManager::Instance()->OnLogin(R"({"type":1,"id":"wx-1"})");
    EXPECT_FALSE(Shown("btnWeiXinLogin"));
    EXPECT_TRUE(Shown("btnAlipayLogin"));
    // Binding WeChat must not start the Alipay campaign query.
    EXPECT_TRUE(host.Of("requestAlipayRtaUser").empty());

    PlatformManager::Instance()->OnLogin(R"({"type":2,"id":"ali-1"})");
    Frame(4);  // each answer is announced a frame after it is stored
    EXPECT_FALSE(Shown("btnAlipayLogin"));
    EXPECT_EQ(host.Of("requestAlipayRtaUserReward").size(), 1u);
    EXPECT_EQ(host.Texts("showToast"), (std::vector<std::string>{"成功绑定微信", "成功绑定支付宝", "支付宝成功打款0.3元"}));
    Frame(61);  // the next tick: both bound, the agreement row goes
    EXPECT_FALSE(Shown("privacyRow"));
}

TEST_F(Menu, TheAgreementRowShowsOnlyInTheRewardEditionWithAnAccountToBind) {
    // The row is refreshed once a second, and 61 frames are sure to pass a refresh.
    Frame(61);
    EXPECT_TRUE(Shown("privacyRow"));
    Edition(false);
    Frame(61);
    EXPECT_FALSE(Shown("privacyRow"));
}

TEST_F(Menu, TheBackKeyTellsTheHostAndAsksBeforeQuitting) {
    engine::Input::InjectBackKey();
    Frame(2);
    EXPECT_EQ(host.Of("onBackPressed").size(), 1u);
    ASSERT_NE(Showing<ExitGameBoard>(), nullptr);
    Showing<ExitGameBoard>()->OnClickCancel();
    Frame(kCloseFrames);
    EXPECT_EQ(Showing<ExitGameBoard>(), nullptr);
    EXPECT_FALSE(engine::Loop::quitRequested());
}

TEST_F(Menu, StartLoadsTheGameSceneAndASecondPressDoesNotStall) {
    menu().GameStart();
    Frame(10);
    menu().GameStart();  // a double press while the first load runs
    // The cap of 300 turns a stalled load into a failed check instead of an endless loop.
    int frames = 0;
    while (engine::SceneManager::GetActiveScene().name != "Game" && frames < 300) Frame(), ++frames;
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 1);
    // The count starts after the first ten frames, at the second press.
    EXPECT_GE(frames, 100);  // the loading progress takes at least 100 frames
}

}  // namespace
}  // namespace game_test
