// The leaderboard screens in the real game scene, with the test host answering the leaderboard request.
#include <nlohmann/json.hpp>

#include <cmath>

#include "leaderboards/LeaderboardBase.h"
#include "leaderboards/RankDataResponse.h"
#include "leaderboards/MyWeeklyRewardPanel.h"
#include "leaderboards/RankExplainBorder.h"
#include "leaderboards/RankManager.h"
#include "leaderboards/RankPanel.h"
#include "leaderboards/RankSettlementBorder.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiKit.h"
#include "framework/ui/FocusNavigator.h"
#include "platform/AdManager.h"
#include "tests/game/FakeHost.h"
#include "tests/screens/ScreenFixture.h"

namespace game_test {
namespace {

using json = nlohmann::json;

// The name is "p" plus the uid, and the empty picture leaves the row with the default avatar.
json Row(const std::string& uid, int sort, int score = 0, double money = 0) {
    return {{"uid", uid}, {"uname", "p" + uid}, {"pic", ""}, {"sort", sort}, {"score", score}, {"money", money}};
}

// Bands 1-1, 2-3 and 4-10; the player "me" fifth last week.
json Answer(int lastWeekSort = 5) {
    // The weekly rows come in the order 3, 1, 2, so a board that did not sort them would show.
    // "me" is in last week's list but not in this week's, and lsat_score 0 against a best of 120
    // gives the empty target of the progress tests. The reward amounts are exact in binary, so
    // their texts have no rounding to hide.
    return {{"lsat_score", 0}, {"user_max_score", 120}, {"week_surplus_time", 4102444800}, {"guizhe_text", "rules"},
            {"is_show_zb", 1}, {"is_show_gfb", 1}, {"is_show_txb", 1}, {"is_show_hbtx", 1}, {"is_show_wfgz", 1},
            {"is_show_jlyl", 1}, {"is_show_szzjbd", 1}, {"last_week_reward", json::array()},
            {"phb_reward_config", {{{"min_rank_num", 1}, {"max_rank_num", 1}, {"money", 50}},
                                   {{"min_rank_num", 2}, {"max_rank_num", 3}, {"money", 12.5}},
                                   {{"min_rank_num", 4}, {"max_rank_num", 10}, {"money", 0.125}}}},
            {"week_raning_list", {Row("c", 3, 700), Row("a", 1, 900), Row("b", 2, 800)}},
            {"ganfen_raning_list", {Row("a", 1, 900)}},
            {"tixi_raning_list", {Row("a", 1, 0, 12.5), Row("b", 2, 0, 3), Row("c", 3, 0, 0.125)}},
            {"last_week_ranking_list", {Row("me", lastWeekSort, 500, 1)}}};
}

// Runs the real panel on canned answers. Opening it sends requestRankData to the fake host, the
// reply is parsed into RankDataResponse, and the boards fill from there over the next frames;
// tests therefore step frames between an action and its check.
class LeaderboardScreens : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Must equal the uid of the last week's row in Answer, or the player would count as
        // unranked in the settlement tests.
        CpDataManager::Instance()->data.info.uid = "me";
        AdManager::Instance()->Init(std::make_unique<CpAdHelper>());
        host.replies["requestRankData"] = Reply::Ok(Answer().dump());
        RankDataResponse::Parse(Answer().dump());  // as at start-up: the tabs follow the answer's switches
    }
    // The popup manager owns the panel. The pointer is good until ClosePanel, and each opening has
    // to fetch it anew.
    static RankPanel* OpenPanel() {
        auto* panel = TamoFramework::PopupManager::Instance()->Show<RankPanel>();
        Frame(3);  // the answer is read a frame after it came and announced on the next
        return panel;
    }
    // Expects the panel to be open. The rules and the tips may lie on top after a first opening,
    // so they are closed as well, and the frames let the closing finish before the next opening.
    static void ClosePanel() {
        Showing<RankPanel>()->Close();
        if (auto* rules = Showing<RankExplainBorder>()) rules->Close();
        if (auto* tips = Showing<RankTipsBorder>()) tips->Close();
        Frame(kCloseFrames);
    }
    // Advances the engine in steps of half a second without really waiting: 58 seconds are 116
    // frames.
    static void PassGameSeconds(float s) {
        for (float t = 0; t < s; t += 0.5f) engine::Loop::Frame(0.5f);
    }
    // Requests since the fixture was set up. Tests compare with an earlier count, so they do not
    // depend on what start-up sent.
    std::size_t Fetches() const { return host.Of("requestRankData").size(); }
    // Depth first, starting with root itself; the first match wins, and null means that there is
    // none.
    static engine::Transform* Named(engine::Transform* root, std::string_view name) {
        if (root->gameObject()->name() == name) return root;
        for (engine::Transform* child : root->children())
            if (engine::Transform* found = Named(child, name)) return found;
        return nullptr;
    }
    static std::string TextOf(engine::Transform* root, const char* name) {
        engine::Transform* t = Named(root, name);
        return t ? t->gameObject()->GetComponent<engine::ui::Text>()->text() : "<none>";
    }
    FakeHost host;
};

TEST_F(LeaderboardScreens, ABoardFetchesAtMostOnceAMinuteUnlessANewBestAsksForFreshRows) {
    const std::size_t before = Fetches();
    OpenPanel();
    EXPECT_EQ(Fetches(), before + 1);
    ClosePanel();
    // The 58 seconds, with the few frames around them, stay inside the minute since the first
    // fetch. The 2 more further down bring the total to at least 60, and the rows count as old.
    PassGameSeconds(58);
    OpenPanel();
    EXPECT_EQ(Fetches(), before + 1) << "within the minute: the cached rows";
    ClosePanel();
    PassGameSeconds(2);
    OpenPanel();
    EXPECT_EQ(Fetches(), before + 2);
    ClosePanel();
    // The flag overrides the age of the rows: barely any time has passed since the last fetch.
    // Opening the panel uses it up, so it forces one fetch and not one per opening.
    RankManager::Instance()->SetUpdateLeaderboardNow(true);
    OpenPanel();
    EXPECT_EQ(Fetches(), before + 3);
    EXPECT_FALSE(RankManager::Instance()->UpdateLeaderboardNow());
}

// The rules and the interstitial exclude each other: an opening that explains does not show an ad.
// The list with one name at the end also proves that the second opening asked for it once.
TEST_F(LeaderboardScreens, TheFirstOpeningExplainsTheRulesAndLaterOnesShowTheInterstitial) {
    OpenPanel();
    EXPECT_NE(Showing<RankExplainBorder>(), nullptr);
    EXPECT_TRUE(host.Texts("showOptimizedInter").empty());
    ClosePanel();
    OpenPanel();
    EXPECT_EQ(Showing<RankExplainBorder>(), nullptr);
    EXPECT_EQ(host.Texts("showOptimizedInter"), std::vector<std::string>{RankPanel::kInterName});
}

TEST_F(LeaderboardScreens, RowsAreSortedAndShowMedalsNumbersAndTheBoardsFigure) {
    auto* panel = OpenPanel();
    auto* weekly = panel->weeklyLeaderboard->GetComponent<WeeklyLeaderboard>();
    ASSERT_EQ(weekly->otherDatas->size(), 3u);
    EXPECT_EQ((*weekly->otherDatas)[0].uid, "a");
    EXPECT_EQ((*weekly->otherDatas)[2].uid, "c");

    // The withdrawal board fills when its tab is chosen, and its list needs frames to build the
    // rows. The figure is in yuan without trailing zeros: 3 and not 3.0, and 0.125 uncut.
    panel->OnClickToggle(panel->cashToggle.get());
    Frame(3);
    auto* cash = panel->withdrawLeaderboard->GetComponent<WithdrawLeaderboard>();
    std::vector<std::string> money;
    for (const auto& [index, row] : cash->scrollView->visibleItems()) money.push_back(TextOf(row->transform(), "numLabel"));
    EXPECT_EQ(money, (std::vector<std::string>{"12.5元", "3元", "0.125元"}));

    // Rank 2 gets a medal in place of a number, 4 gets its number, and 0 means not on the board.
    // Medal sprites are counted from 0, so rank 2 takes rankSprites[1].
    const struct {
        int sort;
        bool medal;
        std::string label;
    } cases[] = {{2, true, ""}, {4, false, "4"}, {0, false, "未上榜"}};
    RankItem* row = panel->myRankInfo.get();
    for (const auto& c : cases) {
        // The rank comes last, after score and money. The same row is filled again for each case,
        // so Init must also undo what the case before it switched on.
        RankUserData data{"x", "x", "", 10, 0, c.sort};
        row->Init(RankType::WEEKLY, &data);
        EXPECT_EQ(row->rankIcon->gameObject()->activeSelf(), c.medal) << c.sort;
        if (c.medal) {
            EXPECT_EQ(row->rankIcon->sprite(), row->rankSprites[c.sort - 1]);
        } else {
            EXPECT_EQ(row->rankLabel->text(), c.label);
        }
    }
}

TEST_F(LeaderboardScreens, ARowShowsTheDefaultAvatarWithoutAPictureAndAKeptOneWithoutDownloadingAgain) {
    RankItem* row = OpenPanel()->myRankInfo.get();
    const auto kept = engine::ui::kit::PanelSprite(8, 8, 4, 0x22C55E);
    RankItem::playerAvatarDic["x"] = kept;
    // Counted after the picture was put in. The same size at the end shows that neither row added
    // an entry to the store, which is keyed by uid.
    const std::size_t before = RankItem::playerAvatarDic.size();
    RankUserData withPicture{"x", "x", "http://127.0.0.1:9/x.png", 1, 0, 5}, without{"y", "y", "", 1, 0, 6};
    row->Init(RankType::WEEKLY, &withPicture);
    EXPECT_TRUE(row->avatar->gameObject()->activeSelf());
    EXPECT_EQ(row->avatar->sprite(), kept);
    EXPECT_FALSE(row->defaultAvatar->gameObject()->activeSelf());
    // Filled again on the same row, whose avatar is still showing the picture of "x"; Init has to
    // hide it and bring the default back.
    row->Init(RankType::WEEKLY, &without);
    EXPECT_TRUE(row->defaultAvatar->gameObject()->activeSelf());
    EXPECT_FALSE(row->avatar->gameObject()->activeSelf());
    EXPECT_EQ(RankItem::playerAvatarDic.size(), before);
}

TEST_F(LeaderboardScreens, WithOnlyTheBestScoreBoardOfferedThePanelOpensOnItAndExplainsItOnce) {
    json answer = Answer();
    answer["is_show_zb"] = 0;
    answer["is_show_txb"] = 0;
    // Has to come before the panel opens, since the tabs follow what was parsed last. host.replies
    // still holds the full answer.
    RankDataResponse::Parse(answer.dump());
    UserGameDataManager& profile = *UserGameDataManager::Instance();
    // Read before the tips are confirmed, as the gift is checked as a difference: the confirm adds
    // kGiftRefreshItems and sets isOpenBestRank, which keeps the tips from coming back.
    const int items = profile.RefreshItemCount();
    auto* panel = OpenPanel();
    EXPECT_FALSE(panel->weeklyToggle->gameObject()->activeSelf());
    EXPECT_TRUE(panel->bestLeaderboard->activeSelf());
    EXPECT_FALSE(panel->weeklyLeaderboard->activeSelf());
    auto* tips = Showing<RankTipsBorder>();
    ASSERT_NE(tips, nullptr);
    tips->OnClickConfirmBtn();
    EXPECT_TRUE(profile.data.isOpenBestRank);
    EXPECT_EQ(profile.RefreshItemCount(), items + RankTipsBorder::kGiftRefreshItems);
    ClosePanel();
    // Longer than the minute for which rows are kept, so the second opening does not rest on the
    // cached rows.
    PassGameSeconds(61);
    OpenPanel();
    EXPECT_EQ(Showing<RankTipsBorder>(), nullptr);
}

TEST_F(LeaderboardScreens, TheRewardOutsideEveryBandIsZeroAndAnEmptyTargetDoesNotDivideByZero) {
    // Both ends of a band belong to it: 3 falls in 2-3 and pays 12.5, and 10 falls in 4-10 and
    // pays 0.125. Rank 20 lies past the last band and 0 is no rank, so both pay nothing.
    const struct {
        int sort;
        std::string reward;
    } cases[] = {{1, "50元"}, {3, "12.5元"}, {10, "0.125元"}, {20, "0元"}, {0, "0元"}};
    for (const auto& c : cases) EXPECT_EQ(BandRewardText(c.sort), c.reward) << c.sort;
    // A target of 0 counts as reached and gives a full bar, where a plain division would give
    // infinity. With a target, 30 of 120 is a quarter.
    EXPECT_FLOAT_EQ(WeekProgress(120, 0), 1.f);
    EXPECT_FLOAT_EQ(WeekProgress(30, 120), 0.25f);

    auto* panel = OpenPanel();  // the player is not on this week's board
    auto* reward = Named(panel->weeklyLeaderboard->transform(), "infoContent")->gameObject()->GetComponent<MyWeeklyRewardPanel>();
    EXPECT_EQ(reward->rewardLabel->text(), "0元");
    // The player's best of 120 over the target of 0 from Answer, the case where the bar's value
    // must still be finite.
    EXPECT_EQ(reward->progressLabel->text(), "120/0");
    EXPECT_TRUE(std::isfinite(reward->progress->value()));
    // The icon's index is not the rank: rank 3, in the second band, lights child 2, rank 1 lights
    // child 1, and 20, outside the bands, lights child 0.
    const struct {
        int rank, icon;
    } icons[] = {{3, 2}, {20, 0}, {1, 1}};
    for (const auto& c : icons) {
        reward->UpdateIcon(c.rank);
        EXPECT_TRUE(reward->rankIcons->transform()->GetChild(c.icon)->gameObject()->activeSelf()) << c.rank;
    }
}

TEST_F(LeaderboardScreens, ASettledRankIsShownOnceAndANewOneAgain) {
    RankHistory& history = UserGameDataManager::Instance()->data.rankHistory;
    // Copies the player's rank from last week's list, 5 in the fixture's answer, into the saved
    // history. The popup reads it from there, and rank 5 falls in the band 4-10 with its 0.125.
    RankSettlementBorder::RecordLastWeekRank();
    EXPECT_EQ(history.index, 5);
    ASSERT_TRUE(RankSettlementBorder::IsDue());
    auto* popup = TamoFramework::PopupManager::Instance()->Show<RankSettlementBorder>();
    Frame();
    EXPECT_EQ(popup->rankLabel->text(), "5");
    EXPECT_EQ(popup->rewardLabel->text(), "0.125元");
    // The confirm marks the rank as seen. Recording the same 5 again must not undo that, while the
    // rank 2 parsed below counts as a new result.
    popup->OnClickConfirmBtn();
    EXPECT_FALSE(RankSettlementBorder::IsDue());
    RankSettlementBorder::RecordLastWeekRank();  // the same week's board again
    EXPECT_FALSE(RankSettlementBorder::IsDue());
    RankDataResponse::Parse(Answer(2).dump());
    RankSettlementBorder::RecordLastWeekRank();
    EXPECT_TRUE(RankSettlementBorder::IsDue());
}

TEST_F(LeaderboardScreens, TheSettlementShowsMedalRankOrThousandPlusAndTheRewardOrItsAbsence) {
    // An empty reward stands for the no-reward label. The last column is the one encouragement to
    // show: 0 for the first place, 1 for other ranks with a reward, 2 for those without. Rank 20
    // has no reward but still shows its number; 0, no rank, reads 1000+.
    const struct {
        int h;
        bool medal;
        std::string rank, reward;
        int encourage;
    } cases[] = {{1, true, "", "50元", 0}, {2, true, "", "12.5元", 1}, {7, false, "7", "0.125元", 1},
                 {20, false, "20", "", 2}, {0, false, "1000+", "", 2}};
    auto* popup = TamoFramework::PopupManager::Instance()->Show<RankSettlementBorder>();
    for (const auto& c : cases) {
        // Written straight into the history, past RecordLastWeekRank, and Init is run again on the
        // same popup, so labels left over from the case before would show up as failures.
        UserGameDataManager::Instance()->data.rankHistory.index = c.h;
        popup->Init();
        EXPECT_EQ(popup->icon->gameObject()->activeSelf(), c.medal) << c.h;
        if (!c.medal) {
            EXPECT_EQ(popup->rankLabel->text(), c.rank);
        }
        EXPECT_EQ(popup->noRewardLabel->gameObject()->activeSelf(), c.reward.empty()) << c.h;
        if (!c.reward.empty()) {
            EXPECT_EQ(popup->rewardLabel->text(), c.reward);
        }
        // Checks the three labels together, so exactly one may be active.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(popup->encourageLabels[i]->activeSelf(), i == c.encourage) << c.h << " " << i;
    }
}

// By keys alone: the explanation closes with Escape, Tab reaches the board's list, whose rows the arrow
// keys scroll, and Enter on a tab shows that board.
TEST_F(LeaderboardScreens, TheKeysScrollTheBoardsListAndSwitchItsTabs) {
    json answer = Answer();
    answer["week_raning_list"] = json::array();
    // Thirty rows, so that the list is longer than what it shows and has room to scroll. Scores
    // fall as the rank rises, so both orders agree.
    for (int i = 1; i <= 30; ++i) answer["week_raning_list"].push_back(Row("u" + std::to_string(i), i, 1000 - i));
    host.replies["requestRankData"] = Reply::Ok(answer.dump());
    auto key = [](engine::KeyCode k) {
        // The tap is only queued here; the frames after it let the interface take it in before the
        // next key.
        engine::Input::InjectKeyTap(k);
        Frame(2);
    };
    auto* panel = OpenPanel();
    ASSERT_NE(Showing<RankExplainBorder>(), nullptr);
    key(engine::KeyCode::Escape);
    // Escape must close the explanation alone: the panel beneath it is checked to be still up.
    Frame(kCloseFrames);
    ASSERT_EQ(Showing<RankExplainBorder>(), nullptr);
    ASSERT_NE(Showing<RankPanel>(), nullptr);

    engine::ui::ScrollView* list = panel->weeklyLeaderboard->GetComponent<WeeklyLeaderboard>()->scrollView.get();
    auto focused = [] { return TamoFramework::FocusNavigator::focused(); };
    // Stops as soon as the list has the focus. Twelve presses are the limit, so a list out of
    // reach fails at the check below instead of looping forever.
    for (int i = 0; i < 12 && focused() != list->gameObject(); ++i) key(engine::KeyCode::Tab);
    ASSERT_EQ(focused(), list->gameObject());
    // The lowest row index on display, 0 at the top of the list. It needs at least one visible
    // row.
    auto firstShown = [list] { return list->visibleItems().begin()->first; };
    ASSERT_EQ(firstShown(), 0);
    key(engine::KeyCode::Down);
    key(engine::KeyCode::Down);
    const int scrolled = firstShown();
    EXPECT_GT(scrolled, 0);
    // One step up after two down must lower the first index again, so the arrows work in both
    // directions.
    key(engine::KeyCode::Up);
    EXPECT_LT(firstShown(), scrolled);

    // Goes on from the list, so the tabs must be reachable from there by Tab as well; the focus
    // alone does not switch the board, Return does.
    for (int i = 0; i < 12 && focused() != panel->scoreToggle->gameObject(); ++i) key(engine::KeyCode::Tab);
    ASSERT_EQ(focused(), panel->scoreToggle->gameObject());
    key(engine::KeyCode::Return);
    Frame(3);
    EXPECT_TRUE(panel->bestLeaderboard->activeInHierarchy());
    EXPECT_FALSE(panel->weeklyLeaderboard->activeInHierarchy());
}

}  // namespace
}  // namespace game_test
