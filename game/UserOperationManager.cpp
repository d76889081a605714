/*
 * Plays a short ripple where the pointer goes down. Update makes one animation object on the popup
 * canvas, keeps it, and moves and restarts it at each later press. RegisterTouchFeedback supplies
 * the template, so it has to run before the first press can show anything.
 */
#include "game/UserOperationManager.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/AnimPlayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/popup/PopupManager.h"
#include "framework/res/ResManager.h"

namespace game {

// Keeps the component, and the ripple reference it holds, across scene changes.
void UserOperationManager::Awake() { engine::DontDestroyOnLoad(gameObject()); }

void UserOperationManager::Update() {
    if (!engine::Input::GetMouseButtonDown(0)) return;
    auto* popups = TamoFramework::PopupManager::Instance();
    // Without a dialog canvas there is nowhere to draw, so the press passes without a ripple.
    if (!popups || !popups->dialogCanvas) return;
    auto* canvasRect = popups->dialogCanvas->rectTransform();
    if (!_touchAnim) {
        auto* made = TamoFramework::ResManager::Instance()->CreateEntity<engine::AnimPlayer>(kTouchTemplate,
                                                                                            canvasRect);
        // The reference stays empty on failure, so the next press tries again.
        if (!made) return;
        made->transform()->SetLocalPosition({0, 0, 0});
        made->transform()->SetLocalScale({1, 1, 1});
        _touchAnim = made;
    }
    engine::Transform* t = _touchAnim->transform();
    // Popups opened since the last press may lie above the ripple, so it moves to the front each
    // time.
    t->SetAsLastSibling();
    _touchAnim->gameObject()->SetActive(true);
    engine::Vec2 local;
    // The pointer is in screen coordinates and the ripple in the canvas's own. If the conversion
    // fails, the ripple plays at its previous place.
    if (canvasRect &&
        engine::ui::RectTransform::ScreenPointToLocalPointInRectangle(*canvasRect, engine::Input::mousePosition(), local))
        t->SetLocalPosition({local.x, local.y, 0});
    // Clearing the track lets a second press within the 0.4 seconds start the ripple from its
    // beginning.
    _touchAnim->ClearTrack(0);
    _touchAnim->SetAnimation(0, "animation", false);
}

void RegisterTouchFeedback() {
    TamoFramework::ResManager::Instance()->RegisterUiTemplate(UserOperationManager::kTouchTemplate,
                                                            [](engine::GameObject& root) {
        static_cast<engine::ui::RectTransform*>(root.transform())->SetSizeDelta({96, 96});
        auto* image = root.AddComponent<engine::ui::Image>();
        // The ripple lies in front of the interface, so it must let presses through to what is
        // under it.
        image->raycastTarget = false;
        auto* anim = root.AddComponent<engine::AnimPlayer>();
        anim->AddAnimation(engine::Animation::Ripple("animation", 0.4f, engine::Color::white().WithAlpha(0.8f)));
        // Passes each animation frame to the image. The captured reference is checked because the
        // image may be gone by then.
        anim->SetFrameSink([ref = engine::Ref(image)](const engine::SpritePtr& frame) {
            if (ref) ref->SetSprite(frame);
        });
    });
}

}  // namespace game
