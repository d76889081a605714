#pragma once
// Lays UTF-8 text out into coloured glyph runs and composes them into one pre-coloured texture, so a
// label costs a single plain copy per frame however many glyphs it has. Rich text: <color=name> and
// <color=#RRGGBB> / <color=#RRGGBBAA> ... </color>, nestable; anything else between < > is shown as is.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"

namespace engine::ui {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextStyle {
    int pixelSize = 28;          // font size in output pixels
    Color color = Color::white();
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.f;
    bool richText = true;
    std::optional<std::pair<Color, Color>> gradient;  // top, bottom: multiplies the glyph colours
};

// One decoded character with the colour its tags give it.
struct StyledChar {
    char32_t cp;
    Color color;
};

// Splits the tags off; colours are RGBA (a tag's alpha multiplies the base alpha).
std::vector<StyledChar> ParseRichText(std::string_view text, Color base, bool richText);
// A colour name of the tags ("yellow", "red", ...) or #RRGGBB[AA]; false when it is neither.
bool ParseTagColor(std::string_view value, Color& out);

struct PlacedGlyph {
    IntRect atlasRect;
    int x = 0, y = 0;  // top-left of the bitmap in the box (pixels, y down)
    Color color;
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    int lines = 0;
    int width = 0, height = 0;  // of the laid-out text (before alignment)
};

// Lays the text into a box of boxWidth x boxHeight pixels (wrapping and truncating as the style says).
TextLayoutResult LayoutText(Font& font, const std::vector<StyledChar>& chars, const TextStyle& style, int boxWidth,
                            int boxHeight);

// The composed texture: glyphs coloured and blended in, `width` x `height` pixels; null when empty.
std::shared_ptr<Texture> ComposeText(Font& font, const TextLayoutResult& layout, const TextStyle& style, int width,
                                     int height);

}  // namespace engine::ui
