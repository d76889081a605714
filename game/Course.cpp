/*
 * Plays the tutorial's finger loop and keeps the copy and the light in step with it. A tween
 * sequence moves the finger; the start of each round hides the copy, resets _curTime and starts
 * the light's delay, and LateUpdate then shows the copy and lets it follow. The end of a round
 * parks the copy and turns the light off. CloseCourse stops all of this and destroys the copy.
 */
#include "game/Course.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "framework/res/ResManager.h"
#include "game/BlockGroup.h"
#include "game/GameField.h"
#include "game/UserGameDataManager.h"

namespace game {

namespace {
constexpr float kLightDelay = 0.3f;
constexpr float kCopyDelay = 0.3f;
// Above the dragged blocks and the copy.
constexpr int kFingerOrder = 30;

// The same setting that makes BlockGroup raise a dragged piece further; the copy follows the
// finger only under it.
bool OffsetHabit() {
    return UserGameDataManager::Instance()->data.operationHabit == 0;
}

void AddPart(engine::GameObject& parent, const char* name, const char* sprite, engine::Vec3 at,
             engine::Vec2 size, engine::Color color) {
    auto* go = engine::GameObject::Create(name, parent.transform());
    go->transform()->SetLocalPosition(at);
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->SetSprite(engine::Sprites::Get(sprite));
    sr->SetDrawMode(engine::SpriteDrawMode::Sliced);
    sr->SetSize(size);
    sr->SetColor(color);
    sr->SetSortingOrder(kFingerOrder);
}

// A fingertip at the origin (the point the finger shows) with the finger running down from it.
engine::Transform* BuildFinger(engine::GameObject& root) {
    auto* go = engine::GameObject::Create("finger", root.transform());
    const engine::Color skin = engine::Color::Hex(0xFFE0C2);
    AddPart(*go, "body", "panel_small", {0, -0.55f, 0}, {0.44f, 1.0f}, skin);
    AddPart(*go, "tip", "circle", {0, 0, 0}, {0.5f, 0.5f}, skin);
    AddPart(*go, "nail", "panel_small", {0, 0.04f, 0}, {0.26f, 0.3f}, engine::Color::Hex(0xFFF4EA));
    go->SetActive(false);
    return go->transform();
}

// Drawn one order below the finger. It starts inactive, and SetLightActive relies on that state to
// know that it has to start the effect.
engine::ParticleEffect* BuildLight(engine::GameObject& root) {
    auto* go = engine::GameObject::Create("light", root.transform());
    auto* fx = go->AddComponent<engine::ParticleEffect>();
    fx->main.duration = 0.6f;
    fx->main.loop = true;
    fx->main.startLifetimeMin = 0.5f, fx->main.startLifetimeMax = 0.8f;
    fx->main.startSpeedMin = 0.3f, fx->main.startSpeedMax = 0.8f;
    fx->main.startSizeMin = 0.08f, fx->main.startSizeMax = 0.16f;
    fx->main.startColor = engine::Color::Hex(0xFFD54F);
    fx->emission.burst = 10;
    fx->emission.rateOverTime = 24;
    fx->shape.shape = engine::ParticleShape::Circle;
    fx->shape.radius = 1.0f;
    fx->sortingOrder = kFingerOrder - 1;
    go->SetActive(false);
    return fx;
}
}  // namespace

// Finger and light are built first, so that the component gets its references as soon as it is
// added.
void RegisterCourse() {
    TamoFramework::ResManager::Instance()->RegisterTemplate("Course", [](engine::GameObject& root) {
        engine::Transform* finger = BuildFinger(root);
        engine::ParticleEffect* light = BuildLight(root);
        auto* course = root.AddComponent<Course>();
        course->finger = finger;
        course->particle = light;
    });
}

bool Course::FingerShown() const {
    return finger && finger->gameObject()->activeSelf() && fingerMoveSq.IsActive();
}

void Course::OnCourseForSingleFingerMove(engine::Vec3 startPos, engine::Vec3 endPos, float duration) {
    engine::Transform* f = finger.get();
    if (!f) return;
    f->gameObject()->SetActive(true);
    // Old tweens are rewound and killed before the finger is placed; a rewind afterwards could
    // pull it away from startPos.
    engine::Tween::RewindTarget(f);
    engine::Tween::KillTarget(f);
    f->SetPosition(startPos);
    fingerMoveSq.Kill();
    fingerFrom = startPos;
    fingerTo = endPos;
    fingerMoveSq = engine::Tween::Sequence();
    // A round lasts 0.6 s, the glide and 0.5 s, so a glide of 1 s makes 2.1 s. Light and copy both
    // wait 0.3 s and so appear before the finger sets off.
    fingerMoveSq.AppendInterval(0.6f)
        .Append(engine::Tween::Move(f, endPos, duration).SetEase(engine::Ease::InOutCubic))
        .AppendInterval(0.5f)
        .SetLoops(-1)
        .SetLink(f)
        .OnPlay([this] { OnLoopStart(); })
        .OnStepComplete([this] {
            // Every round ends parked and dark, and the next one begins as the first did.
            OnLoopEnd();
            // OnPlay covers the first round; later ones have to be started here.
            OnLoopStart();
        });
}

// Does nothing without a copy, so sthOnFinger must be set before the loop starts to play. The
// previous delay is stopped first, so two rounds never have a light pending together.
void Course::OnLoopStart() {
    BlockGroup* copy = sthOnFinger.get();
    if (!copy) return;
    copy->gameObject()->SetActive(false);
    _curTime = 0;
    StopRoutine(_curCor);
    _curCor = StartRoutine(DelayLight());
}

void Course::OnLoopEnd() {
    if (BlockGroup* copy = sthOnFinger.get()) {
        // LateUpdate moves the copy only if it was already active, so in the frame that shows it
        // again it still stands here, far from the board, instead of flashing at the old end
        // point.
        copy->transform()->SetPosition(kParked);
        copy->gameObject()->SetActive(false);
    }
    SetLightActive(false);
}

engine::Routine Course::DelayLight() {
    co_await engine::Seconds(kLightDelay);
    // Field and step are read after the wait, as either may have changed meanwhile.
    GameField* field = GameField::inst.get();
    if (!field) co_return;
    // The slot lies one past the step: step 0 lights index 1. An index outside the tray lights
    // nothing.
    const int slot = UserGameDataManager::Instance()->data.tutorialStep + 1;
    auto& slots = field->GetTouchField();
    if (slot >= 0 && slot < static_cast<int>(slots.size()) && slots[static_cast<std::size_t>(slot)])
        OnLight(slots[static_cast<std::size_t>(slot)]->position());
}

void Course::OnLight(engine::Vec3 pos) {
    if (!particle) return;
    particle->transform()->SetPosition(pos);
    SetLightActive(true);
}

void Course::SetLightActive(bool flag) {
    engine::ParticleEffect* fx = particle.get();
    if (!fx) return;
    // Repeated calls with the same flag must not restart the effect.
    if (flag == fx->gameObject()->activeSelf()) return;
    fx->gameObject()->SetActive(flag);
    if (flag)
        fx->Play();
    else
        fx->Stop(true, true);
}

void Course::LateUpdate() {
    BlockGroup* copy = sthOnFinger.get();
    if (!copy) return;
    if (copy->gameObject()->activeSelf() && OffsetHabit() && finger)
        copy->transform()->SetPosition(finger->position() + engine::Vec3{0, kCopyLift, 0});
    // Counts from the reset in OnLoopStart, so the copy stays hidden for the first 0.3 s of each
    // round.
    _curTime += engine::Time::deltaTime();
    const bool shown = _curTime > kCopyDelay;
    copy->gameObject()->SetActive(shown);
    // Activation runs Block::OnEnable, which lowers the blocks, so they are raised again each
    // frame while shown.
    if (shown) copy->SetCubeUp();
}

// Can be called again or before any loop, as each reference is checked before use and the handles
// are cleared.
void Course::CloseCourse() {
    if (engine::Transform* f = finger.get()) {
        f->gameObject()->SetActive(false);
        engine::Tween::RewindTarget(f);
        engine::Tween::KillTarget(f);
    }
    fingerMoveSq.Rewind();
    fingerMoveSq.Kill();
    fingerMoveSq = {};
    SetLightActive(false);
    if (BlockGroup* copy = sthOnFinger.get()) engine::Destroy(copy->gameObject());
    sthOnFinger = nullptr;
    // Otherwise a delay still running would turn the light back on after closing.
    StopRoutine(_curCor);
    _curCor = {};
}

}  // namespace game
