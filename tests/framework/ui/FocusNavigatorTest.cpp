#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Loop.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiKit.h"
#include "framework/popup/PopupManager.h"
#include "framework/ui/FocusNavigator.h"

using namespace TamoFramework;
using engine::KeyCode;
using engine::ui::Button;
using engine::ui::RectTransform;
namespace kit = engine::ui::kit;

namespace {

std::map<std::string, int> clicks;

// A popup whose buttons count their clicks; which buttons it has is up to the test.
class CountingPopup : public PopupBase {};
class CancelOnlyPopup : public PopupBase {};

Button* CountingButton(const std::string& name, engine::Transform* parent, float x, float y, float w = 200, float h = 80) {
    RectTransform* rt = kit::Box(name, parent, x, y, w, h);
    kit::PanelImage(rt, 8, 0x3355AA);
    auto* button = rt->gameObject()->AddComponent<Button>();
    button->onClick.Add([name] { ++clicks[name]; });
    return button;
}

// Reads the keys after the navigator, as the back key's readers do.
class KeyProbe : public engine::Component {
public:
    int escapes = 0, enters = 0;

protected:
    void Update() override {
        escapes += engine::Input::GetKeyDown(KeyCode::Escape);
        enters += engine::Input::GetKeyDown(KeyCode::Return);
    }
};

class Focus : public ::testing::Test {
protected:
    void SetUp() override {
        clicks.clear();
        engine::Screen::Reset();
        FocusNavigator::Install();
        screen = kit::OverlayCanvas("Screen", nullptr, 0)->transform();
        probe = engine::GameObject::Create("probe")->AddComponent<KeyProbe>();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Loop::Frame(1.f / 60);
    }
    static void Tap(KeyCode key) {
        engine::Input::InjectKeyTap(key);
        Frames(2);
    }
    static std::string Focused() {
        engine::GameObject* go = FocusNavigator::focused();
        return go ? go->name() : "";
    }
    engine::Transform* screen = nullptr;
    KeyProbe* probe = nullptr;
};

TEST_F(Focus, TabAndTheArrowsWalkTheButtonsInReadingOrderAndEnterClicksTheFocusedOne) {
    // Built out of reading order: the walk follows the screen, not the hierarchy.
    CountingButton("topRight", screen, 400, 100);
    CountingButton("bottom", screen, 40, 500);
    CountingButton("topLeft", screen, 40, 110);  // a little lower, still on the top row
    Frames(1);
    EXPECT_EQ(Focused(), "");
    const std::pair<KeyCode, const char*> walk[] = {{KeyCode::Tab, "topLeft"}, {KeyCode::Tab, "topRight"},
                                                    {KeyCode::Down, "bottom"},  {KeyCode::Right, "topLeft"},
                                                    {KeyCode::Left, "bottom"},  {KeyCode::Up, "topRight"}};
    for (auto [key, expected] : walk) {
        Tap(key);
        EXPECT_EQ(Focused(), expected);
    }
    // The outline rides on the focused widget.
    ASSERT_NE(FocusNavigator::focused(), nullptr);
    engine::Transform* t = FocusNavigator::focused()->transform();
    ASSERT_GT(t->childCount(), 0);
    EXPECT_EQ(t->GetChild(t->childCount() - 1)->gameObject()->name(), "FocusOutline");

    Tap(KeyCode::Return);
    Tap(KeyCode::Space);
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"topRight", 2}}));
    EXPECT_EQ(probe->enters, 0);  // taken by the click

    // The pointer takes over: no focus, and Enter with nothing focused and no popup is left alone.
    engine::Input::InjectPointerDown({10, 1200});
    engine::Input::InjectPointerUp();
    Frames(2);
    EXPECT_EQ(Focused(), "");
    Tap(KeyCode::Return);
    EXPECT_EQ(probe->enters, 1);
    EXPECT_EQ(clicks["topRight"], 2);
}

TEST_F(Focus, OnlyWhatThePointerCanReachTakesTheFocus) {
    CountingButton("covered", screen, 40, 100);
    CountingButton("open", screen, 40, 600);
    CountingButton("off", screen, 400, 600)->SetInteractable(false);
    // A panel of a canvas above covers the first button.
    auto* above = kit::OverlayCanvas("Above", nullptr, 5)->transform();
    kit::PanelImage(kit::Box("cover", above, 0, 0, 720, 400), 0, 0x000000);
    Frames(1);
    for (int i = 0; i < 3; ++i) {
        Tap(KeyCode::Tab);
        EXPECT_EQ(Focused(), "open");
    }
    // Once hidden, the focused widget loses the focus.
    FocusNavigator::focused()->SetActive(false);
    Frames(1);
    EXPECT_EQ(Focused(), "");
}

TEST_F(Focus, KeyHandlersComeFirstAndAKeyTakenIsUsedUp) {
    CountingButton("only", screen, 40, 100);
    int offered = 0;
    FocusNavigator::AddKeyHandler(this, [&offered](KeyCode key) {
        ++offered;
        return key == KeyCode::Escape || key == KeyCode::Tab;
    });
    Tap(KeyCode::Tab);
    Tap(KeyCode::Escape);
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(Focused(), "");  // the handler had the Tab
    EXPECT_EQ(probe->escapes, 0);

    FocusNavigator::RemoveKeyHandler(this);
    Tap(KeyCode::Tab);
    Tap(KeyCode::Escape);  // no popup: the back key's
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(Focused(), "only");
    EXPECT_EQ(probe->escapes, 1);
}

// A layer over every screen hears a key before the screens' handlers, however late they came.
TEST_F(Focus, AHandlerOverAllIsOfferedBeforeNewerScreenHandlers) {
    std::string order;
    const int over = 0, older = 0, newer = 0;
    auto handler = [&order](char who, bool takes) {
        return [&order, who, takes](KeyCode) {
            order += who;
            return takes;
        };
    };
    FocusNavigator::AddKeyHandler(&older, handler('o', false));
    FocusNavigator::AddKeyHandler(&over, handler('A', false), FocusNavigator::Layer::OverAll);
    FocusNavigator::AddKeyHandler(&newer, handler('n', false));
    Tap(KeyCode::Escape);
    EXPECT_EQ(order, "Ano");
    EXPECT_EQ(probe->escapes, 1);  // none took it

    order.clear();
    FocusNavigator::AddKeyHandler(&over, handler('A', true), FocusNavigator::Layer::OverAll);
    Tap(KeyCode::Escape);
    EXPECT_EQ(order, "A");
    EXPECT_EQ(probe->escapes, 1);
    for (const int* owner : {&over, &older, &newer}) FocusNavigator::RemoveKeyHandler(owner);
}

TEST_F(Focus, UpAndDownScrollAFocusedListAndTabLeavesIt) {
    RectTransform* view = kit::Box("list", screen, 40, 100, 400, 300);
    kit::PanelImage(view, 0, 0x222222);
    view->gameObject()->AddComponent<engine::ui::RectMask>();
    auto* list = view->gameObject()->AddComponent<engine::ui::ScrollView>();
    list->horizontal = false;
    list->movementType = engine::ui::ScrollView::MovementType::Clamped;
    list->SetContent(kit::Box("content", view, 0, 0, 400, 1000));
    CountingButton("below", screen, 40, 800);
    Frames(1);
    Tap(KeyCode::Tab);
    ASSERT_EQ(Focused(), "list");
    const float top = list->verticalNormalizedPosition();
    Tap(KeyCode::Down);
    const float lower = list->verticalNormalizedPosition();
    EXPECT_LT(lower, top);
    EXPECT_EQ(Focused(), "list");
    Tap(KeyCode::Up);
    EXPECT_FLOAT_EQ(list->verticalNormalizedPosition(), top);
    Tap(KeyCode::Return);  // a list is not clicked
    EXPECT_TRUE(clicks.empty());
    Tap(KeyCode::Tab);
    EXPECT_EQ(Focused(), "below");
}

// Enter presses the primary button (the first that is not the cancel one), or the focused one;
// Escape presses the cancel button, or closes a popup without one; neither reaches the back key.
TEST_F(Focus, APopupAnswersEnterAndEscapeBeforeTheBackKey) {
    auto* res = ResManager::Instance();
    res->RegisterUiTemplate("CountingPopup", [](engine::GameObject& root) {
        kit::PanelImage(kit::Fill("dim", root.transform()), 0, 0x000000, 0.5f);
        CountingButton("btnCancel", root.transform(), 40, 600);
        CountingButton("btnConfirm", root.transform(), 300, 600);
        CountingButton("btnMore", root.transform(), 300, 800);
        root.AddComponent<CountingPopup>();
    });
    res->RegisterUiTemplate("CancelOnlyPopup", [](engine::GameObject& root) {
        kit::PanelImage(kit::Fill("dim", root.transform()), 0, 0x000000, 0.5f);
        root.AddComponent<CancelOnlyPopup>();
    });
    // In the popups' own canvas, under the popup's dim.
    CountingButton("underneath", PopupManager::Instance()->dialogCanvas->transform(), 40, 100);
    auto* popup = PopupManager::Instance()->Show<CountingPopup>();
    Frames(1);
    Tap(KeyCode::Return);
    Tap(KeyCode::Escape);
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"btnCancel", 1}, {"btnConfirm", 1}}));
    // The focus stays in the popup and Enter follows it.
    Tap(KeyCode::Tab);
    EXPECT_EQ(Focused(), "btnConfirm");
    Tap(KeyCode::Down);
    EXPECT_EQ(Focused(), "btnMore");
    Tap(KeyCode::Return);
    EXPECT_EQ(clicks["btnMore"], 1);
    EXPECT_EQ(clicks["underneath"], 0);
    EXPECT_EQ(probe->escapes + probe->enters, 0);

    popup->gameObject()->SetActive(false);
    auto* bare = PopupManager::Instance()->Show<CancelOnlyPopup>();
    Frames(1);
    Tap(KeyCode::Escape);
    Frames(30);
    EXPECT_FALSE(bare->gameObject()->activeSelf());
    EXPECT_EQ(probe->escapes, 0);
    Tap(KeyCode::Escape);  // nothing left to close: the back key's
    EXPECT_EQ(probe->escapes, 1);
}

}  // namespace
