#pragma once
// Opens dialogs by type: the first Show clones the type's registered template under the dialog canvas
// and keeps it; later ones reactivate it. Popups are drawn by their own camera (layer 10) above the game.
//
// A scene names the popups it is likely to open with PrepareWhenIdle: a slice per idle frame (none shown,
// no finger down, frames being drawn) builds each one under a hidden holder, lays out its texts and readies
// its textures for the frame, so that its first Show only moves it onto the canvas and wakes it; then the
// room the dims' kept backdrop takes is made, and the room an opening popup's picture is drawn into.
#include <cstddef>
#include <deque>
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
        PopupBase* made = TakePrepared(key);
        if (!made) made = ResManager::Instance()->CreateEntity<T>(key, CanvasTransform());
        if (made) _dialogPool[key] = made;
        return static_cast<T*>(made);
    }

    template <class... Popups>
    void PrepareWhenIdle() {
        (_toPrepare.push_back(std::string(engine::TypeName<Popups>())), ...);
    }
    // Popups named to PrepareWhenIdle and not ready yet.
    std::size_t waitingPreparation() const { return _toPrepare.size(); }

    bool IsShowing() const;
    void CloseDialog(const std::string& dialogName);
    void HideAllDialog();
    // A world point seen by the popup camera, brought onto the plane of `rt`.
    bool WorldPointToWorldPointInRectangle(engine::Vec3 worldPoint, const engine::ui::RectTransform& rt,
                                           engine::Vec3& worldPointInRt) const;

protected:
    void OnAwake() override;
    void LateUpdate() override;

private:
    engine::Transform* CanvasTransform() const;
    // A prepared popup moved onto the canvas, where it wakes as a fresh one would; null when none.
    PopupBase* TakePrepared(const std::string& key);
    void PrepareSlice();

    engine::Ref<engine::GameObject> _preparedHolder;  // inactive, over the whole canvas
    std::map<std::string, engine::Ref<PopupBase>> _prepared;
    std::deque<std::string> _toPrepare;
    int _preparationStep = 0;  // of the first waiting: its template, its instance, then its layout
};

}  // namespace TamoFramework
