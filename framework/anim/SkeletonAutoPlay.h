#pragma once
// Plays an object's named animation each time the object becomes active (one frame later), and switches
// it by name. SkeletonAnimationAutoPlay drives an animation drawn in the world (its SpriteRenderer);
// SkeletonGraphicAutoPlay one drawn as an interface element (its Image).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class AnimPlayer;
}

namespace TamoFramework {

class SkeletonAutoPlay : public engine::Component {
public:
    bool playStart = true;
    engine::Event<> onCompleteEvent;

    void SetAnimation(const std::string& animName);
    const std::string& animationName() const { return _animationName; }

protected:
    void Awake() override;
    void OnEnable() override;
    engine::Ref<engine::AnimPlayer> _animation;

private:
    engine::Routine PlayNextFrame();
    std::string _animationName;
    bool _loop = false;
};

class SkeletonAnimationAutoPlay : public SkeletonAutoPlay {};

class SkeletonGraphicAutoPlay : public SkeletonAutoPlay {
protected:
    void Awake() override;  // frames go to the Image on the object
};

}  // namespace TamoFramework
