/*
 * Builds in code the object trees that the HUD's pop-ups, record animations and reward effects are
 * created from. RegisterGameUITemplates ties each builder to a name, and that name is what callers
 * such as GameUIManager pass to ResManager, so registration has to come before the first request.
 * A builder sizes the root, adds labels and panels, and stores the parts its component needs in
 * that component's fields. Child names, child order and animation names are part of the contract,
 * since other code looks them up. Animations are keyframe lists of time and value, attached
 * through AddAnimPlayer.
 */
#include "screens/GameUITemplates.h"

#include <string>

#include "engine/render/AnimPlayer.h"
#include "engine/render/Sprites.h"
#include "engine/ui/UiKit.h"
#include "framework/res/ResManager.h"
#include "framework/text/TextTable.h"
#include "screens/CloseAnimation.h"
#include "screens/CrushCombo.h"
#include "screens/CrushScore.h"

namespace game {

using TamoFramework::Term;

namespace {
using namespace engine::ui::kit;
using engine::Animation;
using engine::Color;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::Image;
using engine::ui::TextAnchor;

// One praise per clear of 2, 3, 4, 5 and 6 lines: a put covers at most a 3 x 3 or 1 x 5 box, so six lines.
constexpr const char* kPraises[] = {"PraiseGood", "PraiseGreat", "PraiseSuper", "PraisePerfect", "PraiseUnbeatable"};

// The cast is unchecked, so a template root must already have a RectTransform.
RectTransform* Root(engine::GameObject& root, float w, float h) {
    auto* rt = static_cast<RectTransform*>(root.transform());
    rt->SetSizeDelta({w, h});
    return rt;
}

// Pops in, holds and fades: the look of every record and praise animation.
Animation PopAndFade(float hold) {
    // With a hold of 0.5 the animation lasts 1.2 s: it overshoots to 1.2 at 0.18 s, rests at full
    // size from 0.3 to 0.8 s, then fades while shrinking to 0.85. The last keys use a.duration,
    // which must be set before them.
    Animation a;
    a.name = "animation";
    a.duration = 0.3f + hold + 0.4f;
    a.scale = {{0, 0.3f}, {0.18f, 1.2f}, {0.3f, 1}, {0.3f + hold, 1}, {a.duration, 0.85f}};
    a.alpha = {{0, 0}, {0.12f, 1}, {0.3f + hold, 1}, {a.duration, 0}};
    return a;
}

// Moves each channel 55% of the way to white, so 0.2 becomes 0.64 and 1 stays 1. The result is
// opaque whatever the input's alpha.
Color Lighter(Color c) { return {c.r + (1 - c.r) * 0.55f, c.g + (1 - c.g) * 0.55f, c.b + (1 - c.b) * 0.55f, 1}; }

void BuildCrushScore(engine::GameObject& root) {
    Root(root, 260, 90);
    auto* popup = root.AddComponent<CrushScore>();
    popup->score = Label(Fill("score", root.transform()), "+0", 60, Color::white());
    // One pair for each block colour, lighter shade first, added in colour order so that the index
    // is the colour number.
    for (int c = 0; c < engine::Sprites::kBlockColors; ++c) {
        const Color base = engine::Sprites::BlockColor(c);
        popup->crushScoreColor.emplace_back(Lighter(base), base);
    }
    // The praises lie on the same spot and start hidden. commentSG keeps the order of kPraises, so
    // a clear of n lines belongs to index n - 2: four lines give index 2, "PraiseSuper".
    for (const char* praise : kPraises) {
        RectTransform* rt = Centered("praise", root.transform(), 0, 80, 360, 64);
        Text* text = Label(rt, Term(praise), 46, Color::Hex(kRewardGold));
        popup->commentSG.emplace_back(AddAnimPlayer(rt->gameObject(), text, PopAndFade(0.5f)));
        rt->gameObject()->SetActive(false);
    }
}

void BuildCrushCombo(engine::GameObject& root) {
    Root(root, 320, 110);
    auto* popup = root.AddComponent<CrushCombo>();
    popup->sgCombo = AddGlowBurst(Centered("sgCombo", root.transform(), 0, 0, 300, 100), "animation", 0.6f, 1.5f);
    // GameUIManager::ComboCrush finds this child by the name "combo" and moves it, so title and
    // number are its children while the glow stays in place.
    RectTransform* combo = Centered("combo", root.transform(), 0, 0, 320, 110);
    Label(Box("title", combo, 0, 0, 170, 110), Term("Combo"), 44, Color::Hex(0xF59E0B), TextAnchor::MiddleRight);
    popup->txtCombo = Label(Box("txtCombo", combo, 180, 0, 140, 110), "0", 68, Color::Hex(kRewardGold), TextAnchor::MiddleLeft);
}

// The player sits on the root because GameUIManager::PlayRecord creates the template as an
// AnimPlayer. With a hold of 1 s the animation runs 1.7 s, and its end is what brings on the badge
// for an all-time record.
void BuildRecord(engine::GameObject& root, const char* term) {
    Root(root, 560, 130);
    Text* label = Label(Fill("label", root.transform()), Term(term), 76, Color::Hex(kRewardGold));
    AddAnimPlayer(&root, label, PopAndFade(1.0f));
    root.AddComponent<CloseAnimation>();
}

void BuildRefreshIcon(engine::GameObject& root) {
    PanelImage(Root(root, 110, 110), 24, 0x3B82F6)->raycastTarget = false;
    Label(Box("title", root.transform(), 0, 10, 110, 60), Term("Refresh"), 30, Color::white());
    Label(Box("count", root.transform(), 0, 62, 110, 40), "x0", 30, Color::Hex(kRewardGold));
}

void BuildRedEnvelope(engine::GameObject& root) {
    Image* body = PanelImage(Root(root, 300, 380), 30, kRewardRed);
    body->raycastTarget = false;
    // The amount must stay the first child: the effect counts it up.
    Label(Box("amount", root.transform(), 0, 150, 300, 90), "0", 64, Color::Hex(kRewardGold));
    Label(Box("unit", root.transform(), 0, 240, 300, 50), Term("YuanUnit"), 34, Color::Hex(kRewardGold));
    // A corner radius of 45 on a 90 x 90 panel makes the seal a circle.
    PanelImage(Centered("seal", root.transform(), 0, 120, 90, 90), 45, kRewardGold)->raycastTarget = false;
    Animation open;
    open.name = "animation";
    open.duration = 1.2f;
    // Swells past full size, settles by 0.4 s, holds until 1.0 s and shrinks to 0.6. It has no
    // alpha keys, unlike PopAndFade.
    open.scale = {{0, 0.2f}, {0.25f, 1.1f}, {0.4f, 1}, {1.0f, 1}, {1.2f, 0.6f}};
    AddAnimPlayer(&root, body, std::move(open));
}

void BuildRedPack(engine::GameObject& root) {
    PanelImage(Root(root, 54, 72), 10, kRewardRed)->raycastTarget = false;
    PanelImage(Centered("seal", root.transform(), 0, 6, 22, 22), 11, kRewardGold)->raycastTarget = false;
}
}  // namespace

// Only attaches and configures the player; starting the animation is left to the caller. The
// animation is taken by value so that it can be moved in.
engine::AnimPlayer* AddAnimPlayer(engine::GameObject* go, engine::ColorTarget* target, engine::Animation animation) {
    auto* anim = go->AddComponent<engine::AnimPlayer>();
    anim->SetColorTarget(target);
    anim->AddAnimation(std::move(animation));
    return anim;
}

engine::AnimPlayer* AddGlowBurst(RectTransform* rt, const char* animation, float fromScale, float toScale) {
    // Half the height as corner radius gives the glow round ends: 50 for the 300 x 100 combo glow.
    Image* glow = PanelImage(rt, rt->size().y / 2, kRewardGold, 0.25f);
    glow->raycastTarget = false;
    Animation burst;
    burst.name = animation;
    burst.duration = 0.5f;
    burst.scale = {{0, fromScale}, {0.5f, toScale}};
    burst.alpha = {{0, 1}, {0.5f, 0}};
    auto* anim = AddAnimPlayer(rt->gameObject(), glow, std::move(burst));
    rt->gameObject()->AddComponent<CloseAnimation>();
    rt->gameObject()->SetActive(false);
    return anim;
}

void RegisterGameUITemplates() {
    auto* res = TamoFramework::ResManager::Instance();
    res->RegisterUiTemplate("CrushScore", BuildCrushScore);
    res->RegisterUiTemplate("CrushCombo", BuildCrushCombo);
    // A builder receives only the root, so these two lambdas supply the text that tells the record
    // animations apart.
    res->RegisterUiTemplate("RefreshTopAnim", [](engine::GameObject& root) { BuildRecord(root, "NewRecordCheer"); });
    res->RegisterUiTemplate("RefreshWeeklyTopAnim", [](engine::GameObject& root) { BuildRecord(root, "WeekRecordCheer"); });
    res->RegisterUiTemplate("refreshIcon", BuildRefreshIcon);
    res->RegisterUiTemplate("RedEnvelope", BuildRedEnvelope);
    res->RegisterUiTemplate("RedPack", BuildRedPack);
}

}  // namespace game
