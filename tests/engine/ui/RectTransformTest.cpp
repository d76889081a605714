/*
 * Checks how a rect's size and position come out of its anchors, pivot, offsets and parent, and
 * how canvas units relate to screen pixels. A table of layouts feeds one parameterised test, while
 * the other tests build small trees on the fixture's canvas and change a parent, pivot or screen
 * size before reading the results back. The screen size is shared static state, which the fixture
 * resets before and after every test.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/UiFixture.h"

using namespace ui_test;

namespace {

void ExpectRect(const Rect& r, Rect want) {
    EXPECT_FLOAT_EQ(r.x, want.x);
    EXPECT_FLOAT_EQ(r.y, want.y);
    EXPECT_FLOAT_EQ(r.width, want.width);
    EXPECT_FLOAT_EQ(r.height, want.height);
}

struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Vec2 wantSize;
    Vec2 wantLocal;  // local position in a 400 x 200 parent with a centred pivot
};

// Size is the anchor span times the parent's size, plus the size delta: the inset case gives 400 -
// 20 by 200 - 40. Position is measured from the parent's centre: the top-left anchor sits at
// (-200, 100), and adding (5, -5) gives (-195, 95).
const LayoutCase kLayouts[] = {
    {"centred fixed size", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {10, 20}, {100, 50}, {10, 20}},
    {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {100, 50}, {5, -5}, {100, 50}, {-195, 95}},
    {"stretched over the parent with insets", {0, 0}, {1, 1}, {.5f, .5f}, {-20, -40}, {0, 0}, {380, 160}, {0, 0}},
    {"stretched across the top, pivot at the top", {0, 1}, {1, 1}, {.5f, 1}, {0, 60}, {0, 0}, {400, 60}, {0, 100}},
    {"stretched left half, pivot right", {0, 0}, {.5f, 1}, {1, .5f}, {0, 0}, {0, 0}, {200, 200}, {0, 0}},
};

class RectLayout : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayout, SizeAndPlacementFollowAnchorsPivotAndOffsets) {
    const LayoutCase& c = GetParam();
    RectTransform* parent = Box("parent", {}, {400, 200});
    auto* rt = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("child", parent)->transform());
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchored);
    EXPECT_FLOAT_EQ(rt->size().x, c.wantSize.x);
    EXPECT_FLOAT_EQ(rt->size().y, c.wantSize.y);
    EXPECT_FLOAT_EQ(rt->localPosition().x, c.wantLocal.x);
    EXPECT_FLOAT_EQ(rt->localPosition().y, c.wantLocal.y);
    EXPECT_EQ(rt->anchoredPosition(), c.anchored);
}

INSTANTIATE_TEST_SUITE_P(Cases, RectLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique within the suite. The cast matters
                             // because isalnum is undefined for negative char values.
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(UiTest, StretchedChildrenFollowTheirParentWhenItResizes) {
    RectTransform* parent = Box("parent", {}, {400, 200});
    auto* mid = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("mid", parent)->transform());
    mid->StretchToParent();
    mid->SetOffsetMin({10, 10});
    mid->SetOffsetMax({-10, -10});
    auto* leaf = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("leaf", mid)->transform());
    leaf->SetAnchors({1, 1}, {1, 1});
    leaf->SetSizeDelta({20, 20});
    leaf->SetAnchoredPosition({-10, -10});  // pinned inside the top-right corner

    parent->SetSizeDelta({600, 300});
    // x and y are the lower-left corner measured from the pivot. Insets of 10 on each side leave
    // 600 - 20 by 300 - 20, and the centred pivot puts that corner at minus half of each.
    ExpectRect(mid->rect(), {-290, -140, 580, 280});
    EXPECT_EQ(mid->offsetMin(), (Vec2{10, 10}));
    EXPECT_EQ(mid->offsetMax(), (Vec2{-10, -10}));
    // Leaf centre in the parent: mid's top-right corner (290, 140) less the inset.
    Vec3 w = parent->InverseTransformPoint(leaf->position());
    EXPECT_FLOAT_EQ(w.x, 280);
    EXPECT_FLOAT_EQ(w.y, 130);

    // A pivot change keeps the anchored position, so the rect moves and its children with it.
    mid->SetPivot({0, 0});
    // The size delta is (-20, -20) and the anchored position (0, 0). With the pivot at the
    // lower-left corner, that corner lands on its anchor, so everything shifts by (-10, -10).
    EXPECT_EQ(mid->offsetMin(), (Vec2{0, 0}));
    w = parent->InverseTransformPoint(leaf->position());
    EXPECT_FLOAT_EQ(w.x, 270);
    EXPECT_FLOAT_EQ(w.y, 120);
}

TEST_F(UiTest, ReparentingKeepsTheWorldPositionAndRereadsTheAnchoredPosition) {
    RectTransform* a = Box("a", {-100, 0}, {200, 200});
    RectTransform* b = Box("b", {150, 50}, {100, 100});
    RectTransform* item = Box("item", {30, 40}, {10, 10}, a);
    Vec3 before = item->position();
    item->SetParent(b, true);
    EXPECT_EQ(item->position(), before);
    // (-70, 40) on the canvas is (-220, -10) from b's centre.
    EXPECT_EQ(item->anchoredPosition(), (Vec2{-220, -10}));
    // Moving the transform directly moves its anchored position too (tweens move transforms).
    item->SetLocalPosition({5, 6, 0});
    EXPECT_EQ(item->anchoredPosition(), (Vec2{5, 6}));
}

TEST_F(UiTest, ScreenPointsMapToLocalPointsThroughTheCanvasScale) {
    auto* scaler = canvasObj->AddComponent<CanvasScaler>();
    Screen::Set(1080, 1920);  // 1.5x the reference
    // 1080 / 720 and 1920 / 1280 are both 1.5, so the result doesn't depend on how width and
    // height are weighed.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
    EXPECT_EQ(root->size(), (Vec2{720, 1280}));
    RectTransform* box = Box("box", {100, 200}, {50, 50});
    box->SetLocalRotationZ(90);

    // Box centre on screen: (540 + 150, 960 - 300).
    Vec2 local;
    ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(*box, {690, 660}, local));
    EXPECT_NEAR(local.x, 0, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3);
    // 15 px right on screen is 10 canvas units; rotated 90 degrees that is the box's -y.
    ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(*box, {705, 660}, local));
    EXPECT_NEAR(local.x, 0, 1e-3);
    EXPECT_NEAR(local.y, -10, 1e-3);
    EXPECT_NEAR(box->WorldToScreenPoint(box->position()).x, 690, 1e-3);
    EXPECT_TRUE(RectTransform::RectangleContainsScreenPoint(*box, {705, 660}));
    // 740 is 50 px from the centre, beyond the 37.5 px half width; the 705 above is only 15 px
    // away.
    EXPECT_FALSE(RectTransform::RectangleContainsScreenPoint(*box, {740, 660}));
    // 50 canvas units square at 1.5x: 75 px around the centre.
    Rect sr = box->GetScreenRect();
    // The quarter turn leaves a square's bounds unchanged. Screen y grows downwards, so the rect's
    // y is its upper edge.
    EXPECT_NEAR(sr.x, 690 - 37.5f, 1e-3);
    EXPECT_NEAR(sr.y, 660 - 37.5f, 1e-3);
    EXPECT_NEAR(sr.width, 75, 1e-3);
    (void)scaler;
}

// --- scaler ---

struct ScaleCase {
    int w, h;
    CanvasScaler::ScreenMatchMode mode;
    float match;
    float want;
};

TEST_F(UiTest, ScalerFactorForScreenSizesAndMatchModes) {
    using M = CanvasScaler::ScreenMatchMode;
    // At 1080 x 2400 the width ratio is 1.5 and the height ratio 1.875: match 0 takes the first
    // and match 1 the second, while Expand takes the smaller and Shrink the larger.
    const ScaleCase cases[] = {
        {720, 1280, M::MatchWidthOrHeight, 0, 1},      {1080, 2400, M::MatchWidthOrHeight, 0, 1.5f},
        {1080, 2400, M::MatchWidthOrHeight, 1, 1.875f}, {1536, 2048, M::MatchWidthOrHeight, 1, 1.6f},
        // Half way between 2x and 0.5x is 1x in log space.
        {1440, 640, M::MatchWidthOrHeight, .5f, 1},   {1080, 2400, M::Expand, 0, 1.5f},
        {1080, 2400, M::Shrink, 0, 1.875f},
    };
    auto* scaler = canvasObj->AddComponent<CanvasScaler>();
    for (const auto& c : cases) {
        // One scaler serves every row, so both settings are written each time to keep the previous
        // row's from leaking in.
        scaler->SetScreenMatchMode(c.mode);
        scaler->SetMatchWidthOrHeight(c.match);
        Screen::Set(c.w, c.h);
        EXPECT_NEAR(canvas->scaleFactor(), c.want, 1e-4) << c.w << "x" << c.h << " match " << c.match;
        // The root shrinks as the factor grows: at 1.875 a 1080 px screen is 576 units wide.
        EXPECT_NEAR(root->size().x * c.want, c.w, 1e-2);
    }
    // The screen is still 1080 x 2400 from the last row, yet the factor is exactly the constant
    // set here.
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler->SetConstantScaleFactor(2);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
}

}  // namespace
