#pragma once
// A label: UTF-8 text in the default face at a size, with alignment, wrapping / overflow, '\n', colour
// tags and an optional two-colour vertical gradient. The laid-out text is composed once into its own
// texture and drawn as one copy; it is laid out again only when the text, its look or its pixel size
// changes (a fade changes only the alpha and re-lays nothing).
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine::ui {

class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string t);
    int fontSize() const { return style_.pixelSize; }
    void SetFontSize(int size);
    TextAnchor alignment() const { return style_.alignment; }
    void SetAlignment(TextAnchor a);
    HorizontalWrapMode horizontalOverflow() const { return style_.horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return style_.verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode m);
    float lineSpacing() const { return style_.lineSpacing; }
    void SetLineSpacing(float s);
    bool supportRichText() const { return style_.richText; }
    void SetSupportRichText(bool v);
    // Top and bottom colours, multiplied into the glyph colours.
    void SetGradient(Color top, Color bottom);
    void ClearGradient();

    // Width and height of the text in canvas units, unwrapped width / wrapped to the rect's width.
    float preferredWidth();
    float preferredHeight();

    // How many times the text has been laid out (a cache check).
    int layoutCount() const { return layouts_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    void Draw(const DrawContext& ctx) override;

private:
    void Dirty() { dirty_ = true; }
    void Relayout(float pixelScale, Vec2 rectSize);

    std::string text_;
    TextStyle style_;
    bool dirty_ = true;
    int layouts_ = 0;
    // What the texture was built for.
    float builtScale_ = 0;
    Vec2 builtSize_;
    Color builtColor_;
    float lastScale_ = 0;  // at the previous draw: a scale that moves (an animation) scales the texture
    int stillDraws_ = 0;   // draws in a row at the previous one's scale: one alone is the turn of an overshoot
    std::shared_ptr<Texture> texture_;
    Rect texBox_;  // the texture's placement from the rect's top-left corner, canvas units, y down
};

}  // namespace engine::ui
