/*
 * Runs a popup's open and close animation as a two-state machine. SetBool just stores the wish;
 * Update compares it with the current state and calls Enter, which notes the starting look and
 * starts a tween over progress 0 to 1. The tween drives Apply, which turns progress into scale and
 * alpha. All scales are relative to the one Awake records, so Awake must come before the first
 * Enter.
 */
#include "engine/render/Animator.h"

#include "engine/core/Easing.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
constexpr float kOpenFromScale = 0.8f;
constexpr float kCloseToScale = 0.85f;
}  // namespace

bool Animator::HasState(int layer, std::string_view name) const {
    return hasController_ && layer == 0 && (name == "Open" || name == "Close");
}

// Other names are ignored. Clearing and setting the flag between two updates causes no transition.
void Animator::SetBool(std::string_view name, bool value) {
    if (name == "IsOpen") isOpen_ = value;
}

bool Animator::GetBool(std::string_view name) const { return name == "IsOpen" && isOpen_; }

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!hasController_ || layer != 0) return {};
    return {stateOpen_ ? "Open" : "Close", progress_};
}

void Animator::Awake() {
    baseScale_ = transform()->localScale();
    // A fade target set beforehand is kept; otherwise the first one in component order is taken.
    if (!fade_) {
        for (auto& c : gameObject()->components()) {
            if (auto* target = dynamic_cast<ColorTarget*>(c.get())) {
                fade_ = target;
                break;
            }
        }
    }
}

// Drops a close asked for earlier, so a reused popup opens again from the start.
void Animator::OnEnable() {
    isOpen_ = true;
    if (hasController_) Enter(true, true);
}

void Animator::OnDisable() {
    // Stopped first, so that the tween can't write over the values restored below.
    tween_.Kill();
    // Leave the object as authored for whoever looks at it while hidden.
    transform()->SetLocalScale(baseScale_);
    if (fade_) {
        Color c = fade_->GetColor();
        c.a = 1;
        fade_->SetColor(c);
    }
}

void Animator::Update() {
    if (!hasController_) return;
    // Transitions are taken at the animator's update, when parameters are read.
    if (stateOpen_ && !isOpen_)
        Enter(false, false);
    else if (!stateOpen_ && isOpen_)
        Enter(true, false);
}

// A reversal avoids a jump: a close broken off at progress 0.5 has eased to 0.25, so the open
// starts at scale 0.9625 and alpha 0.75.
void Animator::Enter(bool open, bool fresh) {
    tween_.Kill();
    // A fresh open starts small and clear; a change of direction starts from where the object is.
    fromScale_ = fresh ? kOpenFromScale : transform()->localScale().x / (baseScale_.x != 0 ? baseScale_.x : 1);
    fromAlpha_ = fresh ? 0 : (fade_ ? fade_->GetColor().a : 1);
    stateOpen_ = open;
    progress_ = 0;
    // Shows the starting look at once, not a tick later. Apply reads the state and both starting
    // values, so they must be set before.
    Apply(0);
    // The tween itself is linear because Apply eases scale and alpha by different curves.
    tween_ = Tween::To([this] { return progress_; },
                       [this](float p) {
                           progress_ = p;
                           Apply(p);
                       },
                       1.f, open ? openDuration : closeDuration)
                 .SetEase(Ease::Linear)
                 .SetUpdate(true)
                 .SetLink(this);
}

void Animator::Apply(float progress) {
    float scale, alpha;
    if (stateOpen_) {
        scale = Mathf::Lerp(fromScale_, 1, Evaluate(Ease::OutBack, progress));
        alpha = Mathf::Lerp(fromAlpha_, 1, Evaluate(Ease::OutQuad, progress));
    } else {
        scale = Mathf::Lerp(fromScale_, kCloseToScale, Evaluate(Ease::InQuad, progress));
        alpha = Mathf::Lerp(fromAlpha_, 0, Evaluate(Ease::InQuad, progress));
    }
    transform()->SetLocalScale({baseScale_.x * scale, baseScale_.y * scale, baseScale_.z});
    if (fade_) {
        Color c = fade_->GetColor();
        c.a = alpha;
        fade_->SetColor(c);
    }
}

}  // namespace engine
