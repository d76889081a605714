#pragma once
// The puzzle's scene-object templates: "Block", "Square", "BlockGroup".
namespace game {
void RegisterGameTemplates();
}
