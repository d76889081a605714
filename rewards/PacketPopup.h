#pragma once
// What the packet popups share: the red panel they are drawn on, their buttons, the yuan label text, the
// grant's effect, the forced video and the way back to the game.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

// "0.###元" in Chinese.
std::string YuanLabel(float yuan);

// The packets flying from the popup to the HUD's cash, and the HUD showing the balance now stored (the
// service's).
void ShowGrant(const engine::Component& popup, float reward);

// Once `count` has reached the service's `threshold`: starts it again and plays a video that grants
// nothing.
void ForceVideoWhenDue(int& count, int threshold, const char* placement);

// The HUD's offer of the host's sign-in page.
void ShowSignIn();

// The tray groups go home (a drag the popup interrupted) and the sign-in page is offered.
void BackToTheGame();

namespace packet_ui {

// The reward popups' frame in red, with its title; returns the panel.
engine::ui::RectTransform* Panel(engine::GameObject& root, float height, engine::ui::Text** title);
// A rounded button with a label, placed like a Box.
engine::ui::RectTransform* Button(engine::ui::RectTransform* panel, const std::string& name, float y, float w,
                                  float h, unsigned rgb, const std::string& text,
                                  std::function<void()> onClick);
// A gold label across the panel at height y.
engine::ui::Text* Line(engine::ui::RectTransform* panel, const std::string& name, float y, float h, int size,
                       unsigned rgb = 0xFFE082);

// A small green tag on the top-right corner of a button.
engine::GameObject* Badge(engine::ui::RectTransform* button, const std::string& name,
                          const std::string& text);

}  // namespace packet_ui
}  // namespace game
