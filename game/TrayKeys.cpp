/*
 * Plays a tray group from the keyboard by making the calls a pointer drag would make: PickUp,
 * GroupDragEvent and OnTheMouseUp. Keys arrive in OnKey; a digit goes to Pick, the arrows to
 * MoveTo, and Put or Cancel ends the pick. The state shared by these steps is picked_, with row_
 * and col_ as its landing; while nothing is picked, keys other than the three digits are not
 * handled. Update cancels the pick when play stops or the pointer is pressed.
 */
#include "game/TrayKeys.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "framework/ui/FocusNavigator.h"
#include "framework/ui/FocusOutline.h"
#include "game/Block.h"
#include "game/BlockGroup.h"
#include "game/GameDataManager.h"
#include "game/GameField.h"
#include "game/Square.h"

namespace game {

namespace {
using engine::KeyCode;

// Around a tray slot, in world units (slots lie 2.4 apart).
constexpr float kSlotWidth = 2.1f, kSlotHeight = 1.8f;
constexpr float kFrameBar = 0.07f;

// Needed both to pick a group and to keep it: Update asks again every frame while one is held.
bool CanPlay() { return GameDataManager::gameProcess() == GameProcess::Gameing && !BlockGroup::InputBlocked(); }
}  // namespace

void TrayKeys::OnEnable() {
    TamoFramework::FocusNavigator::AddKeyHandler(this, [this](KeyCode key) { return OnKey(key); });
}

// The handler captures this, so it must be removed before the component goes out of use.
void TrayKeys::OnDisable() {
    TamoFramework::FocusNavigator::RemoveKeyHandler(this);
    Forget();
}

void TrayKeys::Update() {
    // Without a pick, an outline still standing is removed too.
    if (!picked_) {
        Forget();
        return;
    }
    if (!CanPlay() || engine::Input::GetMouseButtonDown()) Cancel();
}

bool TrayKeys::OnKey(KeyCode key) {
    // Relies on the digit key codes being consecutive: Alpha1 gives slot 0 and Alpha3 gives slot
    // 2. Codes outside that range fall through to the movement keys.
    const int digit = static_cast<int>(key) - static_cast<int>(KeyCode::Alpha1);
    if (digit >= 0 && digit < 3) return Pick(digit);
    if (!picked_) return false;
    switch (key) {
        case KeyCode::Left: MoveTo(row_, col_ - 1); return true;
        case KeyCode::Right: MoveTo(row_, col_ + 1); return true;
        case KeyCode::Up: MoveTo(row_ - 1, col_); return true;
        case KeyCode::Down: MoveTo(row_ + 1, col_); return true;
        case KeyCode::Return:
        case KeyCode::Space: Put(); return true;
        case KeyCode::Escape: Cancel(); return true;
        default: return false;
    }
}

// Returns true when the key was used. The landing starts centred, rounded down: on an 8 by 8 board
// a shape of 2 rows and 3 columns begins at row 3, column 2.
bool TrayKeys::Pick(int slot) {
    GameField* field = GameField::inst.get();
    BlockGroup* g = field ? field->GroupInSlot(slot) : nullptr;
    // Everything is checked before any state changes, so a refused digit leaves the current pick
    // alone.
    if (!g || !g->Data || g->cubes.empty() || !g->Pickable() || !CanPlay()) return false;
    // Pressing the same digit again keeps the group where it is.
    if (g == picked_.get()) return true;
    // Only one group is held at a time, so the former one goes back first.
    if (picked_) Cancel();
    picked_ = g;
    g->PickUp();
    ShowOutline(g->transform()->parent());
    // The landing starts in the middle of the board.
    MoveTo((GameField::rowMax - g->Data->row) / 2, (GameField::colMax - g->Data->column) / 2);
    return true;
}

// Lays the picked group's cubes exactly over the squares of that landing, then lets the board judge
// the landing as it does a dragged group's.
void TrayKeys::MoveTo(int row, int col) {
    BlockGroup* g = picked_.get();
    GameField* field = GameField::inst.get();
    // The squares are indexed by row and column below, so the board must be completely built.
    if (!g || !field || field->GetSquares().size() != static_cast<std::size_t>(GameField::rowMax * GameField::colMax)) return;
    // Keeps the whole bounding box on the board. A shape 3 columns wide stops at column 5 of 8,
    // and a further press to the right leaves it there.
    row_ = std::clamp(row, 0, GameField::rowMax - g->Data->row);
    col_ = std::clamp(col, 0, GameField::colMax - g->Data->column);
    // Aligning one cube is enough, as the others keep their places relative to it. For landing row
    // 3, column 2 and a first cube at row 0, column 1 of the shape, the square id is 3 * 8 + 2 + 1
    // = 27.
    Block* cube = g->cubes.front();
    const int id = (row_ + cube->Delta.row) * GameField::colMax + col_ + cube->Delta.col;
    const engine::Vec3 square = field->GetSquares()[static_cast<std::size_t>(id)]->transform()->position();
    // The cube's distance from the group's origin, in world units; taking it off the square's
    // position puts the cube, not the origin, on the square.
    const engine::Vec3 offset = cube->transform()->position() - g->transform()->position();
    g->transform()->SetPosition(square - offset);
    BlockGroup::GroupDragEvent(g);
}

void TrayKeys::Put() {
    // Holds its own reference, because Forget clears picked_. The pick ends before the drop runs,
    // so Update no longer sees it as held.
    engine::Ref<BlockGroup> g = picked_;
    Forget();
    g->OnTheMouseUp();
}

void TrayKeys::Cancel() {
    engine::Ref<BlockGroup> g = picked_;
    Forget();
    if (!g) return;
    // Back over its slot, off the board: the board clears the shadow and the preview.
    g->transform()->SetLocalPosition({0, 0, 0});
    BlockGroup::GroupDragEvent(g.get());
    // While play goes on, this ends like an ordinary drop off the board; otherwise the group is
    // put back directly.
    if (CanPlay())
        g->OnTheMouseUp();
    else
        g->ResetPosition();  // a dialog came up or the game ended
}

void TrayKeys::Forget() {
    picked_.reset();
    if (outline_) engine::Destroy(outline_.get());
    outline_.reset();
}

void TrayKeys::ShowOutline(engine::Transform* slot) {
    if (outline_) engine::Destroy(outline_.get());
    auto* frame = engine::GameObject::Create("FocusOutline", slot);
    outline_ = frame;
    const float w = kSlotWidth / 2, h = kSlotHeight / 2;
    struct Bar {
        engine::Vec3 at;
        engine::Vec2 size;
    };
    for (const Bar& b : {Bar{{0, h, 0}, {kSlotWidth, kFrameBar}}, Bar{{0, -h, 0}, {kSlotWidth, kFrameBar}},
                         Bar{{-w, 0, 0}, {kFrameBar, kSlotHeight}}, Bar{{w, 0, 0}, {kFrameBar, kSlotHeight}}}) {
        auto* bar = engine::GameObject::Create("bar", frame->transform());
        bar->transform()->SetLocalPosition(b.at);
        bar->transform()->SetLocalScale({b.size.x, b.size.y, 1});
        auto* sr = bar->AddComponent<engine::SpriteRenderer>();
        sr->SetSprite(engine::Sprites::Get("white"));
        sr->SetColor(engine::Color::Hex(TamoFramework::kFocusColor));
    }
}

}  // namespace game
