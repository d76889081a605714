// The game scene on screens of every shape: the main camera re-lays for each size, keeping the board and
// the tray whole.
#include "tests/game/GameFixture.h"

#include "engine/render/Screen.h"

namespace game_test {
namespace {

using ScreenShapes = GameFixture;

TEST_F(ScreenShapes, TheBoardAndTheTrayStayWholeOnEveryScreen) {
    struct Case {
        int width, height;
        float cameraSize;
    };
    // A 9:16 window, a tall phone (the width decides), a tablet and a landscape window (the height does).
    for (Case c :
         {Case{450, 800, 6.4f}, Case{1080, 2400, 8.f}, Case{1536, 2048, 6.4f}, Case{1280, 720, 6.4f}}) {
        engine::Screen::Set(c.width, c.height);
        Frame();
        engine::Camera* cam = engine::Camera::main();
        EXPECT_NEAR(cam->orthographicSize(), c.cameraSize, 1e-4f) << c.width << "x" << c.height;
        const float half = field().sqSize.x / 2;
        std::vector<engine::Vec3> corners;
        for (int id : {0, 7, 56, 63}) {
            engine::Vec3 p = field().GetSquares()[static_cast<std::size_t>(id)]->transform()->position();
            corners.push_back(p + engine::Vec3{id % 8 ? half : -half, id < 8 ? half : -half, 0});
        }
        for (auto& slot : field().GetTouchField())
            corners.push_back(slot->position() + engine::Vec3{0, -1.2f, 0});
        for (engine::Vec3 world : corners) {
            engine::Vec3 s = cam->WorldToScreenPoint(world);
            EXPECT_TRUE(s.x >= 0 && s.x <= c.width && s.y >= 0 && s.y <= c.height)
                << c.width << "x" << c.height << ": (" << world.x << ", " << world.y << ") at (" << s.x
                << ", " << s.y << ")";
        }
    }
}

}  // namespace
}  // namespace game_test
