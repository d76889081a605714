/*
 * Builds the popup camera and canvas, then uses idle frames to make popups ready before they are
 * asked for. LateUpdate spends at most one slice per frame on the front of _toPrepare. A built
 * instance waits in _prepared under an inactive holder until TakePrepared hands it to Show, which
 * records it in _dialogPool. IsShowing, CloseDialog and HideAllDialog walk just that pool, so a
 * prepared popup does not count as showing. The slices rely on OnAwake having made the canvas and
 * the holder.
 */
#include "framework/popup/PopupManager.h"

#include <chrono>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScaledSnapshot.h"
#include "framework/adaptation/AdaptationCamera2D.h"

namespace TamoFramework {

namespace {
// Limits the work that accepts a deadline; a single template or instance build may overrun it.
constexpr auto kSliceBudget = std::chrono::microseconds(500);
}  // namespace

void PopupManager::OnAwake() {
    auto* camGo = engine::GameObject::Create("Camera", transform());
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->SetClearFlags(engine::CameraClearFlags::DepthOnly);
    cam->SetOrthographicSize(6.4f);
    cam->SetDepth(10);
    // By default the mask is 1 << 10 = 1024, so this camera draws the canvas's layer and no other.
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

    auto* holder = engine::GameObject::CreateWith<engine::ui::RectTransform>("Prepared", canvasGo->transform());
    // Made inactive before anything is put under it, so that instances built here do not wake
    // until TakePrepared moves them out.
    holder->SetActive(false);
    PopupBase::StretchOverParent(*holder->transform());
    _preparedHolder = holder;
}

PopupBase* PopupManager::TakePrepared(const std::string& key) {
    auto it = _prepared.find(key);
    if (it == _prepared.end()) return nullptr;
    PopupBase* popup = it->second.get();
    // The entry goes even when its popup has been destroyed; Show then gets null and creates a
    // fresh one.
    _prepared.erase(it);
    if (popup) popup->transform()->SetParent(CanvasTransform(), false);
    return popup;
}

void PopupManager::LateUpdate() {
    // A slice is small beside a frame's budget, but none is taken when a hitch would be felt or seen.
    engine::Renderer& renderer = engine::RenderSystem::renderer();
    if (IsShowing() || engine::Input::GetMouseButton(0) || !renderer.drawsPixels()) return;
    if (!_toPrepare.empty()) {
        PrepareSlice();
    } else if (renderer.PrepareBackdrop()) {  // what every dialog's dim will keep
        // The room of the next opening's picture, again after the last opening took it.
        engine::ui::ScaledSnapshot::MakeRoom(0, std::chrono::steady_clock::now() + kSliceBudget);
    }
}

void PopupManager::PrepareSlice() {
    const auto until = std::chrono::steady_clock::now() + kSliceBudget;
    const std::string key = _toPrepare.front();
    // Each way of finishing with the front key goes through here, so the next key starts at step
    // 0.
    auto next = [this] {
        _toPrepare.pop_front();
        _preparationStep = 0;
    };
    if (_dialogPool.count(key)) return next();  // shown meanwhile
    // A name queued twice finds its instance already built and goes straight to layout. Building
    // again would overwrite the map entry and leave the first instance stranded under the holder.
    if (auto ready = _prepared.find(key); ready != _prepared.end() && ready->second) _preparationStep = 2;
    // Each build is one slice: they cannot be cut.
    if (_preparationStep == 0) {
        // A key without a template is dropped, not retried.
        if (!ResManager::Instance()->FindTemplate(key)) return next();
        ++_preparationStep;
        return;
    }
    if (_preparationStep == 1) {
        engine::GameObject* made = ResManager::Instance()->CreateEntity(key, _preparedHolder->transform());
        PopupBase* popup = made ? made->GetComponent<PopupBase>() : nullptr;
        if (!popup) {
            if (made) engine::Destroy(made);  // a template of no popup
            return next();
        }
        PopupBase::StretchOverParent(*made->transform());
        _prepared[key] = popup;
        ++_preparationStep;
        return;
    }
    auto it = _prepared.find(key);
    // The instance may have been destroyed since the last slice; the key is then dropped and the
    // popup is built at its first Show.
    if (it == _prepared.end() || !it->second || !dialogCanvas) return next();
    // A false result leaves key and step unchanged, so the layout goes on in the next idle frame.
    if (dialogCanvas->Prepare(*it->second->gameObject(), engine::RenderSystem::renderer(), until)) next();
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
    // Matches the object's name, not the pool's key. A close listener may Show another popup
    // during this loop, since inserting into a std::map keeps its iterators valid.
    for (auto& [key, popup] : _dialogPool)
        if (popup && popup->gameObject()->activeInHierarchy() && popup->gameObject()->name() == dialogName)
            popup->Close();
}

void PopupManager::HideAllDialog() {
    // Bypasses PopupBase::Close, so no closing animation plays and the close listeners do not run.
    for (auto& [key, popup] : _dialogPool)
        if (popup) popup->gameObject()->SetActive(false);
}

// Projects the point to the screen with uiCamera, takes that screen position to the rectangle's
// local plane, then back to world space. The result is written only on success.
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
