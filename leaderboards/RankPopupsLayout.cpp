// The layouts of the rules popup (rules, reward bands, last week's board), the settlement popup and the
// best-score tips.
#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/ui/UiKit.h"
#include "framework/res/ResManager.h"
#include "framework/text/TextTable.h"
#include "leaderboards/LeaderboardBase.h"
#include "leaderboards/RankExplainBorder.h"
#include "leaderboards/RankLayout.h"
#include "leaderboards/RankSettlementBorder.h"

namespace game {

using TamoFramework::Term;

namespace {

using namespace engine::ui;
using namespace engine::ui::kit;
using namespace rank_layout;
using engine::Color;

// A page starts at 180 and ends at 940, which leaves 16 above the OK button at 956.
constexpr float kPageW = 640, kPageH = 760;  // as wide as a board: last week's rows are board rows

// Makes an empty band row. The list calls it when it needs a row, and WeeklyRankRewardItem::Init
// fills it later, possibly for a different band each time.
engine::GameObject* MakeBandRow(RectTransform* content) {
    RectTransform* rt = Box("WeeklyRankRewardItem", content, 0, 0, kPageW, 90);
    engine::GameObject* go = rt->gameObject();
    PanelImage(rt, 18, kRow)->raycastTarget = false;
    auto* item = go->AddComponent<WeeklyRankRewardItem>();
    RectTransform* icons = Box("iconRoot", rt, 20, 13, 64, 64);
    const auto medals = Medals(64);
    // The children's order must match the row index passed to Init: 0 to 2 are the gold, silver
    // and bronze discs and 3 is a blue one. They fill the same square, so Init shows just one.
    for (int i = 0; i < 4; ++i) {
        auto* icon = Fill(fmt::format("icon{}", i), icons)->gameObject()->AddComponent<Image>();
        icon->SetSprite(i < 3 ? medals[i] : PanelSprite(64, 64, 32, kBlue));
        icon->raycastTarget = false;
    }
    item->iconRoot = icons->gameObject();
    Label(Box("Caption", rt, 100, 0, 80, 90), Term("RankCaption"), 26, Color::Hex(kGrey));
    item->rankLabel = Label(Box("rankLabel", rt, 180, 0, 180, 90), "", 32, Color::white(), TextAnchor::MiddleLeft);
    item->rewardLabel = Label(Box("rewardLabel", rt, 400, 0, 210, 90), "", 32, Color::Hex(kGold), TextAnchor::MiddleRight);
    return go;
}

void BuildExplain(engine::GameObject& root) {
    RectTransform* panel = PopupPanel(root, 680, 1040, Term("HowToPlay"));
    auto* popup = root.AddComponent<RankExplainBorder>();
    auto pressed = [popup](Toggle* t) { popup->OnClickToggle(t); };
    // Three tabs of 200 with gaps of 20 fill the panel's 680 evenly: 20 to 220, 240 to 440 and 460
    // to 660.
    popup->ruleToggle = Tab(Box("ruleToggle", panel, 20, 100, 200, 64), Term("Rules"), pressed);
    popup->rewardToggle = Tab(Box("rewardToggle", panel, 240, 100, 200, 64), Term("RewardsTab"), pressed);
    popup->lastWeekRankToggle = Tab(Box("lastWeekRankToggle", panel, 460, 100, 200, 64), Term("LastWeekBoard"), pressed);

    RectTransform* rules = Box("rulePanel", panel, 20, 180, kPageW, kPageH);
    PanelImage(rules, 18, kRow);
    // A margin of 24 on each side leaves the text 592 by 712 of the page.
    popup->ruleLabel = Label(Box("ruleLabel", rules, 24, 24, kPageW - 48, kPageH - 48), "", 28, Color::white(),
                             TextAnchor::UpperLeft);
    popup->rulePanel = rules->gameObject();

    RectTransform* bands = Box("rewardPanel", panel, 20, 180, kPageW, kPageH);
    auto* bandList = bands->gameObject()->AddComponent<WeeklyRankRewardPanel>();
    // The row is 90 high and the step 98, which leaves a gap of 8. The component's default of 90
    // would put the rows edge to edge.
    bandList->rowHeight = 98;
    bandList->makeRow = MakeBandRow;
    bandList->scrollView = List(Fill("scrollView", bands));
    popup->rewardPanel = bands->gameObject();

    RectTransform* lastWeek = Box("lastWeekPanel", panel, 20, 180, kPageW, kPageH);
    // Last week's board reuses the ordinary board row. It gets no myRankInfo, as this popup has no
    // row for the player.
    auto* board = lastWeek->gameObject()->AddComponent<LastWeekLeaderboard>();
    board->type = RankType::LAST_WEEK;
    board->rowHeight = kRowHeight + 8;
    board->makeRow = MakeRankRow;
    board->scrollView = List(Fill("scrollView", lastWeek));
    popup->lastWeekPanel = lastWeek->gameObject();
    // The pages lie on the same rectangle and start hidden. RankExplainBorder::ShowPages then
    // turns on the one that belongs to the selected tab.
    for (RectTransform* page : {rules, bands, lastWeek}) page->gameObject()->SetActive(false);

    TextButton(Box("btnOk", panel, 240, 956, 200, 64), Term("GotIt"), kBlue, 30)->onClick.Add([popup] { popup->OnClickClose(); });
}

void BuildSettlement(engine::GameObject& root) {
    RectTransform* panel = PopupPanel(root, 560, 620, Term("SettlementTitle"));
    auto* popup = root.AddComponent<RankSettlementBorder>();
    // The medals are made at 120 to match the icon's box, larger than the 64 used in the rows.
    popup->iconSprites = Medals(120);
    popup->icon = Box("icon", panel, 220, 100, 120, 120)->gameObject()->AddComponent<Image>();
    // The number and the medal share the strip from 100 to 220, both centred at 280 across, so the
    // popup should show one of them.
    popup->rankLabel = Label(Box("rankLabel", panel, 0, 100, 560, 120), "", 72, Color::white());
    RectTransform* reward = Box("reward", panel, 0, 240, 560, 80);
    Label(Box("Caption", reward, 0, 0, 280, 80), Term("RewardWon"), 30, Color::Hex(kGrey), TextAnchor::MiddleRight);
    popup->rewardLabel = Label(Box("rewardLabel", reward, 290, 0, 270, 80), "", 44, Color::Hex(kGold), TextAnchor::MiddleLeft);
    // This text takes the same strip as the reward, 240 to 320. The reward's caption and figure
    // sit under one parent so that they can be hidden together.
    popup->noRewardLabel = Label(Box("noRewardLabel", panel, 0, 240, 560, 80), Term("NoReward"), 32, Color::Hex(kGrey));
    // The order here is the index into encourageLabels: 0 for first place, 1 for ranked and 2 for
    // unranked. Moving an entry changes which text the popup shows for a result.
    const std::string encourage[] = {Term("FirstLastWeek"), Term("RankedLastWeek"), Term("UnrankedLastWeek")};
    for (int i = 0; i < 3; ++i) {
        RectTransform* rt = Box(fmt::format("encourageLabel{}", i), panel, 0, 340, 560, 60);
        Label(rt, encourage[i], 28, Color::white());
        // The three lines lie on one spot, and the whole object is stored so that the popup can
        // switch each one on or off.
        popup->encourageLabels[i] = rt->gameObject();
    }
    TextButton(Box("btnConfirm", panel, 180, 500, 200, 80), Term("Confirm"), kBlue, 34)->onClick.Add([popup] {
        popup->OnClickConfirmBtn();
    });
}

// The tips have fixed text, so the popup component gets no references, only the click of its
// button.
void BuildTips(engine::GameObject& root) {
    RectTransform* panel = PopupPanel(root, 560, 480, Term("BestBoard"));
    auto* popup = root.AddComponent<RankTipsBorder>();
    Label(Box("Tips", panel, 40, 100, 480, 200), Term("BestBoardTips"), 30, Color::white());
    TextButton(Box("btnConfirm", panel, 160, 360, 240, 80), Term("TakeIt"), kBlue, 34)->onClick.Add([popup] {
        popup->OnClickConfirmBtn();
    });
}

}  // namespace

void RegisterRankExplainBorder() {
    // Only the builder is handed over here, under the key by which the template is found.
    TamoFramework::ResManager::Instance()->RegisterUiTemplate("RankExplainBorder", BuildExplain);
}

void RegisterRankSettlementBorder() {
    auto* res = TamoFramework::ResManager::Instance();
    res->RegisterUiTemplate("RankSettlementBorder", BuildSettlement);
    // The tips popup is registered here too, so whoever calls this function for the settlement
    // gets both templates.
    res->RegisterUiTemplate("RankTipsBorder", BuildTips);
}

}  // namespace game
