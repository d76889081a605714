#pragma once
// Toasts. PopTips hands the text to the host's toast; with no host nothing is shown. ShowInApp shows the
// in-app toast, for what the player must learn even with no host. The texts shown are kept for automation
// ("toasts" of a dump).
#include <string>
#include <vector>

#include "framework/popup/TipText.h"
#include "framework/singletons/SceneSingleton.h"

namespace engine::ui {
class Canvas;
}

namespace TamoFramework {

class GameTips : public SceneSingleton<GameTips> {
public:
    engine::Ref<engine::ui::Canvas> _canvas;
    engine::Ref<TipText> _tipText;

    void PopTips(const std::string& text);
    void ShowInApp(const std::string& text);
    // Builds the in-app toast (a top-most overlay canvas with a fading label); ShowInApp does on first use.
    void Create();

    // The toasts shown since the previous call.
    static std::vector<std::string> TakeShown();

    // Where toasts go; the platform layer installs the host's toast. None: nothing is shown.
    static inline std::function<void(const std::string&)> hostToast;
};

}  // namespace TamoFramework
