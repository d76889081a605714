#pragma once
// Short hands for building interface trees in code: boxes placed like screen rectangles, pre-coloured
// rounded panels (baked once per size and colour, so drawing them is a plain copy), labels.
#include <string>

#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {
class Slider;
}

namespace engine::ui::kit {

// A screen overlay canvas on the 720 x 1280 reference, drawn over everything of a lower sorting order;
// the whole reference stays visible on a screen of any shape (a tall phone, a tablet, a landscape window).
Canvas* OverlayCanvas(const std::string& name, Transform* parent, int sortingOrder);
// The same on the reference, drawn by `camera` over its world and spanning the camera's view.
Canvas* CameraCanvas(const std::string& name, Camera* camera);
// A rect whose top-left corner lies (x, y) canvas units from its parent's top-left corner.
RectTransform* Box(const std::string& name, Transform* parent, float x, float y, float w, float h);
// A rect centred on its parent's centre, offset by (x, y) (y up).
RectTransform* Centered(const std::string& name, Transform* parent, float x, float y, float w, float h);
// A rect stretched over its parent.
RectTransform* Fill(const std::string& name, Transform* parent);
// The reference's 720 wide column, centred on its parent and as tall as it: what is laid out for the
// reference's width keeps its place on a wider screen (a tablet, a landscape window).
RectTransform* ReferenceColumn(const std::string& name, Transform* parent);
// A rounded rectangle of that pixel size and colour, made once.
SpritePtr PanelSprite(int w, int h, float radius, unsigned rgb, float alpha = 1);
// The same panel over `rt`, its size following the rect's: drawn as its four corners and fills.
Image* PanelImage(RectTransform* rt, float radius, unsigned rgb, float alpha = 1);
// A read-only bar over `rt`: a rounded back and a fill stretched from the left to the slider's value.
Slider* ValueBar(RectTransform* rt, float radius, unsigned backRgb, unsigned fillRgb);
Text* Label(RectTransform* rt, const std::string& text, int size, Color color, TextAnchor align = TextAnchor::MiddleCenter);

}  // namespace engine::ui::kit
