/*
 * Fills and drives the popup that closes a game. OnEnableProc starts the count-up, writes the best
 * scores, the rank tip and the withdrawal tier, and schedules ShowScoreAnim for a second later.
 * That lays a growing copy of the score over the real one and starts FadeScoreClone, which fades
 * the copy out, asks for the interstitial and brings up the restart button. The copy is shared
 * through _scoreAnim, so closing can remove it halfway. The template registered at the end builds
 * the widgets and stores them in the popup's fields.
 */
#include "screens/PassBorderUI.h"

#include <string>

#include <fmt/format.h>

#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiKit.h"
#include "framework/popup/PopupDim.h"
#include "framework/popup/PopupManager.h"
#include "framework/res/ResManager.h"
#include "framework/ui/FocusNavigator.h"
#include "framework/text/TextTable.h"
#include "game/GameExtension.h"
#include "game/GameManager.h"
#include "game/GameSaveDataManager.h"
#include "game/UserGameDataManager.h"
#include "leaderboards/RankPanel.h"
#include "net/game_service/CpDataManager.h"
#include "platform/AdManager.h"
#include "platform/PlatformDataHelper.h"
#include "platform/RedPackGUI.h"
#include "rewards/RedPackManager.h"
#include "rewards/RedPacketBorderUI.h"
#include "screens/GameUIManager.h"
#include "screens/ResultFigures.h"

namespace game {

using TamoFramework::Term;
using TamoFramework::TermF;

namespace {
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
// The same for a reference to a component: the object that carries it is switched, not the
// component. An empty reference is skipped, so callers need no test of their own.
template <class C>
void SetActive(const engine::Ref<C>& c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
const GameSaveData& Save() { return GameSaveDataManager::Instance()->data; }
// Either record is enough, the overall one or the weekly one; the rank tip makes no difference
// between them.
bool RecordBeaten() { return Save().isShowTopScoreAnim || Save().isShowWeeklyTopScoreAnim; }
// Fen as yuan, "0.###".
std::string Yuan(int fen) {
    // Two decimals are printed first and then trimmed: 1234 gives 12.34, 30 gives 0.30 and then
    // 0.3, and 1200 gives 12.00, then "12." and, with the point dropped, 12. For 0 the trimming
    // stops at the point, so a single 0 remains.
    std::string s = fmt::format("{:.2f}", fen / 100.0);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return TermF("YuanAmount", s);
}
}  // namespace

void PassBorderUI::OnEnableProc() {
    const int score = Save().curScore;
    // Hidden until FadeScoreClone has finished, so the next game can't be started while the score
    // is still being presented.
    SetActive(button, false);
    StartRoutine(GameUIManager::NumAdd(txtScore, 0, score, 1, 0.022f));
    GameExtension::PlaySound(SoundType::score_add);
    // A ShowScoreAnim still pending from an earlier opening is dropped before a new one is
    // scheduled, or two clones could be started.
    StopRoutine(_showScoreAnim);
    // The delay equals the count-up's maxDuration of 1, so the clone appears when the label has
    // reached its final number.
    _showScoreAnim = Invoke([this] { ShowScoreAnim(); }, 1);

    const GameData& best = CpDataManager::Instance()->data.game;
    if (txtTopScore) txtTopScore->SetText(std::to_string(best.bestScore));
    if (txtWeekTopScore) txtWeekTopScore->SetText(std::to_string(best.weekBest));
    SetActive(newRecordAnim, Save().isShowTopScoreAnim);
    SetActive(newRecordAnim2, Save().isShowWeeklyTopScoreAnim);

    // The bar goes back to empty before the tier is looked up, because RefreshRedPackStatus leaves
    // parts of it untouched when the tier is full or there is none.
    ResetRedPackStatus();
    const auto* packs = RedPackManager::Instance();
    const VelWithdrawConfig* tier = packs->GetCurConfig();
    _id = packs->GetWithDrawId(tier);
    // Held by value, so the later refresh needs no pointer into the manager; without a current
    // tier it is empty and RefreshRedPackStatus skips the figures. Both _id and this must be set
    // before that call.
    _withdrawConfig = tier ? std::optional(*tier) : std::nullopt;
    SetRankTips();
    RefreshRedPackStatus();
}

void PassBorderUI::ShowScoreAnim() {
    if (curScorePar) {
        curScorePar->gameObject()->SetActive(true);
        curScorePar->Play();
    }
    if (!txtScore) return;
    using namespace engine::ui;
    RectTransform* rt = kit::Fill("scoreAnim", txtScore->transform());
    // The clone takes size and colour from the label but its text from the save, so it shows the
    // final score even if the count-up has not written it yet.
    kit::Label(rt, std::to_string(Save().curScore), txtScore->fontSize(), txtScore->color());
    rt->SetLocalPosition({0, 0, 0});
    rt->SetLocalScale({1, 1, 1});
    // Kept in a field because both FadeScoreClone and OnDisableProc have to reach the clone after
    // this method returns.
    _scoreAnim = rt->gameObject();
    // The two scalings take 0.3 + 0.7 = 1 second, about as long as the fade that runs beside them.
    engine::Tween::Sequence()
        .Append(engine::Tween::Scale(rt, 1.7f, 0.3f))
        .Append(engine::Tween::Scale(rt, 2.f, 0.7f))
        .SetLink(rt->gameObject());
    StartRoutine(FadeScoreClone());
}

// Runs on the popup while the game screen has no HUD of its own to carry it.
engine::Routine PassBorderUI::FadeScoreClone() {
    // The reference is tested again after each wait, since OnDisableProc may have destroyed the
    // clone in the meantime.
    while (_scoreAnim) {
        auto* clone = _scoreAnim->GetComponent<engine::ui::Text>();
        engine::Color c = clone->color();
        // From full opacity, steps of 0.05 every 0.05 seconds get here after about a second.
        // Stopping at 0.05 keeps the alpha from running below zero.
        if (c.a <= 0.05f) break;
        c.a -= 0.05f;
        clone->SetColor(c);
        co_await engine::Seconds(0.05f);
    }
    // Reached both when the clone has faded and when it is already gone, hence the test. The
    // restart button comes after the call for the interstitial, as the last step of the
    // presentation.
    if (_scoreAnim) engine::Destroy(_scoreAnim.get());
    AdManager::Instance()->ShowOptimizedInter(kInterName);
    SetActive(button, true);
}

void PassBorderUI::SetRankTips() {
    SetActive(rankTips, PlatformDataHelper::IsRedVersion());
    if (!rankTips) return;
    // The popup is reused, so the tip of the previous game is hidden before one is chosen.
    for (engine::Transform* child : rankTips->transform()->children()) child->gameObject()->SetActive(false);
    SetActive(btnRank, true);
    const int score = Save().curScore;
    const RankTip tip = ChooseRankTip(RecordBeaten(), score);
    // None is -1 and no child index, so it has to leave before GetChild.
    if (tip == RankTip::None) return SetActive(btnRank, false);
    // The enum's values are the positions of the tips under rankTips: 0 record, 1 top score, 2
    // percentage. Reordering either side alone would show the wrong tip.
    engine::Transform* shown = rankTips->transform()->GetChild(static_cast<int>(tip));
    if (!shown) return;
    shown->gameObject()->SetActive(true);
    // The other two tips carry fixed texts from the template; this one was built empty and depends
    // on the score.
    if (tip == RankTip::Percent)
        if (auto* text = shown->gameObject()->GetComponent<engine::ui::Text>()) text->SetText(RankPercentText(score));
}

void PassBorderUI::ResetRedPackStatus() {
    if (redEnvelope) redEnvelope->SetValueWithoutNotify(0);
    SetActive(redSliderFull, false);
    SetActive(btnRedEnvelope, true);
    SetActive(btnRedEnvelopeGray, false);
}

void PassBorderUI::RefreshRedPackStatus() {
    if (_withdrawConfig) {
        // The tier before the current one supplies the start of the count, so the bar measures
        // only the videos watched since that tier's requirement.
        const int previous = RedPackManager::Instance()->GetWithdrawConfigVideoLimit(_id - 1);
        const TierProgress p =
            GetTierProgress(UserGameDataManager::Instance()->data.videoNum, previous, _withdrawConfig->videoNumLimit);
        if (txtRedPackCash) txtRedPackCash->SetText(Yuan(_withdrawConfig->cash));
        // The full mark covers the bar, which keeps its reset value.
        if (p.full) SetActive(redSliderFull, true);
        // Percent to the slider's 0 to 1: 64 becomes 0.64. It is negative when fewer videos were
        // watched than the previous tier asked for, and is then drawn as an empty bar.
        if (redEnvelope && !p.full) redEnvelope->SetValueWithoutNotify(std::max(p.percent, 0.f) / 100);
        if (redSliderPercent) redSliderPercent->SetText(TierProgressText(p));
    }
    SetActive(btnRedEnvelope, true);
    SetActive(btnRedEnvelopeGray, false);
}

// The new game is set up before the popup closes. A ShowScoreAnim that has not run yet is
// cancelled, so that it can't start on a closed popup, and the particles are switched off for the
// next opening.
void PassBorderUI::Restart() {
    GameExtension::PlaySound(SoundType::btn);
    if (GameManager* gm = GameManager::inst.get()) gm->Restart();
    StopRoutine(_showScoreAnim);
    SetActive(curScorePar, false);
    Close();
}

void PassBorderUI::AddRedPackCash() {
    GameExtension::PlaySound(SoundType::btn);
    TamoFramework::PopupManager::Instance()->Show<RedPacketBorderUI>();
}

void PassBorderUI::OnDisableProc() {
    // A clone caught in the middle of its fade would otherwise still be lying over the score at
    // the next opening.
    if (_scoreAnim) engine::Destroy(_scoreAnim.get());
}

// The template's lambda builds the tree below the given root and adds the popup component early,
// so that widgets can be stored in its fields as they are made. The click handlers hold the popup
// as a plain pointer; their buttons sit under the same root.
void RegisterPassBorderUI() {
    using namespace engine::ui;
    using namespace engine::ui::kit;
    TamoFramework::ResManager::Instance()->RegisterUiTemplate("PassBorderUI", [](engine::GameObject& root) {
        const auto white = engine::Color::white(), grey = engine::Color::Hex(0xAAB4CF), gold = engine::Color::Hex(0xFFD54F);
        root.AddComponent<CanvasGroup>();
        root.AddComponent<engine::Animator>();
        TamoFramework::AddPopupDim(root.transform(), 0.7f);
        RectTransform* panel = Centered("Panel", root.transform(), 0, 0, 640, 1040);
        PanelImage(panel, 32, 0x1F2B4D);
        auto* popup = root.AddComponent<PassBorderUI>();

        Label(Box("Title", panel, 0, 30, 640, 64), Term("GameOver"), 48, white);
        Label(Box("ScoreCaption", panel, 0, 110, 640, 40), Term("ThisScore"), 28, grey);
        // Centred, so the enlarged clone grows from the middle of the score.
        RectTransform* scoreRt = Centered("txtScore", panel, 0, 305, 640, 130);
        auto* par = engine::GameObject::Create("curScorePar", scoreRt);
        auto* fx = par->AddComponent<engine::ParticleEffect>();
        fx->main.startColor = gold;
        fx->emission.burst = 40;
        fx->shape.shape = engine::ParticleShape::Circle;
        fx->shape.radius = 0.6f;
        par->SetActive(false);
        popup->curScorePar = fx;
        popup->txtScore = Label(scoreRt, "0", 110, gold);

        struct Best {
            const char* name;
            const char* caption;
            float x;
        };
        // Both boxes share one layout, and the x position decides which fields they fill: 40 is
        // below 100 and becomes the overall best, 340 the weekly best.
        for (const Best& b : {Best{"TopScore", "BestScore", 40}, Best{"WeekTopScore", "WeekBest", 340}}) {
            RectTransform* box = Box(b.name, panel, b.x, 310, 260, 150);
            PanelImage(box, 20, 0x2A3A66);
            Label(Box("Caption", box, 0, 14, 260, 36), Term(b.caption), 26, grey);
            Text* value = Label(Box(std::string("txt") + b.name, box, 0, 54, 260, 64), "0", 48, white);
            RectTransform* markRt = Box("newRecordAnim", box, 160, -18, 110, 44);
            PanelImage(markRt, 22, 0xE53935);
            Label(Fill("Label", markRt), Term("NewRecordMark"), 24, white);
            auto* mark = markRt->gameObject()->AddComponent<engine::AnimPlayer>();
            mark->AddAnimation(engine::Animation::Pulse("animation", 0.8f));
            // The pulse is set as the starting animation and loops, so OnEnableProc has only to
            // activate the mark's object.
            mark->startingAnimation = "animation";
            mark->startingLoop = true;
            if (b.x < 100) {
                popup->txtTopScore = value, popup->newRecordAnim = mark;
            } else {
                popup->txtWeekTopScore = value, popup->newRecordAnim2 = mark;
            }
        }

        RectTransform* tips = Box("rankTips", panel, 40, 490, 560, 60);
        // The order must match RankTip. The last text stays empty because SetRankTips writes it
        // with the percentage.
        const std::string tipTexts[] = {Term("RecordTip"), Term("TopPlayerTip"), ""};
        for (const std::string& t : tipTexts) {
            Text* tip = Label(Fill("Tip", tips), t, 30, white);
            tip->SetSupportRichText(true);
        }
        popup->rankTips = tips->gameObject();
        RectTransform* rankRt = Box("btnRank", panel, 220, 560, 200, 56);
        PanelImage(rankRt, 28, 0x3B82F6);
        Label(Fill("Label", rankRt), Term("Leaderboard"), 28, white);
        rankRt->gameObject()->AddComponent<Button>()->onClick.Add([] {
            GameExtension::PlaySound(SoundType::btn);
            TamoFramework::PopupManager::Instance()->Show<RankPanel>();
        });
        popup->btnRank = rankRt->gameObject();

        // The withdrawal tier: cash elements, hidden in the plain edition.
        RectTransform* tier = Box("RedPack", panel, 40, 650, 560, 190);
        PanelImage(tier, 20, 0x2A3A66);
        Label(Box("Caption", tier, 20, 14, 300, 40), Term("WithdrawProgress"), 26, grey, TextAnchor::MiddleLeft);
        popup->txtRedPackCash = Label(Box("txtRedPackCash", tier, 300, 14, 240, 40), "", 30, gold, TextAnchor::MiddleRight);
        popup->redEnvelope = ValueBar(Box("redEnvelope", tier, 20, 70, 400, 28), 14, 0x16213E, 0xE53935);
        // Has the same position and size as the bar and is created after it, so that it hides the
        // bar completely.
        RectTransform* fullRt = Box("redSliderFull", tier, 20, 70, 400, 28);
        popup->redSliderFull = PanelImage(fullRt, 14, 0xFFD54F);
        Label(Fill("Label", fullRt), Term("Reached"), 22, engine::Color::Hex(0x16213E));
        popup->redSliderPercent = Label(Box("redSliderPercent", tier, 430, 64, 110, 40), "0%", 28, white);
        struct CashButton {
            const char* name;
            unsigned color;
        };
        // Both buttons occupy the same place, and the reset and refresh methods show the red one
        // and hide the grey. The colour also picks the field, so changing 0xE53935 here means
        // changing the comparison below too.
        for (const CashButton& c : {CashButton{"btnRedEnvelope", 0xE53935}, CashButton{"btnRedEnvelopeGray", 0x5B6478}}) {
            RectTransform* rt = Box(c.name, tier, 180, 118, 200, 56);
            PanelImage(rt, 28, c.color);
            Label(Fill("Label", rt), Term("ClaimCash"), 28, white);
            (c.color == 0xE53935 ? popup->btnRedEnvelope : popup->btnRedEnvelopeGray) = rt->gameObject();
        }
        popup->btnRedEnvelope->AddComponent<Button>()->onClick.Add([popup] { popup->AddRedPackCash(); });
        tier->gameObject()->AddComponent<RedPackGUI>()->guis.emplace_back(tier->gameObject());

        RectTransform* restart = Box("button", panel, 170, 900, 300, 96);
        PanelImage(restart, 48, 0x22C55E);
        Label(Fill("Label", restart), Term("PlayAgain"), 40, white);
        restart->gameObject()->AddComponent<Button>()->onClick.Add([popup] { popup->Restart(); });
        restart->gameObject()->AddComponent<TamoFramework::PrimaryChoice>();
        popup->button = restart->gameObject();
    });
}

}  // namespace game
