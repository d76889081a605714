// The HUD's layout on the 720 x 1280 reference: the score and best score at the top between the cash
// panel and the sign-in entry, the board in the middle (the game scene's), the refresh button under the
// tray, the tips over the board.
#include "engine/render/AnimPlayer.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/Button.h"
#include "leaderboards/RankButton.h"
#include "engine/ui/UiKit.h"
#include "framework/text/TextTable.h"
#include "screens/CloseAnimation.h"
#include "screens/GameUIManager.h"
#include "rewards/RewardUI.h"
#include "screens/GameUITemplates.h"
#include "screens/PopupLayout.h"
#include "screens/UIPublicManager.h"

namespace game {

using TamoFramework::Term;

namespace {
using namespace engine::ui;
using namespace engine::ui::kit;
using engine::Animation;
using engine::Color;

constexpr unsigned kPanel = 0x2A3A66;
// The board's centre on the reference screen (world y 0.9 at 100 px a unit), where the tips show.
constexpr float kBoardCenterY = 90;

Button* MakeButton(RectTransform* rt, const std::string& text, unsigned color, int fontSize) {
    return TextButton(rt, text, color, fontSize, 24);
}

// Stores each part that changes later in the manager, which tests these references before using
// them; a part not stored here stays silently unchanged.
void BuildTop(GameUIManager& hud, RectTransform* root) {
    RectTransform* topInfo = Box("topInfo", root, 0, 0, 720, 200);
    hud.topInfo = topInfo;

    RectTransform* cash = Box("cash", topInfo, 24, 36, 220, 64);
    PanelImage(cash, 32, kRewardRed);
    RectTransform* icon = Box("imgRedPacket", cash, 10, 8, 48, 48);
    // Decoration is no raycast target; the button sits on the panel itself.
    PanelImage(icon, 12, kRewardGold)->raycastTarget = false;
    Label(Fill("mark", icon), "¥", 30, Color::Hex(kRewardRed));
    hud.txtCash = Label(Box("txtCash", cash, 66, 0, 110, 64), "0", 32, Color::white(), TextAnchor::MiddleLeft);
    Label(Box("unit", cash, 172, 0, 40, 64), Term("CashPillUnit"), 28, Color::Hex(kRewardGold));
    // The manager sits on the root this panel hangs from, so the captured reference serves for as
    // long as the panel does.
    cash->gameObject()->AddComponent<Button>()->onClick.Add([&hud] { hud.GetCash(); });
    hud.cash = cash;

    AddRankButton(topInfo, 596, 36);

    // The score block keeps to the board on the centre; the entries above keep to the top.
    Label(Centered("bestTitle", root, 0, 640 - 31, 220, 30), Term("BestScore"), 22, Color::Hex(0xAAB4CF));
    // Offsets count from the middle of the 1280 high reference, whose top edge is at 640. 640 - 66
    // puts this centre 66 below the top, so the 44 high box spans 44 to 88.
    RectTransform* best = Centered("best", root, 0, 640 - 66, 220, 44);
    hud.topScore = Label(Fill("topScore", best), "0", 36, Color::Hex(kRewardGold));
    RectTransform* badge = Centered("refreshTopNew", best, -70, -20, 56, 30);
    Image* badgeBg = PanelImage(badge, 15, kRewardRed);
    badgeBg->raycastTarget = false;
    Label(Fill("label", badge), Term("NewBadge"), 22, Color::white());
    // The badge has two clips: "start" pops it from 0.2 to 2.2 and settles at 2 after 0.5 s, while
    // "animation" is the gentle pulse between 1 and 1.12 that Inits loops when the save already
    // has the record flag.
    Animation badgeStart;
    badgeStart.name = "start";
    badgeStart.duration = 0.5f;
    badgeStart.scale = {{0, 0.2f}, {0.3f, 2.2f}, {0.5f, 2}};
    auto* badgeAnim = AddAnimPlayer(badge->gameObject(), badgeBg, std::move(badgeStart));
    badgeAnim->AddAnimation(Animation::Pulse("animation", 1.2f, 1, 1.12f));
    badge->gameObject()->SetActive(false);
    hud.refreshTopNew = badgeAnim;

    RectTransform* score = Centered("curScore", root, 0, 640 - 146, 400, 100);
    hud.curScore = Label(score, "0", 80, Color::white());
    RectTransform* streak = Centered("sgComboEffect", root, 0, 640 - 146, 320, 96);
    hud.sgComboEffect = AddGlowBurst(streak, "combo", 0.8f, 1.3f);
    // Later siblings draw on top and the burst was created after the score, so it takes over the
    // score's index and moves the score one place on.
    streak->SetSiblingIndex(score->GetSiblingIndex());  // behind the score

    RectTransform* idle = Centered("sgComboIdle", root, 250, 640 - 146, 120, 44);
    Text* idleText = Label(idle, Term("ComboOn"), 26, Color::Hex(0xF59E0B));
    // Unlike the refresh hint's clip, this one is named "idle", so code that starts it must ask
    // for that name.
    hud.sgComboIdle = AddAnimPlayer(idle->gameObject(), idleText, Animation::Pulse("idle", 0.8f, 1, 1.15f));
    idle->gameObject()->SetActive(false);
}

// The hint, both badges and the sparks are children of the button, so hiding the button through
// SetRefreshButton hides them with it.
void BuildRefresh(GameUIManager& hud, RectTransform* root) {
    RectTransform* button = Centered("refreshButton", root, 0, -565, 130, 100);
    MakeButton(button, Term("Refresh"), 0x3B82F6, 32)->onClick.Add([&hud] { hud.RefreshBlock(); });
    hud.refreshButton = button;
    RectTransform* setting = Centered("btnSetting", root, -280, -565, 110, 100);
    MakeButton(setting, Term("Settings"), kPanel, 30)->onClick.Add([&hud] { hud.OnSetting(); });

    RectTransform* hint = Centered("refreshHint", button, 0, 0, 130, 100);
    Image* ring = PanelImage(hint, 24, kRewardGold, 0.45f);
    // The hint covers the whole button, both being 130 x 100; as a raycast target it would catch
    // the taps meant for the button.
    ring->raycastTarget = false;
    Animation beat = Animation::Pulse("animation", 0.9f, 1, 1.12f);
    // Alpha dips to 0.4 halfway through the 0.9 s beat and is back at 1 at its end, so the loop
    // joins without a jump.
    beat.alpha = {{0, 1}, {0.45f, 0.4f}, {0.9f, 1}};
    hud.refreshHint = AddAnimPlayer(hint->gameObject(), ring, std::move(beat));
    hint->gameObject()->SetActive(false);

    RectTransform* count = Centered("rotateItem", button, 58, 44, 44, 44);
    PanelImage(count, 22, kRewardGold)->raycastTarget = false;
    hud.rotateItem = Label(Fill("count", count), "0", 24, Color::Hex(0x16213E));
    // Lies exactly on the count badge and is created after it, so it covers the number whenever
    // RefreshItem shows it.
    RectTransform* add = Centered("refreshImgAdd", button, 58, 44, 44, 44);
    PanelImage(add, 22, 0x22C55E)->raycastTarget = false;
    Label(Fill("plus", add), "+", 30, Color::white());
    hud.refreshImgAdd = add->gameObject();

    auto* sparks = engine::GameObject::Create("refreshPar", button);
    auto* fx = sparks->AddComponent<engine::ParticleEffect>();
    fx->main.duration = 0.2f;
    fx->main.startLifetimeMin = 0.3f, fx->main.startLifetimeMax = 0.5f;
    fx->main.startSpeedMin = 1.5f, fx->main.startSpeedMax = 2.5f;
    fx->main.startSizeMin = 0.08f, fx->main.startSizeMax = 0.14f;
    fx->main.startColor = Color::Hex(kRewardGold);
    fx->emission.burst = 24;
    fx->shape.shape = engine::ParticleShape::Circle;
    fx->shape.radius = 0.5f;
    // Hides the sparks when they stop; RefreshBlock activates the object again before each play.
    sparks->AddComponent<CloseParticle>();
    sparks->SetActive(false);
    hud.refreshPar = fx;
}

// The encouragement and start texts fade out and are then hidden by their CloseAnimation, whose
// default is Hide. The game-over tip has no such component, because the manager hides it by a
// timer.
void BuildTips(GameUIManager& hud, RectTransform* root) {
    RectTransform* encourage = Centered("encourageLabel", root, 0, -265, 640, 80);
    Text* words = Label(encourage, "", 34, Color::Hex(kRewardGold));
    Animation show;
    show.name = "animation";
    show.duration = 2.2f;
    // Fades in by 0.2 s, holds until 1.8 s and reaches 0 at 2.2 s, the clip's full duration, so
    // the text is already invisible when it is deactivated.
    show.alpha = {{0, 0}, {0.2f, 1}, {1.8f, 1}, {2.2f, 0}};
    AddAnimPlayer(encourage->gameObject(), words, std::move(show));
    encourage->gameObject()->AddComponent<CloseAnimation>();
    encourage->gameObject()->SetActive(false);
    hud.encourageLabel = words;

    RectTransform* start = Centered("startAnim", root, 0, kBoardCenterY, 600, 120);
    Text* go = Label(start, Term("GameStart"), 60, Color::white());
    Animation fade;
    fade.name = "animation";
    fade.duration = 1.2f;
    // Overshoots to 1.1 at 0.25 s and settles at 1 by 0.4 s, well before the fade-out begins at
    // 0.8 s.
    fade.scale = {{0, 0.6f}, {0.25f, 1.1f}, {0.4f, 1}};
    fade.alpha = {{0, 0}, {0.2f, 1}, {0.8f, 1}, {1.2f, 0}};
    AddAnimPlayer(start->gameObject(), go, std::move(fade));
    start->gameObject()->AddComponent<CloseAnimation>();
    start->gameObject()->SetActive(false);
    hud.startAnim = start->gameObject();

    // Five tip slots over the board; only the last, the game-over tip, is ever shown.
    RectTransform* tips = Centered("eliminateTrans", root, 0, kBoardCenterY, 600, 160);
    // Makes children 0 to 3, so the tip built next becomes child 4, the index by which the manager
    // finds it. A child added before it would shift that.
    for (int i = 0; i < GameUIManager::kGameOverTip; ++i) {
        auto* slot = Centered("tip" + std::to_string(i), tips, 0, 0, 600, 160);
        slot->gameObject()->AddComponent<engine::AnimPlayer>();
        slot->gameObject()->SetActive(false);
    }
    RectTransform* over = Centered("gameOverTip", tips, 0, 0, 520, 140);
    Image* panel = PanelImage(over, 30, 0x16213E, 0.9f);
    panel->raycastTarget = false;
    Label(Fill("label", over), Term("NoRoom"), 56, Color::Hex(kRewardGold));
    Animation pop;
    pop.name = "animation";
    pop.duration = 0.4f;
    // Ends at full size with no fade, so the tip stays up until CloseTips hides it.
    pop.scale = {{0, 0.3f}, {0.25f, 1.1f}, {0.4f, 1}};
    AddAnimPlayer(over->gameObject(), panel, std::move(pop));
    over->gameObject()->SetActive(false);
    hud.eliminateTrans = tips;
}
}  // namespace

// The manager is added before the builders run, since they write their parts into it. Their order
// is also the sibling order: a later block draws over an earlier one where they overlap.
GameUIManager* BuildGameUI(engine::Camera* camera) {
    Canvas* canvas = CameraCanvas("GameUI", camera);
    // The camera keeps the canvas inside the safe area; the reference's 720 wide column stays centred on
    // a wider screen, the board under it.
    RectTransform* root = ReferenceColumn("HUD", canvas->transform());
    auto* hud = root->gameObject()->AddComponent<GameUIManager>();
    BuildTop(*hud, root);
    BuildTips(*hud, root);
    BuildRefresh(*hud, root);
    // The score target bar shares its row with the sign-in entry; the cash panel carries the cash hint.
    BuildScoreRewardRow(root);
    // BuildTop must have run, as it stores the cash panel and label read here. The cast holds
    // because it put a RectTransform into that Transform field.
    AttachSgHint(static_cast<RectTransform*>(hud->cash.get()), hud->txtCash.get());
    engine::GameObject::CreateWith<RectTransform>("UIPublicManager", root)->AddComponent<UIPublicManager>();
    return hud;
}

}  // namespace game
