#include "framework/popup/PopupManager.h"

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "framework/adaptation/AdaptationCamera2D.h"

namespace TamoFramework {

void PopupManager::OnAwake() {
    auto* camGo = engine::GameObject::Create("Camera", transform());
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->SetClearFlags(engine::CameraClearFlags::DepthOnly);
    cam->SetOrthographicSize(6.4f);
    cam->SetDepth(10);
    cam->SetCullingMask(static_cast<std::uint32_t>(cullingLayer));
    camGo->AddComponent<AdaptationCamera2D>();
    uiCamera = cam;

    auto* canvasGo = engine::GameObject::CreateWith<engine::ui::RectTransform>("Canvas", transform());
    canvasGo->SetLayer(kPopupLayer);
    auto* canvas = canvasGo->AddComponent<engine::ui::Canvas>();
    canvas->SetRenderMode(engine::ui::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    canvas->SetPlaneDistance(5);
    canvas->SetSortingOrder(6);
    auto* scaler = canvasGo->AddComponent<engine::ui::CanvasScaler>();
    scaler->SetUiScaleMode(engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({720, 1280});
    scaler->SetScreenMatchMode(engine::ui::CanvasScaler::ScreenMatchMode::Expand);
    dialogCanvas = canvas;
}

engine::Transform* PopupManager::CanvasTransform() const {
    return dialogCanvas ? dialogCanvas->transform() : transform();
}

bool PopupManager::IsShowing() const {
    for (auto& [key, popup] : _dialogPool)
        if (popup && popup->gameObject()->activeInHierarchy()) return true;
    return false;
}

void PopupManager::CloseDialog(const std::string& dialogName) {
    for (auto& [key, popup] : _dialogPool)
        if (popup && popup->gameObject()->activeInHierarchy() && popup->gameObject()->name() == dialogName)
            popup->Close();
}

void PopupManager::HideAllDialog() {
    for (auto& [key, popup] : _dialogPool)
        if (popup) popup->gameObject()->SetActive(false);
}

bool PopupManager::WorldPointToWorldPointInRectangle(engine::Vec3 worldPoint, const engine::ui::RectTransform& rt,
                                                     engine::Vec3& worldPointInRt) const {
    if (!uiCamera) return false;
    engine::Vec3 screen = uiCamera->WorldToScreenPoint(worldPoint);
    engine::Vec2 local;
    if (!engine::ui::RectTransform::ScreenPointToLocalPointInRectangle(rt, {screen.x, screen.y}, local)) return false;
    worldPointInRt = rt.TransformPoint({local.x, local.y, 0});
    return true;
}

}  // namespace TamoFramework
