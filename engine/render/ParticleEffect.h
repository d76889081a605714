#pragma once
// A particle effect drawn as small sprites: bursts at the start of each cycle and a steady rate, emitted
// from a point, a circle or a line (optionally swept along it over the cycle), simulated in the
// effect's local space. Every random choice comes from engine::Random, so a fixed seed replays it.
//
// Play and Stop act on the effect and, by default, on the effects of its children (a "rect" child, say).
// The effect has stopped once it no longer emits and its last particle has died; then its stop action
// runs: Callback raises `stopped`, Disable deactivates the object, Destroy destroys it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

class GameObject;
class SpriteRenderer;

enum class ParticleStopAction { None, Disable, Destroy, Callback };
enum class ParticleShape { Point, Circle, Line };

struct ParticleMainModule {
    float duration = 0.5f;  // one emission cycle
    bool loop = false;
    float startDelay = 0;
    float startLifetimeMin = 0.4f, startLifetimeMax = 0.7f;
    float startSpeedMin = 2, startSpeedMax = 4;  // world units a second
    float startSizeMin = 0.1f, startSizeMax = 0.18f;
    float startRotation = 0;        // radians, given to every particle
    float startRotationRandom = 0;  // plus up to this much either way
    float angularVelocity = 0;      // radians a second
    Color startColor = Color::white();
    float gravity = 0;         // world units a second squared, towards local -y
    float endSize = 0.3f;      // size multiplier at the end of a particle's life
    bool fadeOut = true;       // alpha falls to 0 over a particle's life
    int maxParticles = 256;
};

struct ParticleEmissionModule {
    int burst = 20;            // at the start of each cycle
    float rateOverTime = 0;    // particles a second over the cycle
};

struct ParticleShapeModule {
    ParticleShape shape = ParticleShape::Point;
    float radius = 0.2f;       // Circle
    float length = 8;          // Line, along local x, centred
    bool sweep = false;        // Line: the emitting point runs from one end to the other over the cycle
    float directionDeg = 90;   // local direction of travel (90: up); Line particles go up or down
    float spreadDeg = 360;     // full width of the cone of directions
};

class ParticleEffect : public Component {
public:
    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    SpritePtr sprite;  // null: a small rounded square in the start colour
    int sortingOrder = 20;
    ParticleStopAction stopAction = ParticleStopAction::None;
    bool playOnAwake = false;

    Event<> stopped;

    void Play(bool withChildren = true);
    // Ends emission; with `clear` the particles go at once too.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Advances the effect (its children are driven by their own Update).
    void Simulate(float seconds);

    struct Particle {
        Vec2 position, velocity;  // local space
        float age = 0, lifetime = 1, size = 0.1f, rotation = 0;  // rotation in radians
    };
    const std::vector<Particle>& particles() const { return particles_; }

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Emit(int count, float cycleFraction);
    void EmitDue(float previous, float now);
    void CheckStopped();
    void Sync();
    std::vector<ParticleEffect*> Family(bool withChildren);
    static void CollectFamily(GameObject* go, std::vector<ParticleEffect*>& out);

    std::vector<Particle> particles_;
    struct Pooled {
        GameObject* object;
        SpriteRenderer* renderer;
    };
    std::vector<Pooled> pool_;  // children drawing the particles, reused
    GameObject* container_ = nullptr;
    bool playing_ = false, emitting_ = false;
    float time_ = 0;  // in the cycle; negative during the start delay
    float rateCarry_ = 0;
    bool burstDone_ = false;
};

}  // namespace engine
