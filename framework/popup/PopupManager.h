#pragma once
// Opens dialogs by type: the first Show clones the type's registered template under the dialog canvas
// and keeps it; later ones reactivate it. Popups are drawn by their own camera (layer 10) above the game.
#include <map>
#include <string>

#include "engine/core/TypeName.h"
#include "framework/popup/PopupBase.h"
#include "framework/res/ResManager.h"
#include "framework/singletons/SceneSingleton.h"

namespace engine {
class Camera;
namespace ui {
class Canvas;
class RectTransform;
}  // namespace ui
}  // namespace engine

namespace TamoFramework {

class PopupManager : public SceneSingleton<PopupManager> {
public:
    static constexpr int kPopupLayer = 10;

    engine::Ref<engine::Camera> uiCamera;
    engine::Ref<engine::ui::Canvas> dialogCanvas;
    std::map<std::string, engine::Ref<PopupBase>> _dialogPool;
    int cullingLayer = 1 << kPopupLayer;

    template <class T>
    T* Show() {
        const std::string key(engine::TypeName<T>());
        if (auto it = _dialogPool.find(key); it != _dialogPool.end() && it->second) {
            it->second->gameObject()->SetActive(true);
            return static_cast<T*>(it->second.get());
        }
        T* made = ResManager::Instance()->CreateEntity<T>(key, CanvasTransform());
        if (made) _dialogPool[key] = made;
        return made;
    }

    bool IsShowing() const;
    void CloseDialog(const std::string& dialogName);
    void HideAllDialog();
    // A world point seen by the popup camera, brought onto the plane of `rt`.
    bool WorldPointToWorldPointInRectangle(engine::Vec3 worldPoint, const engine::ui::RectTransform& rt,
                                           engine::Vec3& worldPointInRt) const;

protected:
    void OnAwake() override;

private:
    engine::Transform* CanvasTransform() const;
};

}  // namespace TamoFramework
