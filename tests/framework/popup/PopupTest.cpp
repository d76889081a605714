#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Loop.h"
#include "engine/render/Animator.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiKit.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScaledSnapshot.h"
#include "framework/popup/GameTips.h"
#include "framework/popup/PopupManager.h"

using namespace TamoFramework;

namespace {

struct Counts {
    int animEnd = 0, closed = 0, enabled = 0;
};
Counts counts;

class PlainPanel : public PopupBase {
protected:
    void OnEnableProc() override { ++counts.enabled; }
    void OnPopAnimEnd() override { ++counts.animEnd; }
    void OnClose() override {
        ++counts.closed;
        PopupBase::OnClose();
    }
};

class AnimatedPanel : public PlainPanel {};

void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Loop::Frame(1.f / 60);
}

class Popups : public ::testing::Test {
protected:
    void SetUp() override {
        counts = {};
        auto* res = ResManager::Instance();
        res->RegisterTemplate("PlainPanel", [](engine::GameObject& root) { root.AddComponent<PlainPanel>(); });
        res->RegisterTemplate("AnimatedPanel", [](engine::GameObject& root) {
            root.AddComponent<engine::Animator>();
            root.AddComponent<AnimatedPanel>();
        });
    }
    PopupManager* popups() { return PopupManager::Instance(); }
};

TEST_F(Popups, ShowReusesTheInstanceAndChecksTheOpeningAgain) {
    auto* a = popups()->Show<PlainPanel>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject()->name(), "PlainPanel");
    EXPECT_EQ(a->transform()->parent(), popups()->dialogCanvas->transform());
    Frames(1);
    EXPECT_EQ(counts.animEnd, 1);  // no animator: at once
    a->Close();
    EXPECT_FALSE(a->gameObject()->activeSelf());  // closes at once
    EXPECT_EQ(counts.closed, 1);
    EXPECT_EQ(popups()->Show<PlainPanel>(), a);
    Frames(1);
    EXPECT_EQ(counts.animEnd, 2);
    EXPECT_EQ(counts.enabled, 2);
}

TEST_F(Popups, AnimatedPopupEndsItsOpeningThenClosesAfterTheAnimation) {
    int listened = 0;
    auto* p = popups()->Show<AnimatedPanel>();
    p->SetCloseListener([&] { ++listened; });
    Frames(2);
    EXPECT_EQ(counts.animEnd, 0);  // still opening
    Frames(30);
    EXPECT_EQ(counts.animEnd, 1);
    p->Close();
    p->Close();  // twice during one closing: one close
    Frames(2);
    EXPECT_TRUE(p->gameObject()->activeSelf());
    Frames(30);
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_EQ(counts.closed, 1);
    EXPECT_EQ(listened, 1);
    // The listener stays for the next showing.
    popups()->Show<AnimatedPanel>();
    Frames(30);
    p->Close();
    Frames(30);
    EXPECT_EQ(listened, 2);
}

TEST_F(Popups, ReopeningDuringTheCloseCancelsIt) {
    auto* p = popups()->Show<AnimatedPanel>();
    Frames(30);
    p->Close();
    Frames(3);
    EXPECT_EQ(popups()->Show<AnimatedPanel>(), p);  // still active: only returned
    p->animator->SetBool("IsOpen", true);
    Frames(40);
    EXPECT_TRUE(p->gameObject()->activeSelf());
    EXPECT_EQ(counts.closed, 0);
}

TEST_F(Popups, HideAllDialogHidesWithoutListeners) {
    int listened = 0;
    popups()->Show<PlainPanel>()->SetCloseListener([&] { ++listened; });
    popups()->Show<AnimatedPanel>();
    EXPECT_TRUE(popups()->IsShowing());
    popups()->HideAllDialog();
    EXPECT_FALSE(popups()->IsShowing());
    EXPECT_EQ(listened, 0);
    EXPECT_EQ(counts.closed, 0);
}

TEST_F(Popups, CloseDialogByNameAndUnknownTypes) {
    struct Unregistered : PopupBase {};
    EXPECT_EQ(popups()->Show<Unregistered>(), nullptr);
    popups()->Show<PlainPanel>();
    popups()->CloseDialog("PlainPanel");
    EXPECT_FALSE(popups()->IsShowing());
}

// A panel with a label, counting its wakes, for the preparation ahead of a first show.
class LabelledPanel : public PopupBase {
public:
    static inline int built = 0, awoken = 0, shown = 0;
    engine::Ref<engine::ui::Text> label;

protected:
    void AwakeProc() override { ++awoken; }
    void OnEnableProc() override { ++shown; }
};

class PicturedPanel : public PopupBase {
public:
    engine::Ref<engine::ui::ScaledSnapshot> snapshot;
};

class PreparedPopups : public Popups {
protected:
    void SetUp() override {
        Popups::SetUp();
        LabelledPanel::built = LabelledPanel::awoken = LabelledPanel::shown = 0;
        engine::RenderSystem::Install(engine::MakeOffscreenRenderer(720, 1280));
        ResManager::Instance()->RegisterUiTemplate("LabelledPanel", [](engine::GameObject& root) {
            auto* panel = engine::ui::kit::Centered("Panel", root.transform(), 0, 0, 400, 200);
            auto* label = engine::ui::kit::Label(engine::ui::kit::Fill("Label", panel), "准备好了 Ready", 36,
                                                 engine::Color::white());
            root.AddComponent<LabelledPanel>()->label = label;
            ++LabelledPanel::built;
        });
    }
    void TearDown() override { engine::RenderSystem::Shutdown(); }
};

// Idle frames build the popup out of sight and lay its label out; it wakes only when shown, as the same
// instance, and its first frame lays nothing out again.
TEST_F(PreparedPopups, IdleFramesReadyAPopupThatWakesOnlyWhenShown) {
    popups()->PrepareWhenIdle<LabelledPanel>();
    for (int i = 0; i < 20 && popups()->waitingPreparation() > 0; ++i) Frames(1);
    EXPECT_EQ(popups()->waitingPreparation(), 0u);
    EXPECT_EQ(LabelledPanel::built, 2);  // the template's master copy and the instance
    EXPECT_EQ(LabelledPanel::awoken, 0);
    EXPECT_EQ(LabelledPanel::shown, 0);
    EXPECT_FALSE(popups()->IsShowing());

    auto* shown = popups()->Show<LabelledPanel>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->transform()->parent(), popups()->dialogCanvas->transform());
    EXPECT_EQ(LabelledPanel::awoken, 1);
    EXPECT_EQ(LabelledPanel::shown, 1);
    const int layouts = shown->label->layoutCount();
    EXPECT_EQ(layouts, 1);
    Frames(1);
    EXPECT_EQ(shown->label->layoutCount(), layouts);
    EXPECT_EQ(LabelledPanel::built, 2);  // the prepared one was shown, no other built
}

// Nothing is prepared while a popup is up (its frames are the ones a hitch would show in), nor when no
// frame is drawn; a popup shown before its turn is simply shown.
TEST_F(PreparedPopups, PreparationWaitsWhileAPopupIsUpAndWhenNothingIsDrawn) {
    popups()->Show<PlainPanel>();
    popups()->PrepareWhenIdle<LabelledPanel>();
    Frames(10);
    EXPECT_EQ(popups()->waitingPreparation(), 1u);
    popups()->HideAllDialog();
    engine::RenderSystem::Shutdown();
    Frames(10);
    EXPECT_EQ(popups()->waitingPreparation(), 1u);
    EXPECT_NE(popups()->Show<LabelledPanel>(), nullptr);
    EXPECT_EQ(LabelledPanel::shown, 1);
    Frames(1);
    EXPECT_EQ(popups()->waitingPreparation(), 1u);  // still named: dropped at the next idle drawn frame
}

// The picture a popup opens with is drawn into memory made while it was readied; the picture's memory is
// the room again once the opening is over and when the closing hides the popup, and idle frames make the
// room again when it is gone.
TEST_F(PreparedPopups, AnOpeningsPictureTakesTheRoomMadeAheadAndGivesItBack) {
    ResManager::Instance()->RegisterUiTemplate("PicturedPanel", [](engine::GameObject& root) {
        root.AddComponent<engine::Animator>();
        auto* panel = engine::ui::kit::Centered("Panel", root.transform(), 0, 0, 400, 200);
        engine::ui::kit::PanelImage(panel, 20, 0x2A3A66);
        root.AddComponent<PicturedPanel>()->snapshot = panel->gameObject()->AddComponent<engine::ui::ScaledSnapshot>();
    });
    const auto past = std::chrono::steady_clock::now();
    auto roomIsMade = [&] { return engine::ui::ScaledSnapshot::MakeRoom(0, past); };
    (void)engine::ui::ScaledSnapshot::TakeRoom();  // whatever an earlier test left
    popups()->PrepareWhenIdle<PicturedPanel>();
    for (int i = 0; i < 20 && popups()->waitingPreparation() > 0; ++i) Frames(1);
    ASSERT_EQ(popups()->waitingPreparation(), 0u);
    EXPECT_TRUE(roomIsMade());

    auto* shown = popups()->Show<PicturedPanel>();
    ASSERT_NE(shown, nullptr);
    Frames(1);
    ASSERT_NE(shown->snapshot->picture, nullptr);
    EXPECT_FALSE(roomIsMade());  // the opening's picture took it
    Frames(30);
    EXPECT_EQ(shown->snapshot->picture, nullptr);
    EXPECT_TRUE(roomIsMade());  // given back at rest: nothing is prepared while a popup is up

    shown->Close();
    Frames(1);
    EXPECT_NE(shown->snapshot->picture, nullptr);
    Frames(30);
    EXPECT_FALSE(popups()->IsShowing());
    EXPECT_EQ(shown->snapshot->picture, nullptr);  // hidden while scaled: let go all the same
    EXPECT_TRUE(roomIsMade());

    (void)engine::ui::ScaledSnapshot::TakeRoom();
    for (int i = 0; i < 20 && !roomIsMade(); ++i) Frames(1);
    EXPECT_TRUE(roomIsMade());
}

TEST(GameTips, WithoutAHostAToastShowsNothing) {
    GameTips::Instance()->PopTips("网络异常");
    EXPECT_TRUE(GameTips::TakeShown().empty());
    std::string got;
    GameTips::hostToast = [&](const std::string& t) { got = t; };
    GameTips::Instance()->PopTips("网络异常");
    EXPECT_EQ(got, "网络异常");
    EXPECT_EQ(GameTips::TakeShown(), std::vector<std::string>{"网络异常"});
}

}  // namespace
