#pragma once
// The tutorial's overlay: a finger that loops from a tray slot towards the board with a translucent copy
// of the group riding above it, and a light on the tray slot to pick from.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Tween.h"

namespace engine {
class ParticleEffect;
}

namespace game {

class BlockGroup;

class Course : public engine::Component {
public:
    // Where a copy waits while it is not riding on the finger.
    static constexpr engine::Vec3 kParked{1000, 0, 0};
    static constexpr float kCopyLift = 1.17f;

    engine::Ref<engine::Transform> finger;
    engine::Ref<engine::ParticleEffect> particle;
    engine::Ref<BlockGroup> sthOnFinger;
    engine::Tween fingerMoveSq;
    float _curTime = 0;
    engine::RoutineHandle _curCor;
    // The ends of the running finger loop (world), for the automation's state line.
    engine::Vec3 fingerFrom, fingerTo;

    // The finger loop: wait, glide from startPos to endPos over duration, wait, again until closed.
    void OnCourseForSingleFingerMove(engine::Vec3 startPos, engine::Vec3 endPos, float duration);
    void CloseCourse();
    void OnLight(engine::Vec3 pos);
    void SetLightActive(bool flag);
    bool FingerShown() const;

protected:
    // After the tweens, so the copy rides where the finger is drawn this frame.
    void LateUpdate() override;

private:
    engine::Routine DelayLight();
    void OnLoopStart();
    void OnLoopEnd();
};

// The "Course" entity: the overlay's finger and light.
void RegisterCourse();

}  // namespace game
