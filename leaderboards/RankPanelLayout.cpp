// The layout of the leaderboard panel: tabs, the three boards (the weekly one under the player's reward
// panel) and the player's own row.
#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiKit.h"
#include "framework/res/ResManager.h"
#include "framework/text/TextTable.h"
#include "leaderboards/LeaderboardBase.h"
#include "leaderboards/MyWeeklyRewardPanel.h"
#include "leaderboards/RankLayout.h"
#include "leaderboards/RankPanel.h"
#include "leaderboards/RankSettlementBorder.h"
#include "leaderboards/RankExplainBorder.h"

namespace game {

using TamoFramework::Term;

namespace {

using namespace engine::ui;
using namespace engine::ui::kit;
using namespace rank_layout;
using engine::Color;

// The board starts at 190 and ends at 980, which leaves 20 above the player's own row at 1000. The
// width equals that of the rows from MakeRankRow.
constexpr float kBoardW = 640, kBoardH = 790;

// Makes the widgets of the weekly reward panel and hands them to its component. The changing texts
// start empty and are the component's to fill.
MyWeeklyRewardPanel* BuildRewardPanel(RectTransform* rt) {
    PanelImage(rt, 20, 0x24325A);
    auto* panel = rt->gameObject()->AddComponent<MyWeeklyRewardPanel>();
    RectTransform* icons = Box("rankIcons", rt, 16, 20, 96, 96);
    const unsigned colors[] = {0x5B6478, kGold, 0xC0C7D6, 0xCD7F32, kBlue, 0x22C55E};
    // The six icons fill the same square, so only one can be seen properly at a time. Child 0
    // carries a dash and child i the number i, so the order of the children has a meaning.
    for (int i = 0; i < 6; ++i) {
        RectTransform* icon = Fill(fmt::format("icon{}", i), icons);
        PanelImage(icon, 48, colors[i])->raycastTarget = false;
        Label(Fill("Mark", icon), i == 0 ? "-" : std::to_string(i), 40, Color::white());
    }
    panel->rankIcons = icons->gameObject();
    panel->rankLabel = Label(Box("rankLabel", rt, 128, 16, 200, 48), "", 34, Color::white(), TextAnchor::MiddleLeft);
    panel->rewardLabel = Label(Box("rewardLabel", rt, 128, 68, 200, 48), "", 34, Color::Hex(kGold), TextAnchor::MiddleLeft);

    RectTransform* timeHolder = Box("time", rt, 330, 16, 220, 100);
    Label(Box("Caption", timeHolder, 0, 0, 220, 40), Term("WeekEndsIn"), 22, Color::Hex(kGrey));
    panel->timeLabel = Label(Box("timeLabel", timeHolder, 0, 44, 220, 48), "", 28, Color::white());
    // The tip takes exactly the rectangle of the week countdown, 330 to 550 across, so the two
    // would print over each other if both were on.
    RectTransform* tip = Box("preWeekRewardTip", rt, 330, 16, 220, 100);
    Label(Box("Caption", tip, 0, 0, 220, 40), Term("ClaimEndsIn"), 22, Color::Hex(kGrey));
    panel->rewardTimeLabel = Label(Box("rewardTimeLabel", tip, 0, 44, 220, 48), "", 28, Color::white());
    panel->preWeekRewardTip = tip->gameObject();

    // The handlers keep a bare pointer to the panel, which holds because the buttons are children
    // of the panel's own object.
    TextButton(Box("btnRule", rt, 560, 16, 64, 44), Term("Rules"), kBlue, 22)->onClick.Add([panel] { panel->OnClickRuleBtn(); });
    TextButton(Box("btnRecord", rt, 560, 68, 64, 44), Term("RankRecord"), kRow, 22)->onClick.Add([panel] {
        panel->OnClickRecordBtn();
    });

    RectTransform* desc = Box("descLabel", rt, 16, 128, 400, 60);
    Label(desc, Term("RankRewardDesc"), 24, Color::Hex(kGrey), TextAnchor::MiddleLeft);
    panel->descLabel = desc->gameObject();
    RectTransform* getRt = Box("getBtn", rt, 430, 128, 194, 60);
    TextButton(getRt, Term("ClaimReward"), kRed, 28)->onClick.Add([panel] { panel->OnClickWithdrawBtn(); });
    panel->getBtn = getRt->gameObject();

    // The bar, with its label, lies over the description: 128 to 408 across against 16 to 416. One
    // of them has to be hidden while the other shows.
    RectTransform* bar = Box("progress", rt, 128, 124, 280, 20);
    PanelImage(bar, 10, 0x16213E);
    auto* slider = bar->gameObject()->AddComponent<Slider>();
    // The slider only displays progress, so the player must not be able to drag it.
    slider->SetInteractable(false);
    // The fill has no size of its own; its extent is left to the slider.
    RectTransform* fill = Box("Fill", bar, 0, 0, 0, 0);
    fill->gameObject()->AddComponent<Image>()->SetColor(Color::Hex(kGold));
    slider->SetFillRect(fill);
    panel->progress = slider;
    // Under the bar, so it shows and hides with it.
    panel->progressLabel = Label(Box("progressLabel", bar, 0, 24, 280, 40), "", 22, Color::Hex(kGrey), TextAnchor::MiddleLeft);
    return panel;
}

// A template, since the boards differ in their component class while the rect, list and row
// factory are set up alike.
template <class Board>
Board* BuildBoard(RectTransform* panel, const char* name, RankType type, MyRankInfo* mine) {
    RectTransform* rt = Box(name, panel, 20, 190, kBoardW, kBoardH);
    auto* board = rt->gameObject()->AddComponent<Board>();
    board->type = type;
    // The three boards are given the same own-row object, so there is one such row in the panel
    // whichever board is open.
    board->myRankInfo = mine;
    // The list's step is the row plus a gap: 110 + 8 = 118. The row itself stays 110 high.
    board->rowHeight = kRowHeight + 8;
    board->makeRow = MakeRankRow;
    board->scrollView = List(Fill("scrollView", rt));
    // Boards start hidden, and RankPanel::ShowBoards turns on the one whose tab is selected. They
    // share one rectangle, so two at once would overlap.
    rt->gameObject()->SetActive(false);
    return board;
}

void BuildRankPanel(engine::GameObject& root) {
    RectTransform* panel = PopupPanel(root, 680, 1160, Term("RankPanelTitle"));
    auto* popup = root.AddComponent<RankPanel>();
    TextButton(Box("btnClose", panel, 604, 18, 60, 60), "X", kRow, 30)->onClick.Add([popup] { popup->ClickClose(); });

    // One handler serves the three tabs, because each tab passes itself as the argument.
    auto pressed = [popup](Toggle* t) { popup->OnClickToggle(t); };
    popup->weeklyToggle = Tab(Box("weeklyToggle", panel, 30, 100, 200, 70), Term("WeeklyBoard"), pressed);
    popup->scoreToggle = Tab(Box("scoreToggle", panel, 240, 100, 200, 70), Term("BestBoard"), pressed);
    popup->cashToggle = Tab(Box("cashToggle", panel, 450, 100, 200, 70), Term("CashBoard"), pressed);

    RectTransform* mineRt = Box("myRankInfo", panel, 20, 1000, kBoardW, kRowHeight);
    auto* mine = mineRt->gameObject()->AddComponent<MyRankInfo>();
    // MyRankInfo is a RankItem, so the own row gets the same widgets and columns as the rows of
    // the list.
    BuildRow(*mine, mineRt);
    RectTransform* login = Box("loginBtn", mineRt, 480, 25, 140, 60);
    TextButton(login, Term("RankLogin"), 0x22C55E, 26)->onClick.Add([mine] { mine->OnClickLoginBtn(); });
    login->gameObject()->SetActive(false);  // shown by no flow: the host signs the player in
    mine->loginBtn = login->gameObject();
    popup->myRankInfo = mine;

    auto* weekly = BuildBoard<WeeklyLeaderboard>(panel, "weeklyLeaderboard", RankType::WEEKLY, mine);
    // Placed beside the viewport and not in the scrolled content, so it is no row of the list. It
    // is 10 shorter than the height constant, which leaves a gap below it.
    RectTransform* info = Box("infoContent", weekly->scrollView->viewport()->parent(), 0, 0, kBoardW,
                              WeeklyLeaderboard::kRewardPanelHeight - 10);
    BuildRewardPanel(info);
    weekly->infoContent = info->gameObject();
    popup->weeklyLeaderboard = weekly->gameObject();
    // Only the game object is kept here, as nothing more is added to these two boards.
    popup->bestLeaderboard = BuildBoard<ScoreLeaderboard>(panel, "bestLeaderboard", RankType::BEST_SCORE, mine)->gameObject();
    popup->withdrawLeaderboard =
        BuildBoard<WithdrawLeaderboard>(panel, "withdrawLeaderboard", RankType::WITH_DRAW, mine)->gameObject();
}

}  // namespace

// The builders are local to their files, so the other popups are registered through functions of
// the file that holds them.
void RegisterLeaderboardTemplates() {
    TamoFramework::ResManager::Instance()->RegisterUiTemplate("RankPanel", BuildRankPanel);
    RegisterRankExplainBorder();
    RegisterRankSettlementBorder();
}

}  // namespace game
