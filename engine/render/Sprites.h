#pragma once
// The procedural sprite library, built once on first use: rounded blocks in the five block colours in
// their three looks, plain and with the colour's glyph (baked, so drawing them never modulates colour),
// the board square, shadow, hint marker, panels and circles. Look-up by name, e.g.
// Sprites::Get("block_blue_gray").
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"

namespace engine {

enum class BlockLook { Normal, Gray, Bright };

class Sprites {
public:
    // Null (and one log line per name) when there is no such sprite.
    static SpritePtr Get(std::string_view name);
    // Block colour index in the game's order: 0 blue, 1 green, 2 orange, 3 pink, 4 purple. `patterned`:
    // the colour's glyph drawn on the face, for telling colours apart without hue (the gray look has none).
    static SpritePtr Block(int colorIndex, BlockLook look = BlockLook::Normal, bool patterned = false);
    static constexpr int kBlockColors = 5;
    static Color BlockColor(int colorIndex);
    // Adds or replaces a sprite under its name.
    static void Register(SpritePtr sprite);
    static std::vector<std::string> Names();
    // Pixel size of one block / board square texture (100 px = 1 world unit).
    static constexpr int kBlockPixels = 100;
};

// Rasterises an anti-aliased rounded rectangle (radius in pixels) into an image of that size; the
// building block of the procedural sprites, exposed for widgets that need odd sizes.
PixelImage RoundedRectImage(int width, int height, float radius, Color fill);

}  // namespace engine
