/*
 * Plays the red-packet reward as a chain of timed routines and passes score pop-ups on to the HUD.
 * ShowRedPackEffect puts the target name and the amount in members, then starts two routines side
 * by side: one counts the envelope's label up, the other waits for the envelope's animation,
 * destroys it and launches the packets. The packet flight reads those members later, so they are
 * set before either routine starts.
 */
#include "screens/UIPublicManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/render/AnimPlayer.h"
#include "framework/res/ResManager.h"
#include "game/GameExtension.h"
#include "platform/PlatformDataHelper.h"
#include "screens/GameUIManager.h"
#include "screens/MoneyText.h"
#include "rewards/SgHint.h"

namespace game {

namespace {
constexpr float kStepSeconds = 0.05f;
}

void UIPublicManager::ShowScore(int score, int color, engine::Vec3 position) {
    if (GameUIManager* hud = GameUIManager::inst.get()) hud->ShowCrushScore(score, position, color);
}

void UIPublicManager::ShowRedPackEffect(engine::Transform* parent, int cashCnt, const std::string& target) {
    if (!PlatformDataHelper::IsRedVersion()) return;
    GameExtension::PlaySound(SoundType::getRed);
    _targetTrans = target;
    cashCount = cashCnt;
    engine::GameObject* envelope = TamoFramework::ResManager::Instance()->CreateEntity("RedEnvelope", parent);
    if (!envelope) return;
    envelope->transform()->SetLocalPosition({0, 0, 0});
    envelope->transform()->SetLocalScale({1, 1, 1});
    envelope->SetActive(true);
    if (auto* anim = envelope->GetComponent<engine::AnimPlayer>()) anim->SetAnimation(0, "animation", false);
    StartRoutine(CloseSg(envelope));
    // The amount label is looked for on the first child alone; without it the envelope still plays
    // and the packets still fly.
    if (envelope->transform()->childCount() > 0)
        if (auto* label = envelope->transform()->GetChild(0)->gameObject()->GetComponent<engine::ui::Text>())
            StartRoutine(FloatAdd(label, 0, static_cast<float>(cashCnt) / 1000, 0.6f));
}

engine::Routine UIPublicManager::FloatAdd(engine::Ref<engine::ui::Text> label, float start, float target,
                                          float maxDuration) {
    const double span = static_cast<double>(target) - start;
    const double steps = maxDuration / kStepSeconds;
    // A step is never finer than 0.001 yuan. From 0 to 0.3 in 0.6 s gives 12 steps of 0.025; from
    // 0 to 0.005 it takes 5 steps of 0.001 and ends early, after 0.25 s.
    const double step = span * 1000 > steps ? span / steps : 0.001;
    // Counted by step index so that rounding never adds a step that only repeats the target.
    const int count = span > 0 ? static_cast<int>(std::ceil(span / step - 1e-6)) : 0;
    // The label is tested again after each wait, since it may be destroyed while the count runs.
    for (int k = 1; k <= count && label; ++k) {
        label->SetText(YuanText(std::min(start + k * step, static_cast<double>(target))));
        co_await engine::Seconds(kStepSeconds);
    }
}

engine::Routine UIPublicManager::CloseSg(engine::Ref<engine::GameObject> envelope) {
    auto* anim = envelope ? envelope->GetComponent<engine::AnimPlayer>() : nullptr;
    engine::Ref<engine::AnimPlayer> player = anim;
    // A missing player or an empty track counts as finished; otherwise the wait would not end and
    // the envelope would stay.
    auto done = [player] {
        const engine::TrackEntry* e = player ? player->GetCurrent(0) : nullptr;
        return !player || !e || e->complete;
    };
    co_await engine::Until(done);
    if (envelope) engine::Destroy(envelope.get());
    // On the HUD, so the packets still fly when the popup that asked for them closes.
    if (GameUIManager* hud = GameUIManager::inst.get()) hud->StartRoutine(FlyToCash());
}

engine::Routine UIPublicManager::FlyToCash() {
    GameExtension::PlaySound(SoundType::redFly);
    // Copied because a later reward can overwrite the member while these packets are still
    // leaving.
    const std::string target = _targetTrans;
    for (int i = 0; i < kFlyingPacks; ++i) {
        engine::GameObject* pack =
            TamoFramework::ResManager::Instance()->CreateEntity("RedPack", transform()->parent());
        if (pack) {
            engine::Transform* tr = pack->transform();
            tr->SetLocalPosition({0, 0, 0});
            engine::Tween::Scale(tr, 0.5f, 0.5f);
            engine::GameObject* to = engine::GameObject::Find(target);
            // Without a target the packet shrinks where it is; the tween still runs, because its
            // completion is what destroys the packet.
            engine::Tween::Move(tr, to ? to->transform()->position() : tr->position(), 0.5f)
                .OnComplete([ref = engine::Ref<engine::GameObject>(pack)] {
                    if (ref) engine::Destroy(ref.get());
                });
        }
        co_await engine::Seconds(kStepSeconds);
    }
    if (target == "imgRedPacket")
        if (SgHint* hint = SgHint::Instance()) hint->ShowAddCash(cashCount);
}

}  // namespace game
