#pragma once
// A 720 x 1280 overlay canvas to build widgets on, and pointer helpers in logical screen pixels.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace ui_test {

using namespace engine;
using namespace engine::ui;

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();
        canvasObj = GameObject::CreateWith<RectTransform>("Canvas");
        canvas = canvasObj->AddComponent<Canvas>();
        root = static_cast<RectTransform*>(canvasObj->transform());
    }
    void TearDown() override { Screen::Reset(); }

    // A rect under `parent` (the canvas by default) of `size` centred at `pos` (canvas units from the
    // parent's centre), with an image that takes hits.
    static RectTransform* Box(const std::string& name, Vec2 pos, Vec2 size, Transform* parent) {
        auto* go = GameObject::CreateWith<RectTransform>(name, parent);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        go->AddComponent<Image>();
        return rt;
    }
    RectTransform* Box(const std::string& name, Vec2 pos, Vec2 size) { return Box(name, pos, size, root); }

    // Screen point of a canvas-space point (the canvas centre is the screen centre, y flips).
    static Vec2 ScreenAt(Vec2 canvasFromCentre) { return {360 + canvasFromCentre.x, 640 - canvasFromCentre.y}; }

    static void Tap(Vec2 screen) {
        EventSystem::PointerDown(screen);
        EventSystem::PointerUp(screen);
    }
    static void Drag(Vec2 from, Vec2 to, int steps = 5) {
        EventSystem::PointerDown(from);
        for (int i = 1; i <= steps; ++i) EventSystem::PointerMove(from + (to - from) * (float(i) / steps));
        EventSystem::PointerUp(to);
    }

    GameObject* canvasObj = nullptr;
    Canvas* canvas = nullptr;
    RectTransform* root = nullptr;
};

}  // namespace ui_test
