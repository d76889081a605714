/*
 * Exercises the settings popup, the account removal reached from it and the rating invitation. The
 * fixture's host records the calls made to the platform, and the tests read them back to see what
 * was asked for and how often. Account removal waits for a callback that the tests answer by hand,
 * with success or failure, so the state before the answer can be checked as well. Popups need
 * frames to open and close, hence the Frame calls between steps.
 */
#include "tests/screens/MenuFixture.h"

#include "engine/store/Prefs.h"
#include "framework/audio/AudioManager.h"
#include "framework/text/TextTable.h"
#include "framework/time/TimeManager.h"
#include "game/GameSaveDataManager.h"
#include "net/game_service/CpDataManager.h"
#include "screens/CommentBorderUI.h"
#include "screens/LogoffBorder.h"
#include "screens/SettingBorderUI.h"

namespace game_test {
namespace {

using Settings = MenuFixture;
using TamoFramework::PopupManager;

// Steps the loop directly because a free function has no fixture to call Frame on. The two frames
// let the popup update before a test uses it.
SettingBorderUI* OpenSettings() {
    auto* s = PopupManager::Instance()->Show<SettingBorderUI>();
    for (int i = 0; i < 2; ++i) engine::Loop::Frame(1.f / 60);
    return s;
}

TEST_F(Settings, TheSwitchesFlipTheAudioAndNameItsStateInTheChosenLanguage) {
    for (const char* lang : {"zh", "en"}) {
        TamoFramework::TextTable::SetLanguage(lang);
        auto* audio = TamoFramework::AudioManager::Instance();
        // Music and sound start in opposite states, so a label or switch tied to the wrong one
        // would be noticed.
        audio->SetIsMusicOn(true);
        audio->SetIsSoundOn(false);
        SettingBorderUI* s = OpenSettings();
        EXPECT_EQ(s->txtMusic->text(), TamoFramework::Term("SwitchOn"));
        EXPECT_EQ(s->txtVoice->text(), TamoFramework::Term("SwitchOff"));
        s->OnMusic();
        s->OnVoice();
        EXPECT_FALSE(audio->IsMusicOn());
        EXPECT_TRUE(audio->IsSoundOn());
        EXPECT_FALSE(s->musicOn->activeSelf());
        EXPECT_TRUE(s->voiceOn->activeSelf());
        // These are literal texts, unlike the Term lookups above, so a wrong entry in the text
        // table fails as well.
        EXPECT_EQ(s->txtMusic->text(), std::string(lang) == "en" ? "Off" : "关");
        EXPECT_EQ(s->txtVoice->text(), std::string(lang) == "en" ? "On" : "开");
        s->Close();
        Frame(kCloseFrames);
    }
}

// closeSettingPopInter: 2 shows the interstitial on the first close of a day, 3 on every close.
TEST_F(Settings, ClosingShowsTheInterstitialAsTheGameConfigurationAsks) {
    struct Case {
        int mode;
        // Running totals, not counts per close: {1, 1, 2} means that the second close showed
        // nothing.
        std::vector<std::size_t> shownAfterEachClose;  // the third close is on a new day
    };
    for (const Case& c : {Case{0, {0, 0, 0}}, Case{2, {1, 1, 2}}, Case{3, {1, 2, 3}}}) {
        CpDataManager* cp = CpDataManager::Instance();
        cp->onceGameData.closeSettingPopInter = c.mode;
        // Each mode starts with no close counted for the day and, after the clear below, no
        // recorded calls, so its totals begin at 0.
        cp->data.settingAdCount = {};
        host.calls.clear();
        for (std::size_t close = 0; close < 3; ++close) {
            // The stored count is dated back to yesterday instead of moving the clock. In mode 2
            // the second close adds nothing, while this third one is again the first of its day
            // and brings the total to 2.
            if (close == 2) cp->data.settingAdCount.key = TamoFramework::TimeManager::Today().AddDays(-1);  // a new day
            OpenSettings()->OnCloseClick();
            Frame(kCloseFrames);
            const auto shown = host.Texts("showInterstitial");
            EXPECT_EQ(shown.size(), c.shownAfterEachClose[close]) << "mode " << c.mode << ", close " << close;
            for (const auto& placement : shown) EXPECT_EQ(placement, SettingBorderUI::kCloseInterstitial);
        }
    }
}

class AccountRemoval : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // These values are set after the base's SetUp and differ from what a wipe leaves, so both
        // outcomes can be told apart.
        user().tutorialStep = 1;
        user().courseFlags = {1, 1};
        user().gameCount = 7;
        GameSaveDataManager::Instance()->data.curScore = 120;
        engine::Prefs::SetInt("pauseTime", 5);
    }
    // Not the opposite of Untouched: a wipe that clears only some of the values fails both. The
    // flags must come back as two zeros rather than an empty list, and the preference key must be
    // gone rather than set to 0.
    bool Wiped() const {
        return user().courseFlags == std::vector<int>{0, 0} && user().gameCount == 0 &&
               GameSaveDataManager::Instance()->data.curScore == 0 && !engine::Prefs::HasKey("pauseTime");
    }
    bool Untouched() const {
        return user().courseFlags == std::vector<int>{1, 1} && user().gameCount == 7 &&
               GameSaveDataManager::Instance()->data.curScore == 120 && engine::Prefs::HasKey("pauseTime");
    }
};

TEST_F(AccountRemoval, NothingIsWipedUntilTheServiceConfirms) {
    OpenSettings()->OnClearUserClick();
    Frame(kCloseFrames);
    auto* popup = Showing<LogoffBorder>();
    ASSERT_NE(popup, nullptr);
    popup->OnClickConfirm();
    Frame(5);
    // Confirming only sends the request; the local wipe and clearAccount wait for onSuccess.
    ASSERT_EQ(host.Of("requestClearUser").size(), 1u);
    EXPECT_TRUE(Untouched());
    EXPECT_TRUE(host.Of("clearAccount").empty());

    // Reopened a few times, the popup still takes the one answer once.
    for (int i = 0; i < 3; ++i) {
        // The first pointer is used in each round, which relies on Show reopening the same object.
        // A handler added again at every opening would make the single answer below call
        // clearAccount more than once.
        popup->Close();
        Frame(kCloseFrames);
        PopupManager::Instance()->Show<LogoffBorder>();
        Frame(2);
    }
    host.Of("requestClearUser")[0].callback->onSuccess("{}", 0, "");
    Frame(3);
    EXPECT_TRUE(Wiped());
    EXPECT_EQ(user().tutorialStep, 1) << "the tutorial step survives the wipe";
    EXPECT_EQ(host.Of("clearAccount").size(), 1u);
}

TEST_F(AccountRemoval, AFailedRemovalOrACancelChangesNothing) {
    PopupManager::Instance()->Show<LogoffBorder>();
    Frame(2);
    Showing<LogoffBorder>()->OnClickConfirm();
    host.Of("requestClearUser")[0].callback->onFailed(true, 500, "busy");
    Frame(3);
    // The popup stays open after a failure, so it can still be cancelled here.
    Showing<LogoffBorder>()->OnClickCancel();
    Frame(kCloseFrames);
    EXPECT_EQ(Showing<LogoffBorder>(), nullptr);
    EXPECT_TRUE(Untouched());
    EXPECT_TRUE(host.Of("clearAccount").empty());
}

TEST_F(Settings, TheRatingInvitationIsDueAfterTheThirdGameUnlessRated) {
    struct Case {
        int gameCount;
        bool rated, due;
    };
    // Due at exactly 3 games, not from 3 onwards: 2 and 4 both give false, and so does 3 once the
    // player has rated.
    for (const Case& c : {Case{2, false, false}, Case{3, false, true}, Case{4, false, false}, Case{3, true, false}}) {
        user().gameCount = c.gameCount;
        user().isComment = c.rated;
        EXPECT_EQ(CommentBorderUI::IsDue(), c.due) << c.gameCount << (c.rated ? " rated" : "");
    }
    // Show opens the invitation without asking IsDue, which is false after the last case, so
    // checking it is up to the caller.
    auto* invite = PopupManager::Instance()->Show<CommentBorderUI>();
    Frame(2);
    invite->OnClickCommentBtn();
    EXPECT_TRUE(user().isComment);
    EXPECT_EQ(host.Of("goComment").size(), 1u);
}

}  // namespace
}  // namespace game_test
