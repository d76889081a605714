/*
 * Simulates particles on the CPU and mirrors them onto pooled sprite objects. Update hands the
 * frame's time to Simulate, which ages and moves the live particles, drops the dead, and emits
 * what the cycle clock calls for through EmitDue and Emit. Sync then matches the sprites to the
 * particles, and CheckStopped runs the stop action. Sync must follow every change to particles_,
 * as the sprites are updated nowhere else. playing_ outlasts emitting_: it holds until the last
 * particle has died.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reset.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"

namespace engine {

namespace {
constexpr int kSpritePixels = 16;
constexpr float kRad2Deg = 180.f / Mathf::PI;

// The default particle look of a colour, baked once: effects come and go with every clear and tray.
SpritePtr BakedLook(Color color) {
    static std::vector<std::pair<Color, SpritePtr>> baked;
    static const ResetHook hook{[] { baked.clear(); }};
    for (const auto& [c, look] : baked)
        if (c == color) return look;
    baked.emplace_back(color, Sprite::FromTexture("particle", Texture::Create(RoundedRectImage(
                                                                  kSpritePixels, kSpritePixels, 4, color))));
    return baked.back().second;
}
}  // namespace

// The active effects at and under `go`, in hierarchy order; the objects drawing an effect's own
// particles hold no effects and are not searched.
void ParticleEffect::CollectFamily(GameObject* go, std::vector<ParticleEffect*>& out) {
    if (!go->activeInHierarchy()) return;
    // Marks where the finds from this object down begin in the shared list, so a child is compared
    // with their containers only and not with those of effects higher up.
    const std::size_t here = out.size();
    for (ParticleEffect* e : go->GetComponents<ParticleEffect>()) out.push_back(e);
    for (Transform* child : go->transform()->children()) {
        GameObject* c = child->gameObject();
        if (std::none_of(out.begin() + static_cast<std::ptrdiff_t>(here), out.end(),
                         [c](const ParticleEffect* e) { return e->container_ == c; }))
            CollectFamily(c, out);
    }
}

std::vector<ParticleEffect*> ParticleEffect::Family(bool withChildren) {
    if (!withChildren) return {this};
    std::vector<ParticleEffect*> family;
    CollectFamily(gameObject(), family);
    if (family.empty()) family.push_back(this);  // an inactive effect still answers for itself
    return family;
}

void ParticleEffect::Play(bool withChildren) {
    for (ParticleEffect* e : Family(withChildren)) {
        // Both flags are tested, so an effect that was stopped but still has live particles starts
        // a new cycle and keeps them.
        if (e->playing_ && e->emitting_) continue;  // playing already: as the engine's effects do
        e->playing_ = e->emitting_ = true;
        // A delay of 0.2 starts the clock at -0.2, and EmitDue emits nothing until it reaches 0.
        e->time_ = -e->main.startDelay;
        e->rateCarry_ = 0;
        e->burstDone_ = false;
        // Without a delay the burst goes out now instead of on the next Update; the empty interval
        // adds no rate particles.
        e->EmitDue(e->time_, e->time_);
        e->Sync();
    }
}

void ParticleEffect::Stop(bool withChildren, bool clear) {
    for (ParticleEffect* e : Family(withChildren)) {
        e->emitting_ = false;
        if (clear) e->particles_.clear();
        e->Sync();
        // With no particles left the stop action runs before Stop returns; otherwise a later
        // Simulate runs it.
        e->CheckStopped();
    }
}

// Emission goes on, and an effect this leaves finished runs its stop action in the next Simulate,
// not here.
void ParticleEffect::Clear(bool withChildren) {
    for (ParticleEffect* e : Family(withChildren)) {
        e->particles_.clear();
        e->Sync();
    }
}

void ParticleEffect::Start() {
    if (playOnAwake) Play(false);
}

void ParticleEffect::Update() { Simulate(Time::deltaTime()); }

void ParticleEffect::OnDisable() {
    particles_.clear();
    // Clearing playing_ without CheckStopped means disabling an effect skips its stop action, and
    // Simulate does nothing until Play is called again.
    playing_ = emitting_ = false;
    Sync();
}

void ParticleEffect::Emit(int count, float cycleFraction) {
    const ParticleMainModule& m = main;
    // At the cap the remaining particles are dropped, not postponed: EmitDue has already taken
    // them off its carry.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < m.maxParticles; ++i) {
        Particle p;
        float dirDeg = shape.directionDeg + Random::Range(-shape.spreadDeg / 2, shape.spreadDeg / 2);
        switch (shape.shape) {
            case ParticleShape::Point: break;
            case ParticleShape::Circle: {
                const float a = Random::Range(0.f, 2 * Mathf::PI);
                // The square root spreads points evenly over the disc: a quarter of them fall
                // within half the radius, where a plain random radius would put half.
                const float r = shape.radius * std::sqrt(Random::value());
                p.position = {std::cos(a) * r, std::sin(a) * r};
                break;
            }
            case ParticleShape::Line: {
                // k runs from 0 to 1, so a length of 8 gives x from -4 to 4. The burst passes a
                // fraction of 0, which puts a swept line's burst at its negative end.
                const float k = shape.sweep ? cycleFraction : Random::value();
                p.position = {(k - 0.5f) * shape.length, 0};
                if (Random::value() < 0.5f) dirDeg += 180;  // both sides of the line
                break;
            }
        }
        const float speed = Random::Range(m.startSpeedMin, m.startSpeedMax);
        p.velocity = {std::cos(dirDeg * Mathf::Deg2Rad) * speed, std::sin(dirDeg * Mathf::Deg2Rad) * speed};
        // The floor keeps Sync from dividing by a lifetime of 0.
        p.lifetime = std::max(0.01f, Random::Range(m.startLifetimeMin, m.startLifetimeMax));
        p.size = Random::Range(m.startSizeMin, m.startSizeMax);
        p.rotation = m.startRotation + Random::Range(-m.startRotationRandom, m.startRotationRandom);
        particles_.push_back(p);
    }
}

// Emission between cycle times `previous` and `now` (now may have wrapped for loops before this call).
void ParticleEffect::EmitDue(float previous, float now) {
    if (!emitting_ || now < 0) return;
    const float duration = std::max(main.duration, 1e-4f);
    if (!burstDone_) {
        burstDone_ = true;
        Emit(emission.burst, 0);
    }
    if (emission.rateOverTime > 0) {
        // Cuts off the delay: an interval from -0.1 to 0.1 emits for 0.1 seconds only.
        const float from = std::max(previous, 0.f);
        // The fraction is carried between calls. At 20 a second and 0.016 seconds a frame, 0.32 is
        // added each time, so the fourth frame emits one particle and keeps 0.28.
        rateCarry_ += (std::min(now, duration) - from) * emission.rateOverTime;
        const int n = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            // Spreads the particles of one long frame over its interval, so that a sweep leaves no
            // clump at the end.
            const float at = n > 1 ? from + (std::min(now, duration) - from) * (i + 1) / n : std::min(now, duration);
            Emit(1, Mathf::Clamp01(at / duration));
        }
    }
}

void ParticleEffect::Simulate(float seconds) {
    if (!playing_) return;
    seconds = std::max(0.f, seconds);
    // Runs before emission, so new particles are first drawn where they were emitted.
    for (auto& p : particles_) {
        p.age += seconds;
        p.velocity.y -= main.gravity * seconds;
        p.position += p.velocity * seconds;
        p.rotation += main.angularVelocity * seconds;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        // The floor also ends the loop below: with a duration of 0, subtracting it would never
        // bring time_ down.
        const float duration = std::max(main.duration, 1e-4f);
        float previous = time_;
        time_ += seconds;
        // One pass per cycle touched. With a looping duration of 0.5, a step from 0.4 to 1.6 emits
        // up to 0.5, then two whole cycles, then the first 0.1 of the next, with a burst at each
        // new start.
        while (emitting_) {
            EmitDue(previous, time_);
            if (time_ < duration) break;
            if (!main.loop) {
                emitting_ = false;
                break;
            }
            time_ -= duration;  // next cycle
            previous = 0;
            burstDone_ = false;
        }
    }
    Sync();
    // Comes last because the stop action may deactivate or destroy this object.
    CheckStopped();
}

void ParticleEffect::CheckStopped() {
    if (!playing_ || emitting_ || !particles_.empty()) return;
    // Cleared before the action, so a `stopped` handler can call Play again, and calling Stop
    // there does not raise it twice.
    playing_ = false;
    switch (stopAction) {
        case ParticleStopAction::None: break;
        case ParticleStopAction::Callback: stopped(); break;
        case ParticleStopAction::Disable: gameObject()->SetActive(false); break;
        case ParticleStopAction::Destroy: Destroy(gameObject()); break;
    }
}

// Puts one pooled sprite object on every live particle.
void ParticleEffect::Sync() {
    // An effect that has never emitted creates no objects.
    if (particles_.empty() && pool_.empty()) return;
    if (!container_) {
        container_ = GameObject::Create("particles", transform());
        container_->SetLayer(gameObject()->layer());
    }
    const SpritePtr look = sprite ? sprite : BakedLook(main.startColor);
    // Scales are relative to the look's width: a size of 0.3 on a look 0.15 wide gives 2. Height
    // takes the same factor, so the sprite keeps its proportions.
    const float lookSize = std::max(look->size().x, 1e-4f);
    while (pool_.size() < particles_.size()) {
        GameObject* go = GameObject::Create("particle", container_->transform());
        go->SetLayer(gameObject()->layer());
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->SetSortingOrder(sortingOrder);
        pool_.push_back({go, sr});
    }
    // Everything is set afresh because erasing dead particles shifts the rest, so sprite i may now
    // stand for another particle. Surplus sprites are hidden and kept for reuse.
    for (std::size_t i = 0; i < pool_.size(); ++i) {
        auto [go, sr] = pool_[i];
        if (i >= particles_.size()) {
            if (go->activeSelf()) go->SetActive(false);
            continue;
        }
        const Particle& p = particles_[i];
        const float life = Mathf::Clamp01(p.age / p.lifetime);
        const float size = p.size * Mathf::Lerp(1, main.endSize, life);
        if (!go->activeSelf()) go->SetActive(true);
        Transform* t = go->transform();
        t->SetLocalPosition({p.position.x, p.position.y, 0});
        t->SetLocalRotationZ(p.rotation * kRad2Deg);
        t->SetLocalScale({size / lookSize, size / lookSize, 1});
        sr->SetSprite(look);
        sr->SetSortingOrder(sortingOrder);
        // The tint stays white: the baked look already holds the start colour, and a custom sprite
        // keeps its own colours.
        sr->SetColor(Color(1, 1, 1, main.fadeOut ? 1 - life : 1));
    }
}

}  // namespace engine
