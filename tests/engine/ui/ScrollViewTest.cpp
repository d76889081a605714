#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Loop.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UiFixture.h"

using namespace ui_test;

namespace {

// A 400 x 500 view of a list of 100-unit rows, 10 apart, labelled by the index they show.
class ListTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RectTransform* view = Box("view", {0, 0}, {400, 500});
        view->gameObject()->AddComponent<RectMask>();
        scroll = view->gameObject()->AddComponent<ScrollView>();
        scroll->horizontal = false;
        content = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("content", view)->transform());
        scroll->SetContent(content);
    }

    void MakeList(int n) {
        count = n;
        ScrollView::ListSetup setup;
        setup.itemHeight = 100;
        setup.spacing = 10;
        setup.itemCount = [this] { return count; };
        setup.createItem = [this](RectTransform* parent) {
            ++created;
            return GameObject::CreateWith<RectTransform>("row", parent);
        };
        setup.updateItem = [this](int index, GameObject* row) {
            ++updates;
            row->SetName("row" + std::to_string(index));
        };
        scroll->SetVirtualList(setup);
    }

    // Index shown by each visible row, checked against its name.
    std::vector<int> Shown() const {
        std::vector<int> v;
        for (auto& [i, row] : scroll->visibleItems()) {
            EXPECT_EQ(row->name(), "row" + std::to_string(i));
            v.push_back(i);
        }
        return v;
    }
    float Scroll() const { return content->anchoredPosition().y; }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Loop::Frame(1.f / 60);
    }

    ScrollView* scroll = nullptr;
    RectTransform* content = nullptr;
    int count = 0, created = 0, updates = 0;
};

TEST_F(ListTest, OnlyRowsInViewExistAndTheyAreRecycledWhileScrolling) {
    MakeList(100);
    EXPECT_FLOAT_EQ(content->size().y, 100 * 110 - 10);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4}));  // 500 units hold rows 0..4 (row 4 partly)
    EXPECT_EQ(created, 5);

    // Dragging up by 330 units (inertia off, so the content stays where it is put).
    scroll->inertia = false;
    Drag(ScreenAt({0, -200}), ScreenAt({0, 130}));
    Frames(1);
    EXPECT_FLOAT_EQ(Scroll(), 330);
    EXPECT_EQ(Shown(), (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_LE(created, 6);  // rows are reused, not made per index

    scroll->ScrollToIndex(50);
    EXPECT_FLOAT_EQ(Scroll(), 50 * 110);
    EXPECT_EQ(Shown().front(), 50);
    scroll->ScrollToIndex(99);  // cannot put the last row at the top: stops at the end
    EXPECT_FLOAT_EQ(Scroll(), content->size().y - 500);
    EXPECT_EQ(Shown().back(), 99);
    EXPECT_LE(created, 6);
}

TEST_F(ListTest, RefreshRereadsTheCountOnceAndPullsBackIntoRange) {
    MakeList(100);
    scroll->ScrollToIndex(90);
    int before = updates;
    count = 20;
    scroll->RefreshNextFrame();
    scroll->RefreshNextFrame();
    EXPECT_EQ(updates, before);  // nothing until the frame ends
    Frames(1);
    EXPECT_FLOAT_EQ(content->size().y, 20 * 110 - 10);
    EXPECT_FLOAT_EQ(Scroll(), content->size().y - 500);  // the view no longer hangs past the end
    EXPECT_EQ(Shown().back(), 19);
    int once = updates - before;
    EXPECT_EQ(once, static_cast<int>(Shown().size()));

    count = 0;
    scroll->RefreshNow();
    EXPECT_TRUE(Shown().empty());
    EXPECT_FLOAT_EQ(Scroll(), 0);
}

TEST_F(ListTest, ReleasedFlickCoastsAndSlowsDown) {
    MakeList(100);
    // A quick upward flick: 200 units over 4 frames.
    EventSystem::PointerDown(ScreenAt({0, -200}));
    for (int i = 1; i <= 4; ++i) {
        EventSystem::PointerMove(ScreenAt({0, -200.f + 50 * i}));
        Frames(1);
    }
    EventSystem::PointerUp(ScreenAt({0, 0}));
    float released = Scroll();
    float v0 = scroll->velocity().y;
    EXPECT_GT(v0, 1000);
    Frames(30);
    EXPECT_GT(Scroll(), released + 300);
    EXPECT_LT(scroll->velocity().y, v0 * 0.5f);
    Frames(600);
    EXPECT_EQ(scroll->velocity().y, 0);
}

TEST_F(ListTest, PulledPastTheTopItSpringsBack) {
    MakeList(100);
    EventSystem::PointerDown(ScreenAt({0, 0}));
    EventSystem::PointerMove(ScreenAt({0, -100}));
    EventSystem::PointerMove(ScreenAt({0, -300}));  // down by 300: past the top edge
    float pulled = Scroll();
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -300);  // rubber band: moves less than the pointer
    EventSystem::PointerUp(ScreenAt({0, -300}));
    Frames(120);
    EXPECT_NEAR(Scroll(), 0, 0.5);

    scroll->movementType = ScrollView::MovementType::Clamped;
    Drag(ScreenAt({0, 0}), ScreenAt({0, -300}));
    EXPECT_FLOAT_EQ(Scroll(), 0);
}

TEST_F(ListTest, DraggingAButtonRowScrollsInsteadOfClicking) {
    int clicks = 0;
    count = 100;
    ScrollView::ListSetup setup;
    setup.itemHeight = 100;
    setup.itemCount = [this] { return count; };
    setup.createItem = [&clicks](RectTransform* parent) {
        auto* go = GameObject::CreateWith<RectTransform>("row", parent);
        go->AddComponent<Image>();
        go->AddComponent<Button>()->onClick.Add([&clicks] { ++clicks; });
        return go;
    };
    scroll->inertia = false;
    scroll->SetVirtualList(setup);
    Drag(ScreenAt({0, 0}), ScreenAt({0, 150}));
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(Scroll(), 150);
    Tap(ScreenAt({0, 0}));
    EXPECT_EQ(clicks, 1);
    // Rows outside the view are clipped: no hit below the view's bottom edge.
    EXPECT_FALSE(EventSystem::IsPointerOverUIObject(ScreenAt({0, -260})));
}

}  // namespace

namespace {
TEST_F(ListTest, RowsSpanTheViewWidthWithTheirChildrenInPlace) {
    // A view pivoted at its top-left corner, as screen-like layouts place them.
    auto* view = static_cast<RectTransform*>(scroll->transform());
    view->SetPivot({0, 1});
    ScrollView::ListSetup setup;
    setup.itemHeight = 60;
    setup.itemCount = [] { return 3; };
    setup.createItem = [](RectTransform* parent) {
        auto* row = GameObject::CreateWith<RectTransform>("row", parent);
        auto* label = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("label", row->transform())->transform());
        label->SetAnchors({0, 1}, {0, 1});
        label->SetPivot({0, 1});
        label->SetSizeDelta({100, 60});
        label->SetAnchoredPosition({24, 0});
        return row;
    };
    scroll->SetVirtualList(setup);
    Vec3 v[4], r[4], l[4];
    view->GetWorldCorners(v);
    auto* row = static_cast<RectTransform*>(scroll->visibleItems().at(1)->transform());
    row->GetWorldCorners(r);
    static_cast<RectTransform*>(row->GetChild(0))->GetWorldCorners(l);
    EXPECT_FLOAT_EQ(r[1].x, v[1].x);
    EXPECT_FLOAT_EQ(r[2].x, v[2].x);
    EXPECT_FLOAT_EQ(r[1].y, v[1].y - 60);
    EXPECT_FLOAT_EQ(l[1].x - r[1].x, 24);
    EXPECT_FLOAT_EQ(l[1].y, r[1].y);
}
}  // namespace
