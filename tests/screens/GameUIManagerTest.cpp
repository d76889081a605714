/*
 * Tests the in-game HUD against a running game scene: score count-up, record and encouragement
 * displays, the refresh button with its video ads, tips, sign-in, cash entries and the pop-ups
 * after a clear. Most tests write the saved or configured state directly, call the HUD method that
 * reads it, run frames for the timed part and then look at labels, active flags, sounds or calls
 * received by the fake host. One frame is a sixtieth of a second, so the frame counts are
 * durations.
 */
#include "tests/screens/HudFixture.h"

#include "engine/core/Transform.h"
#include "game/GameManager.h"
#include "framework/popup/GameTips.h"
#include "framework/text/TextTable.h"
#include "platform/AdManager.h"
#include "screens/CrushCombo.h"
#include "screens/CrushScore.h"
#include "framework/time/TimeManager.h"
#include "rewards/RedEnvelope.h"
#include "rewards/ScoreReward.h"
#include "tests/game/FakeHost.h"

namespace game_test {
namespace {

using HudTest = HudFixture;

// The label's text after each frame while a count-up runs, from the frame it starts in.
std::vector<std::string> CountUpFrames(int start, int target, int frames) {
    GameUIManager& h = *GameUIManager::inst;
    // Empties the label so that every text collected below comes from this count-up.
    h.curScore->SetText("");
    // The span is counted over 0.6 s in steps 0.05 s apart, which is about three frames.
    h.StartRoutine(h.NumAdd(h.curScore, start, target, 0.6f, 0.05f));
    std::vector<std::string> seen;
    for (int i = 0; i < frames; ++i) {
        engine::Loop::Frame(1.f / 60);
        seen.push_back(h.curScore->text());
    }
    return seen;
}

TEST_F(HudTest, ACountUpStepsAtLeastOneEveryStepAndEndsOnTheTarget) {
    // A small span: each step's share (elapsed / 0.6 x 5) is under 1, so every step adds exactly 1.
    std::vector<std::string> frames = CountUpFrames(95, 100, 45);
    // A value stays on the label for several frames, so equal neighbours are folded to leave one
    // entry per step.
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    EXPECT_EQ(frames, (std::vector<std::string>{"96", "97", "98", "99", "100"}));

    // A large one: the first step has no time behind it (1); each later one adds the share of the span
    // that the frames since the previous step make of 0.6 s; at 0.6 s the target is written.
    frames = CountUpFrames(0, 1000, 45);
    EXPECT_EQ(frames[0], "1");
    int lastFrame = -1, lastValue = 1;  // the first step runs as the count starts, before frame 0
    for (int i = 1; i < static_cast<int>(frames.size()); ++i) {
        const int value = std::stoi(frames[static_cast<std::size_t>(i)]);
        // Frames between two steps repeat the old value and say nothing about the step size.
        if (value == lastValue) continue;
        // Entry i is read after i + 1 frames have run, hence the added one.
        const float seconds = static_cast<float>(i + 1) / 60;
        if (value == 1000) {
            EXPECT_GE(seconds, 0.6f - 1e-4f) << "the target comes with the time, not before";
            // The slack covers one step of 0.05 s plus one frame of about 0.017 s, as the end is
            // noticed at a step.
            EXPECT_LT(seconds, 0.6f + 0.07f);
        } else {
            // A step three frames after the last adds 3 / 60 / 0.6 x 1000, about 83. The tolerance
            // of 1.5 takes up the rounding to whole points.
            EXPECT_NEAR(value - lastValue, (i - lastFrame) / 60.f / 0.6f * 1000, 1.5f) << "frame " << i;
        }
        lastFrame = i, lastValue = value;
    }
    EXPECT_EQ(frames.back(), "1000");
}

TEST_F(HudTest, APutCountsTheScoreUpToTheSavedScore) {
    Board({});
    Tray({1, 1, 1});
    const int before = save().curScore;
    Put(0, 0, 0);
    // A second of frames lets the count-up finish, so the label can be compared with the saved
    // score.
    Frame(60);
    EXPECT_GT(save().curScore, before);
    EXPECT_EQ(hud().curScore->text(), std::to_string(save().curScore));
}

// Each case plays the same two scores, 200 and 260, against different earlier bests. With bests of
// 500 and 50 just the weekly record falls; with 100 and 50 both fall, but the all-time animation
// alone plays. An all-time best of 0 gives the badge without animation or sound, and a weekly best
// of 0 gives no weekly animation.
TEST_F(HudTest, RecordAnimationsPlayOncePerGameAndTheAllTimeOneSuppressesTheWeeklyOne) {
    struct Case {
        const char* what;
        int bestScore, weekBest;
        bool savedFlag;
        int recordSounds;
        bool allTime, weekly, badge;
    };
    const Case cases[] = {
        {"first game ever", 0, 0, false, 0, false, false, true},
        {"weekly record only", 500, 50, false, 1, false, true, false},
        {"no weekly best yet", 500, 0, false, 0, false, false, false},
        {"restored game, record already beaten", 100, 50, true, 0, false, false, true},
        {"all-time record", 100, 50, false, 1, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameManager::inst->Restart();
        best().bestScore = c.bestScore;
        best().weekBest = c.weekBest;
        // Both flags are set together, standing for a restored game that has already shown its
        // records.
        save().isShowTopScoreAnim = save().isShowWeeklyTopScoreAnim = c.savedFlag;
        hud().Inits();
        // Animations left by the previous case are destroyed, because the checks below take the
        // existence of one as proof that this case played it.
        if (hud().refreshTopAnim) engine::Destroy(hud().refreshTopAnim->gameObject());
        if (hud().refreshWeeklyTopAnim) engine::Destroy(hud().refreshWeeklyTopAnim->gameObject());
        Frame();
        // A restored game shows the badge straight from Inits, before any new score arrives.
        EXPECT_EQ(Active(hud().refreshTopNew.get()), c.savedFlag);
        sounds.clear();
        // Two scoring moves past both bests; the game flow raises the best after each.
        for (int score : {200, 260}) {
            hud().SetCurScore(score, 30);
            // The best is raised after the HUD has seen the score. In the other order the score
            // would be compared with itself and could not count as a record.
            GameDataManager::inst->RecordTheTop(false);
            Frame(90);
        }
        // The second score beats the old best as well, so a count of 1 shows that the sound is not
        // repeated.
        EXPECT_EQ(Played("refreshTopScore"), c.recordSounds);
        EXPECT_EQ(bool(hud().refreshTopAnim), c.allTime);
        EXPECT_EQ(bool(hud().refreshWeeklyTopAnim), c.weekly);
        EXPECT_EQ(Active(hud().refreshTopNew.get()), c.badge);
        if (c.badge) {
            EXPECT_EQ(hud().refreshTopNew->transform()->parent(), hud().topScore->transform()->parent());
        }
        // The flag is also set when there was no best to beat, although nothing was animated.
        EXPECT_EQ(save().isShowTopScoreAnim, c.allTime || c.savedFlag || c.bestScore == 0);
        EXPECT_EQ(hud().topScore->text(), std::to_string(std::max(c.bestScore, 260)));
    }
    // A restart puts the record animation away and the new game starts without the badge.
    hud().refreshTopAnim->gameObject()->SetActive(true);
    hud().refreshTopAnim->SetAnimation(0, "animation", true);
    GameManager::inst->Restart();
    EXPECT_FALSE(Active(hud().refreshTopAnim.get()));
    EXPECT_EQ(hud().refreshTopAnim->GetCurrent(0), nullptr);
    EXPECT_FALSE(Active(hud().refreshTopNew.get()));
}

TEST_F(HudTest, AnEncouragementShowsOncePerGameWithItsLineBreaks) {
    const rules::EncourageData* entry = GameSettings::Instance()->GetEncourage(100000);
    ASSERT_NE(entry, nullptr);
    hud().SetCurScore(100000, 10);
    Frame();
    EXPECT_TRUE(Active(hud().encourageLabel.get()));
    // The search is for a backslash followed by the letter n, which must have become a real line
    // break before it reaches the label.
    EXPECT_EQ(hud().encourageLabel->text().find("\\n"), std::string::npos);
    // The entry's id goes into the save, and that record is what keeps the line from showing twice
    // in a game.
    EXPECT_EQ(save().encourageShows, std::vector<int>{entry->id});
    Frame(200);
    EXPECT_FALSE(Active(hud().encourageLabel.get()));
    // The higher score would earn a line too, but the list of shown ids stays at one.
    hud().SetCurScore(100010, 10);
    EXPECT_FALSE(Active(hud().encourageLabel.get()));
    EXPECT_EQ(save().encourageShows.size(), 1u);
}

// The settings give each line in Chinese; the text table gives every one of them in English too, its
// Chinese the settings' own, so neither language falls back to the other.
TEST_F(HudTest, EncouragementsShowInThePlayersLanguage) {
    const rules::EncourageData& top = *GameSettings::Instance()->GetEncourage(100000);
    struct Case {
        const char* lang;
        std::string shown;
    };
    for (const Case& c : {Case{"zh", rules::EncourageDisplayText(top.encourageText)},
                          Case{"en", "Legend!\nSecond to none"}}) {
        TamoFramework::TextTable::SetLanguage(c.lang);
        // Without clearing the shown ids, the second language would be refused as a repeat and the
        // label would keep the first text.
        save().encourageShows.clear();
        hud().SetCurScore(100000, 10);
        EXPECT_EQ(hud().encourageLabel->text(), c.shown) << c.lang;
    }
    for (const rules::EncourageData& e : GameSettings::Instance()->encourages) {
        const std::string term = "Encourage" + std::to_string(e.id);
        TamoFramework::TextTable::SetLanguage("zh");
        const std::string* zh = TamoFramework::TextTable::Find(term);
        ASSERT_NE(zh, nullptr) << term;
        EXPECT_EQ(*zh, rules::EncourageDisplayText(e.encourageText)) << term;
        TamoFramework::TextTable::SetLanguage("en");
        EXPECT_NE(*TamoFramework::TextTable::Find(term), *zh) << term;
    }
}

// Sets up the refresh button with a fake host that records ad requests and toasts. The tutorial
// step of 1 lets the button work, while a test sets -1 to be refused. A watched video is worth
// three items, and two videos are allowed per game, which are the numbers the tests count with.
class RefreshButtonTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        AppInit::InitApp();  // the host's ad helper and toast
        UserGameDataManager::Instance()->data.tutorialStep = 1;
        once().itemVideoLimit = 2;
        once().itemNumForVideo = 3;
    }
    static int Items() { return UserGameDataManager::Instance()->RefreshItemCount(); }
    // Plays the host's side of an ad by sending the message the platform would send. ASSERT_TRUE
    // needs a function returning void and leaves just this helper, not the calling test.
    static void Host(const char* method) { ASSERT_TRUE(engine::SendMessage("AdManager", method, "Video")); }

    FakeHost host;
};

TEST_F(RefreshButtonTest, AnItemIsSpentOnANewTrayAndTheTutorialRefusesIt) {
    UserGameDataManager::Instance()->SetRefreshItemCount(2);
    Tray({2, 5, 5});
    hud().RefreshHint();
    hud().RefreshBlock();
    EXPECT_EQ(Items(), 1);
    // Counts the items used in this game, apart from the stock. The refused press further down
    // must leave both unchanged.
    EXPECT_EQ(save().refreshItem, 1);
    EXPECT_EQ(hud().rotateItem->text(), "1");
    EXPECT_FALSE(Active(hud().refreshHint.get()));
    EXPECT_TRUE(Active(hud().refreshPar.get()));
    Frame();
    EXPECT_EQ(Played("btn"), 1);
    Frame(60);
    EXPECT_FALSE(Active(hud().refreshPar.get())) << "the sparks hide once they have died out";

    UserGameDataManager::Instance()->data.tutorialStep = -1;
    // Takes out earlier toasts so that the comparison below sees the refusal alone.
    TamoFramework::GameTips::TakeShown();
    hud().RefreshBlock();
    EXPECT_EQ(Items(), 1);
    EXPECT_EQ(save().refreshItem, 1);
    EXPECT_EQ(TamoFramework::GameTips::TakeShown(), std::vector<std::string>{"请先完成引导！"});
    // A refusal must come before any ad is requested.
    EXPECT_TRUE(host.Of("showVideo").empty());
}

TEST_F(RefreshButtonTest, WithNoItemsAWatchedVideoGrantsThemAndAClosedOneDoesNot) {
    UserGameDataManager::Instance()->SetRefreshItemCount(0);
    Frame(61);  // the once-a-second redraw
    EXPECT_TRUE(Active(hud().refreshImgAdd.get()));

    hud().RefreshBlock();
    EXPECT_EQ(host.Texts("showVideo"), std::vector<std::string>{GameUIManager::kRefreshVideo});
    Host("OnAdClose");  // closed before its end
    EXPECT_EQ(Items(), 0);
    // An abandoned video neither pays nor uses up one of the allowed videos.
    EXPECT_EQ(save().videoForItemCnt, 0);

    hud().RefreshBlock();
    Host("OnAdShowEnd");
    // The stock goes from 0 to the 3 items configured in SetUp, and one of the two videos is now
    // used.
    EXPECT_EQ(Items(), 3);
    EXPECT_EQ(save().videoForItemCnt, 1);
    EXPECT_EQ(hud().rotateItem->text(), "3");
    EXPECT_FALSE(Active(hud().refreshImgAdd.get()));
    Frame();
    EXPECT_EQ(Played("common_getItem"), 1);
    // The reward flies as a temporary icon under the HUD, found by name. The same lookup must fail
    // once the flight is over.
    engine::Transform* icon = hud().transform()->Find("refreshIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Find("count")->gameObject()->GetComponent<engine::ui::Text>()->text(), "x3");
    Frame(150);  // 2.2 s of flight
    EXPECT_EQ(hud().transform()->Find("refreshIcon"), nullptr);
}

TEST_F(RefreshButtonTest, AtTheVideoLimitOnlyTheToastShows) {
    UserGameDataManager::Instance()->SetRefreshItemCount(0);
    // The count equals the limit of 2, so this checks the boundary: reaching the limit is enough
    // to refuse.
    save().videoForItemCnt = 2;
    TamoFramework::GameTips::TakeShown();
    hud().RefreshBlock();
    EXPECT_TRUE(host.Of("showVideo").empty());
    EXPECT_EQ(TamoFramework::GameTips::TakeShown(), std::vector<std::string>{"本局已达获取上限！"});
}

TEST_F(HudTest, OnlyTheGameOverTipShowsAndItClosesAfterTwoSeconds) {
    engine::Transform* tips = hud().eliminateTrans.get();
    // Looks at each tip's own active flag, so a tip counts even if a parent is hidden.
    auto anyShown = [tips] {
        for (engine::Transform* t : tips->children())
            if (t->gameObject()->activeSelf()) return true;
        return false;
    };
    for (auto type : {GameShowTipsType::None, GameShowTipsType::Eliminate2, GameShowTipsType::EliminateMany,
                      GameShowTipsType::Revival}) {
        hud().SetShowTips(type);
        EXPECT_FALSE(anyShown());
    }
    hud().SetShowTips(GameShowTipsType::Over);
    EXPECT_TRUE(Active(tips->GetChild(GameUIManager::kGameOverTip)));
    // 90 frames are 1.5 s. The second call comes then, and 90 more make 3 s since the first but
    // 1.5 s since the restart, so the tip must still be up. The final 40 bring the restarted time
    // to about 2.2 s.
    Frame(90);
    hud().SetShowTips(GameShowTipsType::Over);  // a second one restarts the two seconds
    Frame(90);
    EXPECT_TRUE(Active(tips->GetChild(GameUIManager::kGameOverTip)));
    Frame(40);
    EXPECT_FALSE(anyShown());
}

// The game start asks for the sign-in page (reward edition, tutorial behind the player, no opening packet).
TEST_F(HudTest, TheSignInPageOpensASecondAfterTheStartOnceASceneAndNotAfterTodaysSignIn) {
    FakeHost host;
    CpPlatformHelper helper;
    Frame(50);
    EXPECT_TRUE(host.Of("goSignIn").empty());  // a second after the start
    Frame(20);
    EXPECT_EQ(host.Of("goSignIn").size(), 1u);
    hud().ShowSignIn();
    // Longer than the delay, so a wrongly accepted second request would have reached the host by
    // now.
    Frame(70);
    EXPECT_EQ(host.Of("goSignIn").size(), 1u);  // once a scene
    once().signToday = true;
    // Running the scene anew lifts the once-a-scene limit, which leaves today's sign-in as the
    // reason no further request is made.
    engine::SceneManager::RunScene(GameScene());
    Frame(70);
    EXPECT_EQ(host.Of("goSignIn").size(), 1u);
}

TEST_F(HudTest, TheRewardEditionShowsTheCashEntriesAndThePlainOneHidesThem) {
    struct Case {
        bool reward, signFinish, onlineOffered;
        bool cash, refresh, signIn, online;
    };
    // In the reward edition the sign-in button goes once the sign-in is finished, and the online
    // packet follows its own offer. The third case leaves both available and turns the edition
    // off, which hides all four entries.
    for (const Case& c :
         {Case{true, false, true, true, true, true, true}, Case{true, true, false, true, true, false, false},
          Case{false, false, true, false, false, false, false}}) {
        Edition(c.reward);
        once().signFinish = c.signFinish;
        once().isShowOnlineRed = c.onlineOffered;
        hud().Inits();
        EXPECT_EQ(Active(hud().cash.get()), c.cash);
        EXPECT_EQ(Active(hud().refreshButton.get()), c.refresh);
        EXPECT_EQ(Active(ScoreReward::Instance()->signBtn.get()), c.signIn);
        EXPECT_EQ(RedEnvelope::instance->gameObject()->activeSelf(), c.online);
    }
}

TEST_F(HudTest, TheOnlinePacketsCooldownShowsAsSoonAsTheGameConfigurationArrives) {
    Edition(true);
    once().isShowOnlineRed = true;
    once().onlineCdEnd = TamoFramework::TimeManager::Now().AddSeconds(42);
    hud().Inits();  // no frame: the button's own once-a-second redraw has not run
    const engine::ui::Text& countDown = *RedEnvelope::instance->countDown;
    EXPECT_TRUE(countDown.gameObject()->activeSelf());
    EXPECT_EQ(countDown.text(), std::to_string(UserGameDataManager::Instance()->OnlineLeftTime()));
    // Two seconds of slack allow for the clock moving on between setting the end time and reading
    // it.
    EXPECT_GT(UserGameDataManager::Instance()->OnlineLeftTime(), 40);
}

TEST_F(HudTest, TheBalanceShowsInYuanAndFollowsAWithdrawal) {
    best().totalCash = 12.5f;
    hud().RefreshCash();
    EXPECT_EQ(hud().txtCash->text(), "12.5");
    // The event carries the balance that remains, not the amount withdrawn: 12.5 becomes 0.304. It
    // also redraws the label without another RefreshCash.
    PlatformEvent::withdrawSuccessEvent(0.304f);
    EXPECT_EQ(hud().txtCash->text(), "0.304");
    EXPECT_FLOAT_EQ(best().totalCash, 0.304f);
}

// A move's clear as the board leaves it for the HUD: its lines, points and combo count, and where it was put.
void Clear(int lines, int combo, float x = 0) {
    // Fills in the state that the HUD reads after a clear, without playing a move. Two lines, for
    // example, give 24 points.
    GameField::inst->_blockCrushes.crushCount = lines;
    GameField::inst->_blockCrushes.score = 10 * lines + 4;
    GameSaveDataManager::Instance()->data.continueCrush = combo;
    GameField::inst->putPos = {x, 0, 0};
}

TEST_F(HudTest, TheClearPicksThePopUpByLinesAndCombo) {
    struct Case {
        int lines, combo;
        bool comboPopUp;
        int scorePopUps;  // at once
    };
    // Without a cleared line nothing pops up, even with a combo of 3. Combos of -1 and 0 show the
    // points at once, while a combo of 2 shows its own pop-up first and holds the points back.
    for (const Case& c : {Case{0, 3, false, 0}, Case{1, -1, false, 1}, Case{2, 0, false, 1}, Case{1, 2, true, 0}}) {
        Frame(120);  // the earlier pop-ups are gone
        ASSERT_EQ(Count<CrushScore>() + Count<CrushCombo>(), 0);
        Clear(c.lines, c.combo);
        hud().ShowUIAfterCrush(0);
        EXPECT_EQ(Count<CrushCombo>(), c.comboPopUp ? 1 : 0) << c.lines << " lines, combo " << c.combo;
        EXPECT_EQ(Count<CrushScore>(), c.scorePopUps) << c.lines << " lines, combo " << c.combo;
        // The idle effect depends on the combo alone, so it shows in the first case although no
        // line was cleared.
        EXPECT_EQ(Active(hud().sgComboIdle.get()), c.combo > 0);
        if (c.comboPopUp) {
            Frame(90);  // 1.4 s: the combo gives way to the points
            EXPECT_EQ(Count<CrushCombo>(), 0);
            EXPECT_EQ(Count<CrushScore>(), 1);
        }
    }
}

TEST_F(HudTest, AComboShakesTheBoardAndItsPopUpStaysWithinReach) {
    engine::Transform* board = GameField::inst->boardField.get();
    for (float x : {-3.5f, 3.5f}) {
        Clear(1, 2, x);
        hud().ShowUIAfterCrush(1);
        auto popups = engine::FindObjectsOfType<CrushCombo>();
        ASSERT_FALSE(popups.empty());
        // Put positions of 3.5 to either side are held to 1.8, which keeps the pop-up from
        // following the block out to the edge.
        EXPECT_FLOAT_EQ(popups.back()->transform()->position().x, x < 0 ? -1.8f : 1.8f);
        Frame(3);
        EXPECT_NE(board->localPosition(), (engine::Vec3{0, 0, 0}));
        Frame(100);
        // The shake must end exactly at the origin, or repeated combos would leave the board
        // displaced.
        EXPECT_EQ(board->localPosition(), (engine::Vec3{0, 0, 0}));
    }
}

TEST_F(HudTest, PraiseFollowsTheLineCountAndCoversEveryPossibleClear) {
    struct Case {
        int lines;
        int praise;  // -1: none
        const char* sound;
    };
    // The praise index is the line count minus 2, so 6 lines use index 4. The sound has its own
    // numbering and reaches lotsEliminate4 there.
    for (const Case& c : {Case{1, -1, ""}, Case{2, 0, "lotsEliminate1"}, Case{3, 1, "lotsEliminate2"},
                          Case{4, 2, "lotsEliminate3"}, Case{6, 4, "lotsEliminate4"}}) {
        Clear(c.lines, -1);
        sounds.clear();
        hud().ShowCrushScore(24, {0, 0, 0}, 2);
        Frame();
        CrushScore* popup = engine::FindObjectsOfType<CrushScore>().back();
        EXPECT_EQ(popup->score->text(), "+24");
        for (std::size_t k = 0; k < popup->commentSG.size(); ++k)
            EXPECT_EQ(Active(popup->commentSG[k].get()), static_cast<int>(k) == c.praise) << c.lines << " lines";
        const std::vector<std::string> praise = c.praise < 0 ? std::vector<std::string>{} : std::vector<std::string>{c.sound};
        // Comparing the whole list also catches an extra clip, and for one line it requires
        // silence.
        EXPECT_EQ(sounds, praise);
    }
    // A put clears at most its box's rows plus its columns.
    int most = 0;
    for (const auto& shape : BlockGroupDataService::Instance()->groups) most = std::max(most, shape.row + shape.column);
    // A box of 3 rows and 3 columns clears at most 6 lines and needs index 4. The largest index
    // needed by the catalogue must not pass the last praise object.
    EXPECT_LE(most - 2, static_cast<int>(engine::FindObjectsOfType<CrushScore>().back()->commentSG.size()) - 1);
}

TEST_F(HudTest, AScorePopUpFadesOutAndGoes) {
    Clear(1, -1);
    hud().ShowCrushScore(14, {0, 0, 0}, 0);
    CrushScore* popup = engine::FindObjectsOfType<CrushScore>().back();
    Frame(66);  // scaled up and back, held
    EXPECT_LT(popup->score->color().a, 1.f);
    Frame(60);
    // The pop-up has destroyed itself by now, so it is counted afresh and the pointer taken above
    // is no longer used.
    EXPECT_EQ(Count<CrushScore>(), 0);
}

}  // namespace
}  // namespace game_test
