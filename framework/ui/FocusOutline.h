#pragma once
// The frame drawn around the widget with the keyboard focus: four bars inside its rectangle, a child of
// the widget so that it moves, clips and hides with it.
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace TamoFramework {

inline constexpr unsigned kFocusColor = 0xFFD21F;

engine::GameObject* MakeFocusOutline(engine::Transform* widget);

}  // namespace TamoFramework
