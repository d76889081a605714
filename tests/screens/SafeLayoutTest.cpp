// Every control of the HUD and the menu, and the board and tray, lie on the part of the screen a phone
// leaves free: below a notch, above a home bar and above the host's banner, on any screen shape. The
// cases run one after another in one scene, so each is also a re-layout after a resize.
#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/popup/PopupManager.h"
#include "game/HabitChoose.h"
#include "game/UserGameDataManager.h"
#include "leaderboards/RankExplainBorder.h"
#include "platform/AdManager.h"
#include "rewards/RedPacketRule.h"
#include "screens/ExitGameBoard.h"
#include "screens/PassBorderUI.h"
#include "screens/RevivalBorderUI.h"
#include "tests/screens/HudFixture.h"
#include "tests/screens/MenuFixture.h"

namespace game_test {
namespace {

using engine::Rect;
using engine::Screen;

struct Device {
    int width, height;
    float notch, homeBar;  // reference pixels
    bool banner;
};

std::vector<Device> Devices() {
    std::vector<Device> all;
    for (auto [w, h] : {std::pair{450, 800}, {1080, 2400}, {1280, 720}, {1536, 2048}})
        for (auto [notch, bar] : {std::pair{0.f, 0.f}, {90.f, 60.f}})
            for (bool banner : {true, false}) all.push_back({w, h, notch, bar, banner});
    return all;
}

std::string Name(const Device& d) {
    return fmt::format("{}x{} insets {},{} banner {}", d.width, d.height, d.notch, d.homeBar, d.banner);
}

// What a phone of that shape leaves free, worked out here from the device rather than read back: the
// insets and the host's 120 px banner scale as the whole reference does to fit the screen.
Rect Free(const Device& d) {
    const float w = static_cast<float>(d.width), h = static_cast<float>(d.height);
    const float scale = std::min(w / 720, h / 1280);
    const float top = d.notch * scale;
    const float bottom = std::max(d.homeBar * scale, d.banner ? 120 * scale : 0.f);
    return {0, top, w, h - top - bottom};
}

// Sets the device up as the app and the host would, then lets the screen re-lay itself.
void Use(const Device& d) {
    Screen::Set(d.width, d.height);
    Screen::SimulateInsets(d.notch, d.homeBar);
    const float scale = std::min(d.width / 720.f, d.height / 1280.f);
    AdManager::Instance()->OnBannerLayout(fmt::format("{:g}", d.banner ? 120 * scale : 0.f));
    for (int i = 0; i < 2; ++i) engine::Loop::Frame(1.f / 60);
}

Rect OnScreen(const engine::ui::RectTransform& rt) {
    const engine::ui::Canvas* canvas =
        rt.gameObject()->GetComponentInParent<engine::ui::Canvas>()->rootCanvas();
    engine::Vec3 corners[4];
    rt.GetWorldCorners(corners);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const engine::Vec3& c : corners) {
        const engine::Vec2 s = canvas->WorldToScreen(c);
        x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect OnScreen(const engine::SpriteRenderer& sprite) {
    const Rect b = sprite.bounds();
    const engine::Camera& cam = *engine::Camera::main();
    const engine::Vec3 topLeft = cam.WorldToScreenPoint({b.x, b.y + b.height, 0});
    const engine::Vec3 bottomRight = cam.WorldToScreenPoint({b.x + b.width, b.y, 0});
    return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

bool Inside(const Rect& r, const Rect& free) {
    constexpr float kSlack = 0.5f;  // rounding of the rects' own corners
    return r.x >= free.x - kSlack && r.y >= free.y - kSlack &&
           r.x + r.width <= free.x + free.width + kSlack && r.y + r.height <= free.y + free.height + kSlack;
}

// More than touching: rects side by side share an edge give or take rounding.
bool Overlap(const Rect& a, const Rect& b) {
    constexpr float kSlack = 0.5f;
    return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width && a.y + kSlack < b.y + b.height &&
           b.y + kSlack < a.y + a.height;
}

struct Placed {
    std::string name;
    Rect rect;
};

// The active buttons under `root` and where they are on the screen.
std::vector<Placed> Buttons(const engine::Transform& root) {
    std::vector<Placed> out;
    for (engine::ui::Button* b : engine::FindObjectsOfType<engine::ui::Button>())
        if (b->gameObject()->activeInHierarchy() && b->transform()->IsChildOf(&root))
            out.push_back({b->gameObject()->name(),
                           OnScreen(*static_cast<engine::ui::RectTransform*>(b->transform()))});
    return out;
}

std::string Where(const Placed& p) {
    return fmt::format("{} at {},{} {}x{}", p.name, p.rect.x, p.rect.y, p.rect.width, p.rect.height);
}

void ExpectInside(const std::vector<Placed>& buttons, const Rect& free, const std::string& device,
                  std::size_t atLeast) {
    EXPECT_GE(buttons.size(), atLeast) << device;
    for (const Placed& b : buttons) EXPECT_TRUE(Inside(b.rect, free)) << device << ": " << Where(b);
}

void ExpectApart(const std::vector<Placed>& buttons, const std::string& device) {
    for (std::size_t i = 0; i < buttons.size(); ++i)
        for (std::size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(Overlap(buttons[i].rect, buttons[j].rect))
                << device << ": " << Where(buttons[i]) << " on " << Where(buttons[j]);
}

using SafeHudTest = HudFixture;

TEST_F(SafeHudTest, TheHudTheBoardAndTheTrayKeepClearOfTheInsetsTheBannerAndEachOther) {
    Edition(true);  // every entry shown, the online packet's as the configuration offers it
    once().isShowOnlineRed = true;
    hud().UpdateRedVersion();
    for (const Device& d : Devices()) {
        Use(d);
        const Rect free = Free(d);
        engine::GameObject* backdrop = engine::GameObject::Find("backdrop");
        ASSERT_NE(backdrop, nullptr);
        const Rect board = OnScreen(*backdrop->GetComponent<engine::SpriteRenderer>());
        EXPECT_TRUE(Inside(board, free)) << Name(d) << ": board";

        // The cash panel, the ranking and sign-in entries, the online packet, settings and refresh, none
        // of them on another or over the board, on a tall screen either.
        const std::vector<Placed> buttons = Buttons(*hud().transform());
        ExpectInside(buttons, free, Name(d), 6);
        ExpectApart(buttons, Name(d));
        for (const Placed& b : buttons) EXPECT_FALSE(Overlap(b.rect, board)) << Name(d) << ": " << Where(b);
        // Fitted, not merely shrunk: as wide as the reference board would be on a reference-shaped screen
        // as big as the free area allows.
        const float fit = std::min(free.width / 720, free.height / 1280);
        EXPECT_GT(board.width, 0.99f * 654 * fit) << Name(d);

        int blocks = 0;
        for (engine::SpriteRenderer* s : engine::FindObjectsOfType<engine::SpriteRenderer>()) {
            if (!s->gameObject()->activeInHierarchy() ||
                !s->transform()->IsChildOf(engine::GameObject::Find("Tray")->transform()))
                continue;
            ++blocks;
            EXPECT_TRUE(Inside(OnScreen(*s), free)) << Name(d) << ": tray block " << s->gameObject()->name();
        }
        EXPECT_GT(blocks, 0) << Name(d);
    }
}

// The ranking entry's hint for a player who has never opened it reads whole: on the free part, on no entry
// (the online packet's under the ranking's would hide it).
TEST_F(SafeHudTest, TheRankingsHintKeepsClearOfTheInsetsAndOfEveryEntry) {
    Edition(true);
    once().isShowOnlineRed = true;
    hud().UpdateRedVersion();
    UserGameDataManager::Instance()->data.tutorialStep = 1;
    UserGameDataManager::Instance()->data.isOpenRank = false;
    for (const Device& d : Devices()) {
        Use(d);
        engine::GameObject* finger = engine::GameObject::Find("finger");
        ASSERT_TRUE(finger && finger->activeInHierarchy()) << Name(d);
        const Rect hint = OnScreen(*static_cast<engine::ui::RectTransform*>(finger->transform()));
        EXPECT_TRUE(Inside(hint, Free(d))) << Name(d);
        for (const Placed& b : Buttons(*hud().transform()))
            EXPECT_FALSE(Overlap(hint, b.rect)) << Name(d) << ": on " << Where(b);
    }
}

struct PopupKind {
    std::string_view name;
    TamoFramework::PopupBase* (*show)();
};
template <class T>
PopupKind Of() {
    return {engine::TypeName<T>(),
            []() -> TamoFramework::PopupBase* { return TamoFramework::PopupManager::Instance()->Show<T>(); }};
}

// A popup of each way popups are built darkens the whole screen, the notch and the home-bar strips too,
// while its panel keeps to the free part.
TEST_F(SafeHudTest, PopupsDimTheWholeScreenAndKeepTheirPanelsClearOfTheInsets) {
    const PopupKind kinds[] = {Of<ExitGameBoard>(), Of<RevivalBorderUI>(), Of<PassBorderUI>(),
                               Of<HabitChoose>(),   Of<RedPacketRule>(),   Of<RankExplainBorder>()};
    for (const PopupKind& k : kinds) {
        TamoFramework::PopupBase* popup = k.show();
        ASSERT_NE(popup, nullptr) << k.name;
        Frame(30);  // opened: the opening scales the whole popup in
        for (const Device& d : Devices()) {
            Use(d);
            const std::string where = Name(d) + " " + std::string(k.name);
            const auto* dim = static_cast<const engine::ui::RectTransform*>(popup->transform()->Find("Dim"));
            const auto* panel =
                static_cast<const engine::ui::RectTransform*>(popup->transform()->Find("Panel"));
            ASSERT_TRUE(dim && panel) << where;
            const Rect shade = OnScreen(*dim),
                       screen{0, 0, static_cast<float>(d.width), static_cast<float>(d.height)};
            EXPECT_TRUE(Inside(screen, shade) && Inside(shade, screen))
                << where << ": dim at " << shade.x << "," << shade.y << " " << shade.width << "x"
                << shade.height;
            EXPECT_TRUE(Inside(OnScreen(*panel), Free(d))) << where << ": panel";
        }
        TamoFramework::PopupManager::Instance()->HideAllDialog();
    }
}

using SafeMenuTest = MenuFixture;

TEST_F(SafeMenuTest, TheMenuKeepsClearOfTheInsetsAndTheBannerAndItsButtonsOfEachOther) {
    Edition(true);  // the login buttons shown
    Frame();
    for (const Device& d : Devices()) {
        Use(d);
        // Start, both logins, the agreement and its two links.
        const std::vector<Placed> buttons = Buttons(*engine::GameObject::Find("MenuCanvas")->transform());
        ExpectInside(buttons, Free(d), Name(d), 6);
        ExpectApart(buttons, Name(d));
    }
}

TEST_F(SafeMenuTest, ABannerHeightThatIsNoNumberChangesNothing) {
    AdManager::Instance()->OnBannerLayout("100");
    const Rect before = Screen::safeArea();
    ASSERT_FLOAT_EQ(before.height, 1280 - 100);
    for (const char* bad : {"", "abc", "12px", "-5", "nan", "1e999"}) {
        AdManager::Instance()->OnBannerLayout(bad);
        EXPECT_EQ(Screen::safeArea(), before) << bad;
    }
}

}  // namespace
}  // namespace game_test
