/*
 * Drives the leaderboard button: each update derives the badges from the player's profile, the
 * stored rank data and the rank status. Separately, the first look at last week's result may open
 * the settlement popup, at start or after the next answer. A click opens the panel once the
 * tutorial is finished. AddRankButton builds the objects and sets the references that the updates
 * rely on.
 */
#include "leaderboards/RankButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiKit.h"
#include "framework/popup/GameTips.h"
#include "framework/popup/PopupManager.h"
#include "framework/text/TextTable.h"
#include "game/GameExtension.h"
#include "game/UserGameDataManager.h"
#include "leaderboards/RankDataResponse.h"
#include "leaderboards/RankManager.h"
#include "leaderboards/RankPanel.h"
#include "leaderboards/RankSettlementBorder.h"
#include "net/game_service/CpDataManager.h"
#include "platform/TrackManager.h"
#include "screens/GameUIManager.h"

namespace game {

using TamoFramework::Term;

namespace {
// Shown or hidden; a shown badge keeps its loop running unless the loop changes.
void ShowBadge(const engine::Ref<engine::AnimPlayer>& badge, bool on, const char* loop) {
    if (!badge) return;
    badge->gameObject()->SetActive(on);
    if (!on) return;
    const engine::TrackEntry* now = badge->GetCurrent(0);
    // Setting the loop again on each update would hold it at its beginning.
    if (!now || now->name != loop) badge->SetAnimation(0, loop, true);
}
}  // namespace

void RankButton::OnUpdate() {
    const UserGameDataManager& profile = *UserGameDataManager::Instance();
    const bool tutorialDone = profile.IsFinishTutorial();
    const bool reward = CpDataManager::Instance()->MyReward().has_value();
    // A waiting reward goes before a fresh week: with both present the "reward" loop plays.
    ShowBadge(redTip, tutorialDone && (profile.data.isResetWeeklyRank || reward), reward ? "reward" : "refresh");
    const RankStatus status = RankManager::Instance()->GetMyRankStatus();
    // With NONE the loop name works out as "down", which has no effect because ShowBadge returns
    // before using it.
    ShowBadge(upDown, status != RankStatus::NONE, status == RankStatus::UP ? "up" : "down");
    // The arrow's text sits on the same object as its animation player, as AddRankButton lays it
    // out.
    if (auto* arrow = upDown ? upDown->gameObject()->GetComponent<engine::ui::Text>() : nullptr) {
        arrow->SetText(status == RankStatus::UP ? "▲" : "▼");
        arrow->SetColor(engine::Color::Hex(status == RankStatus::UP ? 0x22C55E : 0xE53935));
    }
    if (finger) finger->SetActive(tutorialDone && !profile.data.isOpenRank);
}

void RankButton::Start() {
    // Rows already stored mean an answer came in before this start, so there is no need to wait
    // for another.
    if (!CpDataManager::Instance()->rankData.lastWeekRankList.empty()) return OfferSettlement();
    RankDataResponse::onRankDataResponse.Add([this] { OfferSettlement(); }, this);
}

// The subscribed callback holds this button's pointer, so it must not outlive the button.
void RankButton::OnDestroy() { RankDataResponse::onRankDataResponse.Remove(this); }

void RankButton::OfferSettlement() {
    // Dropped first, so later answers do not offer the settlement again. On the direct path from
    // Start there is no subscription to drop.
    RankDataResponse::onRankDataResponse.Remove(this);
    RankSettlementBorder::RecordLastWeekRank();
    if (RankSettlementBorder::IsDue()) TamoFramework::PopupManager::Instance()->Show<RankSettlementBorder>();
}

void RankButton::OnClick() {
    GameExtension::PlaySound(SoundType::btn);
    // Before the tutorial is finished a tap gives just the tip: no panel opens and no event is
    // tracked.
    if (!UserGameDataManager::Instance()->IsFinishTutorial())
        return TamoFramework::GameTips::Instance()->PopTips(Term(GameUIManager::kFinishTutorialFirst));
    TamoFramework::PopupManager::Instance()->Show<RankPanel>();
    GameTrackHelper::Track("rank_trigger");
}

RankButton* AddRankButton(engine::ui::RectTransform* parent, float x, float y) {
    using namespace engine::ui;
    using namespace engine::ui::kit;
    using engine::Animation;
    RectTransform* rt = Box("rankBtn", parent, x, y, 100, 64);
    Image* bg = PanelImage(rt, 24, 0x2A3A66);
    Label(Fill("label", rt), Term("RankButton"), 30, engine::Color::white());
    auto* button = rt->gameObject()->AddComponent<Button>();
    button->SetTargetGraphic(bg);
    auto* rank = rt->gameObject()->AddComponent<RankButton>();
    button->onClick.Add([rank] { rank->OnClick(); });

    // The button is 100 by 64, so its corner lies at (50, 32) from the centre; a 28-wide dot
    // centred at (42, 26) reaches (56, 40) and overlaps that corner.
    RectTransform* tipRt = Centered("redTip", rt, 42, 26, 28, 28);
    Image* dot = PanelImage(tipRt, 14, 0xE53935);
    // The dot lies over the button and must not take the taps meant for it.
    dot->raycastTarget = false;
    auto* tip = tipRt->gameObject()->AddComponent<engine::AnimPlayer>();
    tip->SetColorTarget(dot);
    // OnUpdate picks the loops by name, so "reward" and "refresh" here, and "up" and "down" below,
    // must match the names used there.
    tip->AddAnimation(Animation::Pulse("reward", 0.6f, 1, 1.3f));
    tip->AddAnimation(Animation::Pulse("refresh", 1.2f, 1, 1.1f));
    rank->redTip = tip;

    RectTransform* arrowRt = Centered("upDown", rt, -42, 26, 30, 30);
    Text* arrow = Label(arrowRt, "", 26, engine::Color::Hex(0x22C55E));
    auto* moves = arrowRt->gameObject()->AddComponent<engine::AnimPlayer>();
    moves->SetColorTarget(arrow);
    Animation up = Animation::Pulse("up", 0.8f, 1, 1.2f), down = Animation::Pulse("down", 0.8f, 1, 1.2f);
    moves->AddAnimation(std::move(up));
    moves->AddAnimation(std::move(down));
    rank->upDown = moves;

    // Beside the button, pointing at it: below it the online packet's entry would hide it.
    RectTransform* fingerRt = Centered("finger", rt, -120, 0, 100, 36);
    PanelImage(fingerRt, 18, 0xFFD54F)->raycastTarget = false;
    Label(Fill("label", fingerRt), Term("TapHere"), 22, engine::Color::Hex(0x16213E));
    // The hint spans -170 to -70 from the button's centre. This arrow, 60 right of the hint's
    // centre, spans -68 to -52 and so fills the gap before the button's edge at -50.
    Label(Centered("arrow", fingerRt, 60, 0, 16, 36), "▶", 26, engine::Color::Hex(0xFFD54F));
    rank->finger = fingerRt->gameObject();
    // Hidden from the start, so no badge shows before the first OnUpdate has decided on it.
    for (RectTransform* badge : {tipRt, arrowRt, fingerRt}) badge->gameObject()->SetActive(false);
    return rank;
}

}  // namespace game
