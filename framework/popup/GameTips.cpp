/*
 * Shows short messages by two routes and logs each one. PopTips forwards to the installed host
 * callback, while ShowInApp builds a canvas and label on first use and restarts their TipText.
 * Both append to one list that TakeShown drains and that an engine reset empties, along with
 * dropping the host callback.
 */
#include "framework/popup/GameTips.h"

#include "engine/core/Reset.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiKit.h"

namespace TamoFramework {

namespace {
std::vector<std::string>& Shown() {
    static std::vector<std::string> shown = [] {
        // The hook's body calls Shown(), so it may run only after this initialiser has returned;
        // entering it again before that is undefined behaviour.
        static const engine::ResetHook hook{[] {
            Shown().clear();
            GameTips::hostToast = nullptr;
        }};
        return std::vector<std::string>{};
    }();
    return shown;
}
}  // namespace

void GameTips::PopTips(const std::string& text) {
    // Returns before logging, so TakeShown does not report a toast that had no host to show it.
    if (!hostToast) return;
    Shown().push_back(text);
    hostToast(text);
}

void GameTips::ShowInApp(const std::string& text) {
    Shown().push_back(text);
    if (!_tipText) Create();
    _tipText->Show(text);
}

std::vector<std::string> GameTips::TakeShown() {
    std::vector<std::string> out;
    // The swap hands the strings over without copying them and leaves the log empty for the next
    // call.
    out.swap(Shown());
    return out;
}

void GameTips::Create() {
    using namespace engine::ui;
    auto* canvas = kit::OverlayCanvas("TipCanvas", transform(), 32766);
    auto* canvasGo = canvas->gameObject();
    canvasGo->GetComponent<CanvasScaler>()->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    _canvas = canvas;

    auto* tipsGo = engine::GameObject::CreateWith<RectTransform>("Tips", canvasGo->transform());
    auto* image = tipsGo->AddComponent<Image>();
    image->SetSprite(engine::Sprites::Get("panel"));
    image->SetColor(engine::Color(0, 0, 0, 0.7f));
    static_cast<RectTransform*>(tipsGo->transform())->SetSizeDelta({520, 96});
    auto* group = tipsGo->AddComponent<CanvasGroup>();
    auto* labelGo = engine::GameObject::CreateWith<RectTransform>("Label", tipsGo->transform());
    auto* label = labelGo->AddComponent<Text>();
    label->SetFontSize(45);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    label->SetVerticalOverflow(VerticalWrapMode::Overflow);
    label->SetColor(engine::Color::white());
    auto* tip = tipsGo->AddComponent<TipText>();
    // TipText::Show needs the group to animate: without it the text is set but no fade runs.
    tip->tipText = label;
    tip->group = group;
    _tipText = tip;
    tipsGo->SetActive(false);
}

}  // namespace TamoFramework
