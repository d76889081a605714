/*
 * Takes the animation name and loop flag from the player in Awake, then starts that animation on
 * track 0 one frame after each enable. SetAnimation replaces the remembered name as well, so a
 * later enable plays the newest choice. The graphic variant first routes frames and colour to the
 * Image, then runs the common setup.
 */
#include "framework/anim/SkeletonAutoPlay.h"

#include "engine/render/AnimPlayer.h"
#include "engine/ui/Image.h"

namespace TamoFramework {

void SkeletonAutoPlay::Awake() {
    _animation = GetComponent<engine::AnimPlayer>();
    if (!_animation) return;
    _animationName = _animation->startingAnimation;
    _loop = _animation->startingLoop;
    _animation->Complete.Add([this](const engine::TrackEntry&) { onCompleteEvent(); }, this);
}

void SkeletonAutoPlay::OnEnable() { StartRoutine(PlayNextFrame()); }

engine::Routine SkeletonAutoPlay::PlayNextFrame() {
    co_await engine::NextFrame();
    if (playStart && _animation) {
        _animation->ClearTrack(0);
        _animation->SetAnimation(0, _animationName, _loop);
    }
}

void SkeletonAutoPlay::SetAnimation(const std::string& animName) {
    // Asking for the name already remembered does not restart it, even if the animation has
    // finished.
    if (!_animation || animName == _animationName) return;
    _animationName = animName;
    _animation->ClearTrack(0);
    _animation->SetAnimation(0, animName, _loop);
}

void SkeletonGraphicAutoPlay::Awake() {
    if (auto* player = GetComponent<engine::AnimPlayer>()) {
        if (auto* image = GetComponent<engine::ui::Image>()) {
            player->SetFrameSink([ref = engine::Ref(image)](const engine::SpritePtr& frame) {
                if (ref) ref->SetSprite(frame);
            });
            player->SetColorTarget(image);
        }
    }
    SkeletonAutoPlay::Awake();
}

}  // namespace TamoFramework
