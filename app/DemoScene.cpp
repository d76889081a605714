/*
 * Builds a demo scene in code: a patterned board of blocks in world space, a block that can be
 * dragged, and a canvas of interface widgets. DemoScene wraps BuildDemo in a scene builder;
 * BuildDemo makes the main camera, then the board, the interface and a frame counter. The widgets
 * update their labels and images through callbacks that capture pointers to them. BlockAt and
 * CellCentre use the same layout as the board, so a caller can work out what a cell holds and
 * where it is on screen.
 */
#include "app/DemoScene.h"

#include <fmt/format.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/BoxCollider2D.h"
#include "engine/input/Input.h"
#include "engine/input/PointerHandler.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/OverlayLabel.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiKit.h"

namespace demo {
namespace {

using namespace engine;
using namespace engine::ui;
using namespace engine::ui::kit;

constexpr float kCell = 0.7f;                  // world units a board square
constexpr Vec2 kBoardCentre{0, 2.2f};          // world
constexpr unsigned kBackground = 0x16213E, kBoard = 0x1F2B4D, kSquare = 0x2A3A66;
constexpr unsigned kRed = 0xE53935, kGold = 0xFFD54F, kBlue = 0x3B82F6, kGreen = 0x22C55E;

// Follows the pointer while held, lifted a little.
class DragBlock : public Component, public PointerHandler {
public:
    void OnMouseDown() override {
        // Keeps the distance between the block and the point where it was grabbed. Without it the
        // block's centre would jump to the pointer on the first drag.
        if (Camera* cam = Camera::main()) offset_ = transform()->position() - cam->ScreenToWorldPoint(Input::mousePosition());
        transform()->SetLocalScale({kCell * 1.15f, kCell * 1.15f, 1});
    }
    void OnMouseDrag() override {
        if (Camera* cam = Camera::main()) {
            Vec3 p = cam->ScreenToWorldPoint(Input::mousePosition()) + offset_;
            // z is set to 0 rather than taken from the sum, so the block stays in the plane of the
            // board.
            transform()->SetPosition({p.x, p.y, 0});
        }
    }
    void OnMouseUp() override { transform()->SetLocalScale({kCell, kCell, 1}); }

private:
    Vec3 offset_;
};

// The frame counter in the corner, through the immediate-mode label.
class FrameCounter : public Component {
protected:
    void Update() override {
        float dt = Time::unscaledDeltaTime();
        // The first frame seeds the average; after that a new frame counts for 5 %. At a steady
        // 1/60 s, a single frame of 0.1 s gives about 0.0208 s, so the display falls to 48 and not
        // to 10.
        smoothed_ = smoothed_ <= 0 ? dt : smoothed_ * 0.95f + dt * 0.05f;
        // The test prevents a division by zero while no time has passed. The label is
        // immediate-mode, so it is drawn anew in each update.
        if (smoothed_ > 0) OverlayLabel::Draw(fmt::format("{:.0f} fps", 1.f / smoothed_), {8, 6}, 18, Color::Hex(0x8FA3C8));
    }

private:
    float smoothed_ = 0;
};

// The order decides what covers what: the panel is at -1, cells at 0, blocks at 1, the load-test
// strip at 2 and the draggable block at 5.
SpriteRenderer* WorldSprite(const std::string& name, SpritePtr sprite, Vec2 pos, float scale, int order) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition({pos.x, pos.y, 0});
    go->transform()->SetLocalScale({scale, scale, 1});
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(std::move(sprite));
    r->SetSortingOrder(order);
    return r;
}

void BuildBoard(const DemoConfig& config) {
    auto* boardPanel = WorldSprite("Board", Sprites::Get("board"), kBoardCentre, 1, -1);
    boardPanel->SetDrawMode(SpriteDrawMode::Sliced);
    boardPanel->SetSize({kCell * kRows + 0.3f, kCell * kRows + 0.3f});
    boardPanel->SetColor(Color::white());
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kRows; ++c) {
            // 3.5 is half of 7, so the grid is centred for eight cells a side. Row 0, column 0
            // lies at (-2.45, 4.65), and rows run downwards while world y runs up.
            Vec2 p{kBoardCentre.x + (c - 3.5f) * kCell, kBoardCentre.y + (3.5f - r) * kCell};
            WorldSprite(fmt::format("Square{}", r * kRows + c), Sprites::Get("cell"), p, kCell, 0);
            // A negative colour means the cell stays bare. Squares and blocks share the index r *
            // kRows + c in their names, so Block9 lies on Square9.
            if (int color = BlockAt(r, c); color >= 0)
                WorldSprite(fmt::format("Block{}", r * kRows + c), Sprites::Block(color), p, kCell, 1);
        }
    // Load-test strip: small blocks in rows under the board, three looks in turn.
    for (int i = 0; i < config.extraSprites; ++i) {
        // Twenty blocks make a row, and after six rows the strip starts again at the top, over the
        // first ones. Block 125 has column 5 and row 6, so it lands at (-1.55, -1.9), where block
        // 5 already is.
        int col = i % 20, row = i / 20;
        Vec2 p{-3.3f + col * 0.35f, -1.9f - (row % 6) * 0.35f};
        auto look = static_cast<BlockLook>(i % 3);
        WorldSprite(fmt::format("Extra{}", i), Sprites::Block(i % Sprites::kBlockColors, look), p, 0.3f, 2);
    }
    auto* drag = WorldSprite("DemoDragBlock", Sprites::Block(2), {2.9f, -1.2f}, kCell, 5);
    drag->gameObject()->AddComponent<BoxCollider2D>();
    drag->gameObject()->AddComponent<DragBlock>();
}

void BuildList(RectTransform* canvas) {
    RectTransform* frame = Box("DemoList", canvas, 60, 900, 600, 350);
    PanelImage(frame, 18, kBoard);
    RectTransform* view = Box("Viewport", frame, 10, 10, 580, 330);
    view->gameObject()->AddComponent<RectMask>();
    // The view takes the drags: an invisible hit area over it.
    auto* hit = view->gameObject()->AddComponent<Image>();
    hit->SetColor(Color::clear());
    auto* scroll = view->gameObject()->AddComponent<ScrollView>();
    scroll->horizontal = false;
    auto* content = static_cast<RectTransform*>(GameObject::CreateWith<RectTransform>("Content", view)->transform());
    scroll->SetContent(content);

    ScrollView::ListSetup setup;
    setup.itemHeight = 60;
    // With the row height this makes a pitch of 66, so the 330-high viewport shows five rows at a
    // time.
    setup.spacing = 6;
    setup.itemCount = [] { return kListRows; };
    setup.createItem = [](RectTransform* parent) {
        auto* row = GameObject::CreateWith<RectTransform>("Row", parent);
        auto* bg = row->AddComponent<Image>();
        // The row background must not catch the pointer, so that drags reach the hit area on the
        // viewport.
        bg->raycastTarget = false;
        RectTransform* label = Box("Label", row->transform(), 24, 0, 400, 60);
        Label(label, "", 28, Color::white(), TextAnchor::MiddleLeft);
        RectTransform* tag = Box("Tag", row->transform(), 430, 0, 130, 60);
        Label(tag, "", 24, Color::Hex(kGold), TextAnchor::MiddleRight);
        return row;
    };
    // Everything that depends on the index is set here, because a virtual list may give an
    // existing row a new index. The children are found by name, so "Label" and "Tag" must match
    // createItem.
    setup.updateItem = [](int index, GameObject* row) {
        row->GetComponent<Image>()->SetSprite(PanelSprite(580, 60, 12, index % 2 ? 0x24325A : kSquare));
        row->transform()->Find("Label")->gameObject()->GetComponent<Text>()->SetText(fmt::format("第 {} 行", index + 1));
        // A made-up amount that varies by row but is the same on each run: index 0 gives 0.01,
        // index 1 gives 0.38, and the range is 0.01 to 5.00.
        row->transform()->Find("Tag")->gameObject()->GetComponent<Text>()->SetText(
            fmt::format("{:.2f}元", 0.01f * static_cast<float>((index * 37) % 500 + 1)));
    };
    scroll->SetVirtualList(setup);
}

void BuildUi(const DemoConfig& config) {
    auto* canvasObj = GameObject::CreateWith<RectTransform>("DemoCanvas");
    canvasObj->AddComponent<Canvas>();
    canvasObj->AddComponent<CanvasScaler>();
    auto* canvas = static_cast<RectTransform*>(canvasObj->transform());

    // Title banner: a red packet strip with a gold gradient label.
    RectTransform* banner = Box("Banner", canvas, 200, 28, 320, 84);
    PanelImage(banner, 28, kRed)->raycastTarget = false;
    RectTransform* title = Box("DemoTitle", banner, 0, 0, 320, 84);
    Text* t = Label(title, "开局红包", 52, Color::white(), TextAnchor::MiddleCenter);
    t->SetGradient(Color::Hex(0xFFF3C4), Color::Hex(kGold));

    // Button that counts its clicks.
    RectTransform* button = Box("DemoButton", canvas, 60, 720, 260, 80);
    PanelImage(button, 22, kBlue);
    auto* b = button->gameObject()->AddComponent<Button>();
    RectTransform* caption = Box("ClickLabel", button, 0, 0, 260, 80);
    Text* clickText = Label(caption, "点我", 32, Color::white(), TextAnchor::MiddleCenter);
    // The count is shared with the handler, so it outlives this function for as long as the
    // handler does. It is raised before it is printed, so the first click shows 1.
    auto clicks = std::make_shared<int>(0);
    b->onClick.Add([clicks, clickText] { clickText->SetText(fmt::format("点击 {} 次", ++*clicks)); });

    // Toggle with its mark and caption.
    RectTransform* toggle = Box("DemoToggle", canvas, 350, 732, 56, 56);
    PanelImage(toggle, 12, kSquare);
    auto* tg = toggle->gameObject()->AddComponent<Toggle>();
    RectTransform* mark = Box("Checkmark", toggle, 10, 10, 36, 36);
    Image* markImg = PanelImage(mark, 9, kGreen);
    markImg->raycastTarget = false;
    tg->SetGraphic(markImg);
    RectTransform* toggleCaption = Box("ToggleLabel", canvas, 418, 720, 120, 80);
    // The handler below runs on a change, so this first text has to agree with the state the
    // toggle starts in.
    Text* toggleText = Label(toggleCaption, "音效 关", 28, Color::white(), TextAnchor::MiddleLeft);
    tg->onValueChanged.Add([toggleText](bool on) { toggleText->SetText(on ? "音效 开" : "音效 关"); });

    // Slider with a value read-out.
    RectTransform* slider = Box("DemoSlider", canvas, 60, 826, 440, 48);
    auto* sl = slider->gameObject()->AddComponent<Slider>();
    auto* hitArea = slider->gameObject()->AddComponent<Image>();
    hitArea->SetColor(Color::clear());
    RectTransform* track = Box("Track", slider, 0, 16, 440, 16);
    PanelImage(track, 8, kSquare)->raycastTarget = false;
    RectTransform* fill = Box("Fill", track, 0, 0, 0, 0);
    auto* fillImg = PanelImage(fill, 8, kGold);
    // The fill's own box is still 0 by 0 here, so the sprite is made at the size of the track, 440
    // by 16.
    fillImg->SetSprite(PanelSprite(440, 16, 8, kGold));
    fillImg->type = Image::Type::Filled;  // a bar cut to the value keeps its rounded look at the left
    fillImg->raycastTarget = false;
    RectTransform* handleArea = Box("HandleArea", slider, 0, 4, 440, 40);
    RectTransform* handle = Box("Handle", handleArea, 0, 0, 40, 40);
    handle->SetPivot({0.5f, 0.5f});
    auto* handleImg = handle->gameObject()->AddComponent<Image>();
    // A radius of 20 on a 40 by 40 square makes the handle a circle.
    handleImg->SetSprite(Sprite::FromTexture("demo_handle", Texture::Create(RoundedRectImage(40, 40, 20, Color::white()))));
    handleImg->raycastTarget = false;
    sl->SetHandleRect(handle);
    handle->SetSizeDelta({40, 0});
    RectTransform* valueBox = Box("SliderValue", canvas, 520, 820, 140, 60);
    Text* valueText = Label(valueBox, "音量 50%", 26, Color::white(), TextAnchor::MiddleLeft);
    // The fill shows the value as a fraction of the full bar (fill rect left at full width).
    fill->StretchToParent();
    sl->onValueChanged.Add([valueText, fillImg](float v) {
        valueText->SetText(fmt::format("音量 {:.0f}%", v * 100));
        fillImg->SetFillAmount(v);
    });
    // Set after the handler is connected, so the change can reach the label and the fill; 0.5
    // agrees with the label's first text of 50%.
    sl->SetValue(0.5f);

    BuildList(canvas);

    // Load-test labels over the board.
    for (int i = 0; i < config.extraLabels; ++i) {
        // Five labels a row, 110 apart, with rows 90 apart: label 7 is at x = 310, y = 240. Rows
        // do not wrap, so a large count runs on down the canvas.
        RectTransform* box = Box(fmt::format("ExtraLabel{}", i), canvas, 90.f + (i % 5) * 110, 150.f + (i / 5) * 90, 100, 40);
        Label(box, fmt::format("标签{}", i), 22, Color::Hex(kGold), TextAnchor::MiddleCenter);
    }
}

}  // namespace

// Depends on nothing but row and column. Row 1, column 1 gives 9 % 7 = 2, which is under 3, so it
// holds colour 3; row 0, column 1 gives 5 and is empty.
int BlockAt(int row, int col) {
    // A fixed, lively pattern: about half the board filled, every colour present.
    return (row * 3 + col * 5 + row * col) % 7 < 3 ? (row + 2 * col) % 5 : -1;
}

Vec2 CellCentre(int row, int col) {
    // Takes the view to be 12.8 world units high, so a screen 1280 high has 100 pixels to the
    // unit.
    float ppu = Screen::height() / 12.8f;
    // The same formula as in BuildBoard; the two must change together or the points will miss the
    // cells.
    Vec2 world{kBoardCentre.x + (col - 3.5f) * kCell, kBoardCentre.y + (3.5f - row) * kCell};
    // World y grows upwards and the result grows downwards, hence the minus. On a 720 by 1280
    // screen, cell (0, 0) comes out at (115, 175). This assumes a camera centred on the world
    // origin.
    return {Screen::width() / 2.f + world.x * ppu, Screen::height() / 2.f - world.y * ppu};
}

void BuildDemo(const DemoConfig& config) {
    RenderSystem::SetClearColor(Color::Hex(kBackground));
    auto* camObj = GameObject::Create("Main Camera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->SetBackgroundColor(Color::Hex(kBackground));
    // DragBlock finds its camera through Camera::main(), so without a main camera the block could
    // not be moved.
    cam->SetMain(true);
    BuildBoard(config);
    BuildUi(config);
    GameObject::Create("FrameCounter")->AddComponent<FrameCounter>();
}

SceneBuilder DemoScene(DemoConfig config) {
    // The config is captured by value, so the builder can run after the caller's copy is gone.
    return {"Demo", [config] { BuildDemo(config); }};
}

}  // namespace demo
