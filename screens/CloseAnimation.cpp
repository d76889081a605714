#include "screens/CloseAnimation.h"

#include "engine/render/AnimPlayer.h"
#include "engine/render/ParticleEffect.h"
#include "framework/res/PoolManager.h"

namespace game {

namespace {
template <class F>
void OnParticleStop(engine::Component* self, F act) {
    auto* effect = self->gameObject()->GetComponent<engine::ParticleEffect>();
    if (!effect) return;
    effect->stopAction = engine::ParticleStopAction::Callback;
    effect->stopped.Add([go = self->gameObject(), act] { act(go); }, self);
}
}  // namespace

void CloseAnimation::Awake() {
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
    OnParticleStop(this, [](engine::GameObject* go) { go->SetActive(false); });
}

void DestroyParticle::Awake() {
    OnParticleStop(this, [](engine::GameObject* go) { engine::Destroy(go); });
}

}  // namespace game
