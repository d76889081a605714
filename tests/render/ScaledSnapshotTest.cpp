#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/Reset.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScaledSnapshot.h"
#include "engine/ui/UiKit.h"
#include "tests/render/Frames.h"

using namespace engine;
using namespace engine::ui;
using render_test::Differing;

namespace {

// A dialog (root scaled as an opening animation would) holding a panel with a row and a label-sized
// block, once with a snapshot on the panel and once without, drawn side by side in the same world.
class ScaledSnapshotRender : public ::testing::Test {
protected:
    void SetUp() override {
        RenderSystem::Install(MakeOffscreenRenderer(Screen::width(), Screen::height()));
        for (bool snapshot : {true, false}) {
            Canvas* canvas = kit::OverlayCanvas(snapshot ? "with" : "without", nullptr, 10);
            RectTransform* root = kit::Fill("Root", canvas->transform());
            RectTransform* panel = kit::Centered("Panel", root, 0, 0, 600, 500);
            kit::PanelImage(panel, 28, 0x1F2B4D);
            kit::PanelImage(kit::Box("Row", panel, 40, 170, 520, 130), 20, 0x2A3A66);
            kit::PanelImage(kit::Box("Mark", panel, 380, 200, 120, 60), 30, 0x22C55E);
            if (snapshot) snap_ = panel->gameObject()->AddComponent<ScaledSnapshot>();
            (snapshot ? with_ : without_) = canvas->gameObject();
            roots_[snapshot ? 0 : 1] = root;
        }
    }
    void TearDown() override {
        ResetWorld();
        RenderSystem::Shutdown();
    }

    // One frame with only the chosen dialog showing, at that scale.
    PixelImage Frame(bool snapshot, float scale) {
        with_->SetActive(snapshot);
        without_->SetActive(!snapshot);
        roots_[snapshot ? 0 : 1]->SetLocalScale({scale, scale, 1});
        return render_test::RenderedFrame();
    }

    ScaledSnapshot* snap_ = nullptr;
    GameObject *with_ = nullptr, *without_ = nullptr;
    RectTransform* roots_[2] = {};
};

// Scaled, the picture stands in for the panel: the same place and colours but for the rim pixels that
// the nearest filter draws otherwise, and one picture is kept through the scaling. At rest the panel is
// drawn as usual, pixel for pixel, and the picture is let go, so the next scaling takes a fresh one.
TEST_F(ScaledSnapshotRender, ScaledDialogsDrawOnePictureAndRestingOnesDrawAsUsual) {
    for (float scale : {0.8f, 1.07f}) {
        SCOPED_TRACE(scale);
        const PixelImage usual = Frame(false, scale);
        const PixelImage pictured = Frame(true, scale);
        ASSERT_NE(snap_->picture, nullptr);
        EXPECT_EQ(snap_->picture->width(), 600);
        EXPECT_EQ(snap_->picture->height(), 500);
        const auto* kept = snap_->picture.get();
        EXPECT_EQ(Differing(usual, Frame(true, scale), 0), Differing(usual, pictured, 0));
        EXPECT_EQ(snap_->picture.get(), kept);
        // The rims of three rounded rects at most (a couple of pixels wide) differ; their insides agree.
        EXPECT_LT(Differing(usual, pictured, 24), static_cast<int>(2 * 2 * (600 + 500 + 520 + 130 + 120 + 60) * scale));
        EXPECT_GT(Differing(usual, Frame(false, 1.f), 24), 5000);  // the test can tell a scale apart

        const PixelImage restingUsual = Frame(false, 1.f);
        EXPECT_EQ(Frame(true, 1.f).rgba, restingUsual.rgba);
        EXPECT_EQ(snap_->picture, nullptr);
    }
}

// A picture draws in place into the room it is given, cleared whatever it held; one too small for it is
// grown, and no room is as good as an empty one.
TEST(PictureRenderer, StartsTransparentInTheRoomItIsGiven) {
    for (std::size_t roomBytes : {std::size_t{40 * 30 * 4}, std::size_t{8}, std::size_t{0}}) {
        SCOPED_TRACE(roomBytes);
        std::vector<std::uint8_t> room(roomBytes, 0xAB);
        const std::uint8_t* at = room.data();
        auto picture = MakePictureRenderer(40, 30, std::move(room));
        ASSERT_NE(picture, nullptr);
        PixelImage pixels;
        ASSERT_TRUE(picture->TakePixels(pixels));
        ASSERT_EQ(pixels.rgba.size(), 40u * 30 * 4);
        EXPECT_EQ(std::count(pixels.rgba.begin(), pixels.rgba.end(), 0), 40 * 30 * 4);
        if (roomBytes >= pixels.rgba.size()) {
            EXPECT_EQ(pixels.rgba.data(), at);
        }
    }
}

}  // namespace
