#pragma once
// Base of every dialog. Each showing moves it on top of the other popups and checks for the end of its
// opening animation (OnPopAnimEnd); Close plays the closing animation, then deactivates it and calls
// OnClose, which runs the close listener. Without an animator a popup opens and closes at once.
//
// Hooks, when they run: AwakeProc (first wake), OnEnableProc (each showing), StartProc (before the first
// frame, after the popup is stretched over its parent), OnPopAnimEnd (opening played), OnDisableProc
// (each hiding), OnClose (after a Close; overrides call the base to keep the listener working).
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Animator;
class Transform;
}

namespace TamoFramework {

class PopupBase : public engine::Component {
public:
    static inline engine::Event<PopupBase*> onDialogShow;

    std::function<void()> closeListener;
    engine::Ref<engine::Animator> animator;

    // Anchors a popup's root over the whole of its parent, as every popup lies once started.
    static void StretchOverParent(engine::Transform& root);

    void SetCloseListener(std::function<void()> listener) { closeListener = std::move(listener); }
    // For close buttons.
    void ClickClose() { Close(); }
    virtual void Close();

protected:
    virtual void AwakeProc() {}
    virtual void StartProc() {}
    virtual void OnEnableProc() {}
    virtual void OnDisableProc() {}
    virtual void OnPopAnimEnd() {}
    virtual void OnClose();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    engine::Routine CheckOpenAnim();
    engine::Routine CloseRoutine();
    engine::RoutineHandle _closing;  // one close at a time: a reopen and a second close replace it
};

}  // namespace TamoFramework
