/*
 * Both components subscribe in Awake to the end signal of an effect on their own object and put
 * that object away when it comes, so whoever shows the effect only has to activate and play it.
 */
#include "screens/CloseAnimation.h"

#include "engine/render/AnimPlayer.h"
#include "engine/render/ParticleEffect.h"
#include "framework/res/PoolManager.h"

namespace game {

void CloseAnimation::Awake() {
    // The track entry is ignored: whichever animation completes closes the object.
    if (auto* anim = gameObject()->GetComponent<engine::AnimPlayer>())
        anim->Complete.Add([this](const engine::TrackEntry&) { Close(); }, this);
}

void CloseAnimation::Close() {
    switch (closeType) {
    case CloseType::Hide: gameObject()->SetActive(false); break;
    case CloseType::Destroy: engine::Destroy(gameObject()); break;
    case CloseType::Recycle: TamoFramework::PoolMgrExternal::Recycle(gameObject()); break;
    }
}

void CloseParticle::Awake() {
    auto* effect = gameObject()->GetComponent<engine::ParticleEffect>();
    if (!effect) return;
    // Replaces whatever stop action the effect was built with.
    effect->stopAction = engine::ParticleStopAction::Callback;
    effect->stopped.Add([this] { gameObject()->SetActive(false); }, this);
}

}  // namespace game
