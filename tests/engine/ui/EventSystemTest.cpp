/*
 * Presses, moves and releases a pointer at screen points and checks which UI element reacts. Most
 * tests go straight to EventSystem or use Tap; the last one injects input and runs frames, so that
 * the choice between UI and world colliders is covered too. Positions are canvas units from the
 * centre, which ScreenAt turns into screen points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Loop.h"
#include "engine/input/BoxCollider2D.h"
#include "engine/input/Input.h"
#include "engine/input/PointerHandler.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

using namespace ui_test;

namespace {

// The listener keeps the bare pointer, so the counter has to live for as long as the button can be
// clicked.
Button* MakeButton(RectTransform* rt, int* clicks) {
    auto* b = rt->gameObject()->AddComponent<Button>();
    b->onClick.Add([clicks] { ++*clicks; });
    return b;
}

TEST_F(UiTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    int clicks = 0;
    Button* b = MakeButton(Box("b", {0, 0}, {200, 100}), &clicks);
    Tap(ScreenAt({0, 0}));
    EXPECT_EQ(clicks, 1);

    // Pressed: the target graphic shows the pressed tint until release.
    EventSystem::PointerDown(ScreenAt({50, 20}));
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(b->targetGraphic()->stateTint(), b->pressedColor);
    EventSystem::PointerUp(ScreenAt({300, 300}));  // released off the button
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->targetGraphic()->stateTint(), b->normalColor);

    EventSystem::PointerDown(ScreenAt({300, 300}));  // pressed off, released on
    EventSystem::PointerUp(ScreenAt({0, 0}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, TopMostElementTakesThePress) {
    int under = 0, over = 0, later = 0;
    // This button spans x -100 to 100 and the next one -50 to 150, so a tap at x 0 lies on both
    // and one at -90 on this one alone.
    MakeButton(Box("under", {0, 0}, {200, 200}), &under);
    MakeButton(Box("over", {50, 0}, {200, 200}), &over);  // later sibling: drawn on top
    Tap(ScreenAt({0, 0}));
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    Tap(ScreenAt({-90, 0}));  // only the lower one is there
    EXPECT_EQ(under, 1);

    // A second canvas with a higher sorting order covers the first wherever they overlap.
    auto* top = GameObject::CreateWith<RectTransform>("Top");
    top->AddComponent<Canvas>()->SetSortingOrder(5);
    MakeButton(Box("popup", {0, 0}, {100, 100}, top->transform()), &later);
    Tap(ScreenAt({0, 0}));
    EXPECT_EQ(later, 1);
    // The tap went to the popup alone: over keeps its count from before.
    EXPECT_EQ(over, 1);

    // A nested canvas that overrides sorting rises above "Top"; one that does not stays with its parent.
    int nestedClicks = 0;
    auto* nested = GameObject::CreateWith<RectTransform>("Nested", root);
    auto* nestedCanvas = nested->AddComponent<Canvas>();
    MakeButton(Box("nestedButton", {0, 0}, {60, 60}, nested->transform()), &nestedClicks);
    Tap(ScreenAt({0, 0}));
    EXPECT_EQ(later, 2);
    nestedCanvas->SetOverrideSorting(true);
    // 10 beats the 5 of "Top". In the tap before, without the override, the popup had still won.
    nestedCanvas->SetSortingOrder(10);
    Tap(ScreenAt({0, 0}));
    EXPECT_EQ(nestedClicks, 1);
    EXPECT_EQ(later, 2);
    nested->SetActive(false);

    // A plain image with no handler still blocks what lies below it.
    Box("cover", {0, 0}, {1000, 2000}, top->transform());
    Tap(ScreenAt({-90, 0}));
    // under keeps the one click it had, so the tap was swallowed although nothing answered it.
    EXPECT_EQ(under, 1);
    EXPECT_TRUE(EventSystem::IsPointerOverUIObject(ScreenAt({-90, 0})));
}

TEST_F(UiTest, CanvasGroupsAndInteractableGateThePointer) {
    int clicks = 0;
    RectTransform* panel = Box("panel", {0, 0}, {400, 400});
    // The panel's own image takes no rays, so the hits below come from the button alone.
    panel->gameObject()->GetComponent<Image>()->raycastTarget = false;
    Button* b = MakeButton(Box("b", {0, 0}, {100, 100}, panel), &clicks);
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();

    group->interactable = false;
    Tap(ScreenAt({0, 0}));
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(EventSystem::IsPointerOverUIObject(ScreenAt({0, 0})));  // still hit, just not interactable
    Loop::Frame(1.f / 60);  // selectables pick up group changes in their update
    EXPECT_EQ(b->targetGraphic()->stateTint(), b->disabledColor);

    group->interactable = true;
    // The two flags differ: with interactable off the button is still hit but does not click,
    // while with blocksRaycasts off the pointer passes through it as if it were not there.
    group->blocksRaycasts = false;
    EXPECT_FALSE(EventSystem::IsPointerOverUIObject(ScreenAt({0, 0})));
    Tap(ScreenAt({0, 0}));
    EXPECT_EQ(clicks, 0);

    group->blocksRaycasts = true;
    // The group allows everything again, so this shows the button's own flag is enough to stop the
    // click. Both have to agree.
    b->SetInteractable(false);
    Tap(ScreenAt({0, 0}));
    EXPECT_EQ(clicks, 0);
    b->SetInteractable(true);
    Tap(ScreenAt({0, 0}));
    EXPECT_EQ(clicks, 1);

    panel->gameObject()->SetActive(false);
    EXPECT_FALSE(EventSystem::IsPointerOverUIObject(ScreenAt({0, 0})));
}

TEST_F(UiTest, ToggleFlipsAndShowsItsMarkOnlyWhileOn) {
    RectTransform* box = Box("toggle", {0, 0}, {60, 60});
    auto* t = box->gameObject()->AddComponent<Toggle>();
    auto* mark = Box("mark", {0, 0}, {40, 40}, box)->gameObject()->GetComponent<Image>();
    // The mark lies on top of the box, so without this it would be the element under the pointer.
    mark->raycastTarget = false;
    t->SetGraphic(mark);
    std::vector<bool> seen;
    t->onValueChanged.Add([&](bool v) { seen.push_back(v); });
    // SetGraphic brings the mark in line with the off state at once, before the first tap.
    EXPECT_FALSE(mark->enabled());
    Tap(ScreenAt({0, 0}));
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(mark->enabled());
    Tap(ScreenAt({10, 10}));
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(mark->enabled());
    t->SetIsOnWithoutNotify(true);
    // The state changed, but the two entries from the taps are still the only ones.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(UiTest, SliderFollowsThePointerAlongItsBar) {
    RectTransform* bar = Box("slider", {0, 0}, {400, 40});
    auto* s = bar->gameObject()->AddComponent<Slider>();
    auto* fillArea = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("fillArea", bar)->transform());
    // Stretched over the bar, so the fill's width can be read against the bar's 400 units.
    fillArea->StretchToParent();
    RectTransform* fill = Box("fill", {}, {}, fillArea);
    s->SetFillRect(fill);
    s->SetRange(0, 10);
    std::vector<float> seen;
    s->onValueChanged.Add([&](float v) { seen.push_back(v); });

    EventSystem::PointerDown(ScreenAt({-100, 0}));  // a quarter along
    // The bar spans x -200 to 200, so -100 is a quarter along, and 0.25 of the range 0 to 10 is
    // 2.5.
    EXPECT_FLOAT_EQ(s->value(), 2.5f);
    EventSystem::PointerMove(ScreenAt({100, 5}));
    EventSystem::PointerMove(ScreenAt({500, 5}));  // past the end: clamped
    EventSystem::PointerUp(ScreenAt({500, 5}));
    EXPECT_FLOAT_EQ(s->value(), 10);
    EXPECT_FLOAT_EQ(fill->size().x, 400);
    s->wholeNumbers = true;
    s->SetNormalizedValue(0.33f);
    // 0.33 of the range is 3.3, rounded to 3; the fill follows the rounded value, 3 / 10 of 400 =
    // 120.
    EXPECT_FLOAT_EQ(s->value(), 3);
    EXPECT_FLOAT_EQ(fill->size().x, 120);
    // The release at 500 found the value already at 10 and added no entry: listeners hear of
    // changes, not of each event.
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 7.5f, 10, 3}));
}

// A collider behind a button: presses the UI takes never reach it.
struct ColliderHits : Component, PointerHandler {
    int downs = 0;
    void OnMouseDown() override { ++downs; }
};

TEST_F(UiTest, PressesTheUiTakesNeverReachColliders) {
    auto* camObj = GameObject::Create("Camera");
    camObj->AddComponent<Camera>();
    auto* target = GameObject::Create("target");
    target->AddComponent<BoxCollider2D>()->SetSize({4, 4});
    auto* hits = target->AddComponent<ColliderHits>();
    int clicks = 0;
    MakeButton(Box("b", {0, 0}, {100, 100}), &clicks);

    auto tap = [](Vec2 p) {
        // Press and release get a frame each, so the loop meets them as two separate events.
        Input::InjectPointerDown(p);
        Loop::Frame(1.f / 60);
        Input::InjectPointerUp();
        Loop::Frame(1.f / 60);
    };
    tap(ScreenAt({0, 0}));  // on the button, over the collider
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(hits->downs, 0);
    // The button ends at x 50. At 100 pixels a unit the collider reaches 200 pixels to each side
    // of the centre, so x 150 still lies on it.
    tap(ScreenAt({150, 0}));  // beside the button, still over the 4-unit collider
    EXPECT_EQ(hits->downs, 1);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
