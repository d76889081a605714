#pragma once
// Pieces shared by the leaderboard layouts: tabs, buttons, the medals and the board row.
#include <array>
#include <functional>
#include <string>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"

namespace game {

class RankItem;

namespace rank_layout {

constexpr unsigned kPanel = 0x1F2B4D, kRow = 0x2A3A66, kBlue = 0x3B82F6, kGold = 0xFFD54F, kRed = 0xE53935;
constexpr unsigned kGrey = 0xAAB4CF;
constexpr float kRowHeight = 110;

engine::ui::Button* TextButton(engine::ui::RectTransform* rt, const std::string& text, unsigned color, int size);
// A tab: dark when off, blue when on; `pressed` runs on every click.
engine::ui::Toggle* Tab(engine::ui::RectTransform* rt, const std::string& text,
                        std::function<void(engine::ui::Toggle*)> pressed);
// Gold, silver and bronze discs of that size.
std::array<engine::SpritePtr, 3> Medals(int size);
// The dim and the panel of a popup under `root`.
engine::ui::RectTransform* PopupPanel(engine::GameObject& root, float w, float h, const std::string& title);
// Fills `rt` (kRowHeight tall, 640 wide) with the row's pictures and texts and sets `row`'s references.
void BuildRow(RankItem& row, engine::ui::RectTransform* rt);
// A fresh list row under `content`.
engine::GameObject* MakeRankRow(engine::ui::RectTransform* content);
// A vertical list filling `rt`, clipped to it; returns the scroll view.
engine::ui::ScrollView* List(engine::ui::RectTransform* rt);

}  // namespace rank_layout
}  // namespace game
