/*
 * Drives a popup from activation to closing. Enabling raises it among its siblings, starts a
 * routine that waits for the Open state to finish, and announces it through onDialogShow. Close
 * clears the animator's IsOpen flag and leaves deactivation to a second routine; with no animator
 * it deactivates at once.
 */
#include "framework/popup/PopupBase.h"

#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/ui/RectTransform.h"

namespace TamoFramework {

namespace {
bool HasState(const engine::Animator* a, const char* state) {
    return a && a->hasController() && a->HasState(0, state);
}
bool StatePlayed(const engine::Animator* a, const char* state) {
    auto info = a->GetCurrentAnimatorStateInfo(0);
    return info.IsName(state) && info.normalizedTime >= 1;
}
}  // namespace

void PopupBase::Awake() {
    animator = GetComponent<engine::Animator>();
    AwakeProc();
}

void PopupBase::OnEnable() {
    transform()->SetAsLastSibling();
    StartRoutine(CheckOpenAnim());
    onDialogShow(this);
    OnEnableProc();
}

void PopupBase::StretchOverParent(engine::Transform& root) {
    if (auto* rt = dynamic_cast<engine::ui::RectTransform*>(&root)) {
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetLocalPosition({0, 0, 0});
        rt->SetLocalScale({1, 1, 1});
        rt->SetSizeDelta({0, 0});
        rt->SetAnchoredPosition({0, 0});
    }
}

void PopupBase::Start() {
    StretchOverParent(*transform());
    StartProc();
}

void PopupBase::OnDisable() { OnDisableProc(); }

engine::Routine PopupBase::CheckOpenAnim() {
    engine::Animator* a = animator.get();
    // With no Open state the wait below would not end, so the hook is called without waiting.
    if (!HasState(a, "Open")) {
        OnPopAnimEnd();
        co_await engine::NextFrame();
        co_return;
    }
    while (!(animator && StatePlayed(animator.get(), "Open"))) co_await engine::NextFrame();
    OnPopAnimEnd();
    co_await engine::NextFrame();
}

void PopupBase::Close() {
    engine::Animator* a = animator.get();
    if (a && !a->GetBool("IsOpen")) return;  // a close is under way, or the popup is not open
    if (a) {
        a->SetBool("IsOpen", false);
        // After a quick reopen the earlier routine may still be waiting; left running beside the
        // new one, both could reach OnClose and the listener would run twice.
        StopRoutine(_closing);
        _closing = StartRoutine(CloseRoutine());
        return;
    }
    gameObject()->SetActive(false);
    OnClose();
}

engine::Routine PopupBase::CloseRoutine() {
    bool wantToClose = true;
    if (HasState(animator.get(), "Close")) {
        // The flag is sampled on each pass, so its last value before the Close state ends decides.
        // With no Close state the popup is hidden without waiting.
        while (animator && !StatePlayed(animator.get(), "Close")) {
            wantToClose = !animator->GetBool("IsOpen");  // reopened meanwhile: the close is cancelled
            co_await engine::NextFrame();
        }
    }
    if (wantToClose) {
        // Hidden before OnClose, so the listener finds this popup no longer showing.
        gameObject()->SetActive(false);
        OnClose();
    }
}

void PopupBase::OnClose() {
    if (closeListener) closeListener();
}

}  // namespace TamoFramework
