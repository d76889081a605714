#pragma once
// The HUD's scene tree on the main camera, and the templates its pop-ups and effects are cloned from.
namespace engine {
namespace ui {
class RectTransform;
}
class AnimPlayer;
class Camera;
class ColorTarget;
class GameObject;
struct Animation;
}

namespace game {

class GameUIManager;

// The reward elements' colours.
inline constexpr unsigned kRewardRed = 0xE53935;
inline constexpr unsigned kRewardGold = 0xFFD54F;

// The pop-ups, record animations, reward icon and red-packet effect templates.
void RegisterGameUITemplates();
// An animation player on `go` that tints `target` (a label or an image) and knows `animation`.
engine::AnimPlayer* AddAnimPlayer(engine::GameObject* go, engine::ColorTarget* target, engine::Animation animation);
// A gold glow over `rt` that swells and fades once as `animation`, then hides; hidden until played.
engine::AnimPlayer* AddGlowBurst(engine::ui::RectTransform* rt, const char* animation, float fromScale, float toScale);
// The HUD canvas, drawn by `camera` over the board, with its widgets wired into a GameUIManager.
GameUIManager* BuildGameUI(engine::Camera* camera);

}  // namespace game
