/*
 * Plays commands, read as JSON lines, against the running game and writes the answers to a stream.
 * RunScript parses a line and hands it to Run, which injects pointer or key input, steps the loop
 * through Frames, or passes a direct command to ApplyDirectCommand and then, pauses aside, to the
 * recorder. Helpers report bad input by throwing Error; RunScript turns that into an error line
 * and goes on. DumpState collects the state from the game's singletons and the small builders
 * above it. The sound log is shared: a listener fills it and a dump empties it, so InstallSoundLog
 * has to run first.
 */
#include "app/Automation.h"

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <istream>
#include <ostream>

#include "base/EnumNames.h"
#include "engine/core/Loop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/audio/Audio.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "app/Host.h"
#include "app/Recorder.h"
#include "app/ScriptFields.h"
#include "host/SimHost.h"
#include "base/JsonReader.h"
#include "framework/popup/GameTips.h"
#include "framework/popup/PopupManager.h"
#include "framework/ui/FocusNavigator.h"
#include "game/Block.h"
#include "game/BlockGroup.h"
#include "game/Course.h"
#include "game/CourseManager.h"
#include "leaderboards/BoardsState.h"
#include "game/GameDataManager.h"
#include "game/GameField.h"
#include "game/GameSaveDataManager.h"
#include "game/SettingsAssets.h"
#include "game/Square.h"
#include "game/TrayKeys.h"
#include "game/UserGameDataManager.h"
#include "net/account_service/VelDataManager.h"
#include "net/game_service/CpDataManager.h"
#include "net/game_service/CpRequestLog.h"
#include "screens/GameUIManager.h"

namespace {

using json = nlohmann::json;
using game::GameField;
using script::Error;

constexpr std::size_t kSquares = rules::rowMax * rules::colMax;

// Stops early when the game quits (a signal, or the quit broadcast of a frame).
void Frames(int n) {
    // The step is a fixed 1/60 s, so a script plays the same game time however fast the machine
    // is. An early stop is not reported: callers carry on with their next statement, and RunScript
    // notices the quit before it reads another line.
    for (int i = 0; i < n && !engine::Loop::quitRequested(); ++i) engine::Loop::Frame(1.f / 60);
}

// The board, once the scene has laid it (a script may act in the scene's first frames).
GameField& Field() {
    if (!GameField::inst || !GameField::inst->isInit) throw Error{"no board in this scene yet"};
    return *GameField::inst;
}

engine::Camera& MainCamera() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) throw Error{"no camera"};
    return *cam;
}

// Throws through MainCamera when there is no camera. Builders that must not fail, such as
// CourseState and ScreenPlaces, therefore test Camera::main() before they call this.
engine::Vec2 ToScreen(engine::Vec3 world) {
    engine::Vec3 s = MainCamera().WorldToScreenPoint(world);
    return {s.x, s.y};
}

// Counts slots, filled or not, so the highest valid slot number is one less.
int TraySlots() { return static_cast<int>(Field().GetTouchField().size()); }

// Where the shape's top-left bounding cell sits from the group's position, lifted as the drag lifts it.
engine::Vec3 TopLeftCellOffset(const game::BlockGroup& g) {
    // Cells are centred on the group's position, with y growing upwards. A shape of 2 rows and 3
    // columns gives x = -1 * w and y = 0.5 * w, plus the current lift in tempUpPos.
    const float w = Field().sqSize.x;
    const int R = g.Data->row, C = g.Data->column;
    return {w * (0 - (C - 1) / 2.f), w * ((R - 1) / 2.f) + g.tempUpPos, 0};
}

engine::Vec2 Pointer(const json& cmd) {
    return {script::Num(cmd, "x", 0, static_cast<float>(engine::Screen::width())),
            script::Num(cmd, "y", 0, static_cast<float>(engine::Screen::height()))};
}

// Press on the group, drag over frames until its shape's top-left bounding cell lies over the square,
// release. The lift above the finger depends on the habit, so the aim is corrected every frame.
void Put(const json& cmd) {
    int slot = script::Int(cmd, "slot", 0, TraySlots() - 1);
    int row = script::Int(cmd, "row", 0, rules::rowMax - 1), col = script::Int(cmd, "col", 0, rules::colMax - 1);
    game::BlockGroup* g = Field().GroupInSlot(slot);
    if (!g || !g->Data) throw Error{"no group in slot " + std::to_string(slot)};
    // The frames run below may destroy the group, so this reference is tested after them before
    // the raw pointer g is used again.
    engine::Ref<game::BlockGroup> group = g;
    // Squares are stored row by row, so row 2, column 3 is entry 2 * colMax + 3. The position is
    // read once, as the target for the whole drag.
    engine::Vec3 square = Field().GetSquares()[static_cast<std::size_t>(row * rules::colMax + col)]->transform()->position();
    engine::Vec2 pointer = ToScreen(g->transform()->position());
    // The press lands on the group's own position and gets a frame to itself, so the game can see
    // the pick-up before the first move.
    engine::Input::InjectPointerDown(pointer);
    Frames(1);
    bool reached = false;
    // The cap ends a drag that does not settle, for example when the group is held back from the
    // square. Forty steps of 60 px cover up to 2400 px of travel.
    for (int i = 0; i < 40 && group && !reached; ++i) {
        const engine::Vec3 cell = TopLeftCellOffset(*g);
        // This is where the group's position must be for its top-left cell to lie on the square.
        // It is worked out again on each pass because the lift may have changed in the last frame.
        engine::Vec3 aim = square - cell;
        engine::Vec2 target = ToScreen(aim);
        // Move in steps of at most 60 px, as a finger would.
        engine::Vec2 d = target - pointer;
        float len = d.Length();
        // With 150 px to go and a target that stays put, the pointer moves 60, then 60, then takes
        // the last 30 in one step. The division is reached only when len is over 60, so it cannot
        // be by zero.
        pointer = len > 60 ? pointer + d * (60 / len) : target;
        engine::Input::InjectPointerMove(pointer);
        Frames(1);
        // Leaving here keeps reached false, so a group that vanished in mid-drag ends in the error
        // below.
        if (!group) break;
        engine::Vec3 at = g->transform()->position() + cell;
        // Both conditions matter: the last step must have gone all the way to the target, and the
        // group must really have followed, to within 0.02 world units on each axis.
        reached = len <= 60 && std::fabs(at.x - square.x) < 0.02f && std::fabs(at.y - square.y) < 0.02f;
    }
    // The pointer goes up even when the aim failed, so the next command does not start with a drag
    // still in progress.
    engine::Input::InjectPointerUp();
    Frames(2);  // the release, then the frame in which its sounds start
    if (!reached)
        throw Error{"the landing at row " + std::to_string(row) + ", col " + std::to_string(col) + " cannot be reached"};
}

void SetBoard(const json& cmd) {
    auto& squares = Field().GetSquares();
    // The same number as least and greatest length makes the list cover the whole board; a partial
    // board is refused.
    const json& board = script::List(cmd, "board", kSquares, kSquares);
    std::array<int, kSquares> colours{};
    base::JsonReader rd("script");
    // All entries are read into colours before a square is touched, so a bad value at the end of
    // the list leaves the board as it was.
    for (std::size_t i = 0; i < kSquares; ++i) {
        rd.Integer(board[i], colours[i], "board", -1, rules::kColorCount - 1);
        if (!rd.ok()) throw Error{"board entry " + std::to_string(i) + " must be -1 or a colour value"};
    }
    for (std::size_t i = 0; i < kSquares && i < squares.size(); ++i) {
        int v = colours[i];
        if (v < 0) {
            // An entry of -1 empties the square; one that is already empty has no block and is
            // left alone.
            if (game::Block* b = squares[i]->block.get()) b->Crush();
        } else {
            squares[i]->SpawnBlock(game::BlockType::Normal, static_cast<game::BlockColorType>(v));
        }
    }
    // Runs after the last square has changed, so the groups are judged against the finished board
    // and not a half-built one.
    Field().UpdateGroupStatus(false);
}

void SetTray(const json& cmd) {
    const json& slots = script::List(cmd, "slots", 0, static_cast<std::size_t>(TraySlots()));
    const auto* shapes = game::BlockGroupDataService::Instance();
    // This pass only checks. The old groups are destroyed further down, so a bad slot throws while
    // the tray is still whole.
    for (const json& s : slots) {
        // Null asks for an empty slot. The list may also be shorter than the tray, which gives the
        // remaining slots no new group.
        if (s.is_null()) continue;
        if (!s.is_object()) throw Error{"each slot is null or {\"id\":N,\"color\":C}"};
        int id = script::Int(s, "id", 0, std::numeric_limits<int>::max());
        // The result is dropped on purpose: the call is made for the error it throws when the
        // colour is out of range.
        script::Int(s, "color", 0, rules::kColorCount - 1);
        if (!shapes->GetGroupData(id)) throw Error{"no shape with id " + std::to_string(id)};
    }
    auto& groups = Field().GetCubeGroup();
    // The objects must be destroyed before the list is cleared, since the list is what leads to
    // them here.
    for (auto& g : groups)
        if (g) engine::Destroy(g->gameObject());
    groups.clear();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // The list grows by one entry per slot before the spawn, so index i exists when
        // SpawnGroupForce is called with it. An empty slot gets its entry too, which keeps later
        // indices in step.
        groups.emplace_back();
        const json& s = slots[i];
        if (!s.is_null())
            Field().SpawnGroupForce(static_cast<int>(i), s["id"].get<int>(),
                                    static_cast<game::BlockColorType>(s["color"].get<int>()));
    }
    // Entries still empty are dropped at the end. From here on a position in this list is not a
    // slot number: after [null, group] the group may sit at index 0, which is why other code asks
    // GroupInSlot.
    std::erase_if(groups, [](auto& g) { return !g; });
    Field().UpdateGroupStatus(false);
}

// Both records are checked before either changes.
void Set(const json& cmd) {
    auto& save = game::GameSaveDataManager::Instance()->data;
    auto& user = game::UserGameDataManager::Instance()->data;
    // Patched works towards a new value, and an error in "user" is thrown before "save" has been
    // assigned. A key that is absent keeps the present record.
    auto newSave = cmd.contains("save") ? script::Patched(save, cmd["save"], "save") : save;
    auto newUser = cmd.contains("user") ? script::Patched(user, cmd["user"], "user") : user;
    save = std::move(newSave);
    user = std::move(newUser);
    game::Block::RefreshAllSprites();
}

void Screenshot(const json& cmd) {
    const std::string file = script::Text(cmd, "file");
    // A renderer that draws no pixels has nothing to save, so an offscreen one of the same screen
    // size takes its place. It is not swapped back, so later screenshots can go on using it.
    if (!engine::RenderSystem::renderer().drawsPixels())
        engine::RenderSystem::Install(engine::MakeOffscreenRenderer(engine::Screen::width(), engine::Screen::height()));
    // Draws the present state without a loop frame, so taking a picture does not move the game on.
    engine::RenderSystem::RenderFrame();
    if (!engine::RenderSystem::SaveScreenshot(file)) throw Error{"the screenshot failed"};
}

// Clicks the first active interface element of that name, at the centre of its screen rectangle.
void Tap(const json& cmd) {
    const std::string name = script::Text(cmd, "name");
    engine::ui::RectTransform* target = nullptr;
    // The visit ends when the callback returns true. A namesake whose transform is not a
    // RectTransform leaves target null, so the search goes on past it.
    engine::detail::VisitAllObjects([&](engine::GameObject* go) {
        if (go->activeInHierarchy() && go->name() == name) target = dynamic_cast<engine::ui::RectTransform*>(go->transform());
        return target != nullptr;
    });
    if (!target) throw Error{"no active interface element named " + name};
    engine::Vec2 at = target->GetScreenRect().center();
    // Press and release are put in separate frames, so the element sees a pointer that is down
    // before it sees it go up.
    engine::Input::InjectPointerDown(at);
    Frames(1);
    engine::Input::InjectPointerUp();
    Frames(1);
}

// A key by its script name: "escape" (also the back key), "enter", "space", "tab", the arrows, a digit
// or a letter.
std::optional<engine::KeyCode> ScriptKey(const std::string& key) {
    using engine::KeyCode;
    static const std::map<std::string, KeyCode, std::less<>> named{
        {"escape", KeyCode::Escape}, {"enter", KeyCode::Return}, {"space", KeyCode::Space}, {"tab", KeyCode::Tab},
        {"left", KeyCode::Left},     {"right", KeyCode::Right},  {"up", KeyCode::Up},       {"down", KeyCode::Down}};
    // Names are tried first; whatever is left must be a single character. Capital letters match
    // neither range below and give nullopt.
    if (auto it = named.find(key); it != named.end()) return it->second;
    if (key.size() != 1) return std::nullopt;
    // Relies on the letters being consecutive in KeyCode, as the digits must be below: "c" is A +
    // 2 and "7" is Alpha0 + 7.
    if (key[0] >= 'a' && key[0] <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key[0] - 'a'));
    if (key[0] >= '0' && key[0] <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key[0] - '0'));
    return std::nullopt;
}

void Key(const json& cmd) {
    std::optional<engine::KeyCode> key = ScriptKey(script::Text(cmd, "key"));
    if (!key) throw Error{"\"key\" is escape, enter, space, tab, left, right, up, down, a digit or a letter"};
    engine::Input::InjectKeyTap(*key);
    Frames(2);
}

// {"do":"host"} with one of "ad" (watch|close|fail), "page" (close|confirm), "login" (confirm|cancel).
void Host(const json& cmd) {
    host::SimHost* sim = InstalledSimHost();
    if (!sim) throw Error{"no simulated host (--host none)"};
    host::Overlays& o = sim->overlays();
    bool done = false;
    // The keys are tried in the order ad, page, login and the first one present decides. A command
    // holding both "ad" and "page" answers just the ad.
    if (cmd.contains("ad")) {
        const std::string how = script::Text(cmd, "ad");
        if (how != "watch" && how != "close" && how != "fail") throw Error{"\"ad\" is watch, close or fail"};
        done = o.FinishAd(how == "watch" ? host::Overlays::AdEnd::Watch
                          : how == "close" ? host::Overlays::AdEnd::Close : host::Overlays::AdEnd::Fail);
    } else if (cmd.contains("page")) {
        const std::string action = script::Text(cmd, "page");
        if (action != "close" && action != "confirm") throw Error{"\"page\" is close or confirm"};
        // Confirm is offered to the open page first; the withdrawal is tried only if the page did
        // not take it. Close has no such second step.
        done = action == "close" ? o.ClosePage() : o.ConfirmPage() || sim->ConfirmWithdraw();
    } else if (cmd.contains("login")) {
        const std::string answer = script::Text(cmd, "login");
        if (answer != "confirm" && answer != "cancel") throw Error{"\"login\" is confirm or cancel"};
        done = o.AnswerLogin(answer == "confirm");
    } else {
        throw Error{"host needs \"ad\", \"page\" or \"login\""};
    }
    // A well-formed answer with nothing to receive it is still an error, so a script learns that
    // the overlay it expected was not there.
    if (!done) throw Error{"no such host overlay is up"};
}

// Returns false when the script should end (quit).
bool Run(const json& cmd, std::ostream& out) {
    const std::string what = script::Text(cmd, "do");
    if (what == "frames") {
        Frames(script::Int(cmd, "n", 0, kMaxFramesPerCommand));
    } else if (what == "wait") {
        // Seconds become frames, rounded up: 0.5 s is 30 frames and 0.01 s is 1. The small
        // subtraction stops a product a hair above a whole number from costing an extra frame, and
        // 0 s still gives 0.
        Frames(static_cast<int>(std::ceil(script::Num(cmd, "s", 0, kMaxWaitSeconds) * 60 - 1e-4f)));
    } else if (what == "put") {
        Put(cmd);
    } else if (what == "press" || what == "move") {
        // The pointer stays down after a press until a "release" command, so a script can build
        // its own drag from press, moves and release.
        engine::Vec2 p = Pointer(cmd);
        if (what == "press")
            engine::Input::InjectPointerDown(p);
        else
            engine::Input::InjectPointerMove(p);
        Frames(1);
    } else if (what == "tap") {
        Tap(cmd);
    } else if (what == "release") {
        engine::Input::InjectPointerUp();
        Frames(1);
    } else if (what == "key") {
        Key(cmd);
    } else if (IsDirectCommand(what)) {
        // Applied before it is recorded: a command that throws leaves this function here and does
        // not enter the recording.
        ApplyDirectCommand(cmd);
        // A pause is kept where every pause is, in the loop.
        if (what != "pause" && what != "resume") replay::Recorder::Command(cmd);
        // The host's messages reach the game in the next frame; a scene loads over two.
        if (what == "host") Frames(1);
        if (what == "scene") Frames(2);
    } else if (what == "quit") {
        return false;
    } else if (what == "dump") {
        // An indent of -1 keeps the dump on one line. The library throws on invalid UTF-8 by
        // default; with replace, a broken string in the state cannot cost the whole dump.
        out << DumpState().dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    } else if (what == "screenshot") {
        Screenshot(cmd);
    } else {
        throw Error{"unknown command \"" + what + "\""};
    }
    return true;
}

// The tutorial: its step, the squares open to a drop, the tray slots whose group can
// be picked up, and the finger loop's ends in logical screen pixels (null while no finger shows).
json CourseState() {
    const auto& user = game::UserGameDataManager::Instance()->data;
    json course{{"step", user.tutorialStep},
                {"open", json::array()},
                {"pickable", json::array()},
                {"finger", nullptr}};
    GameField* field = GameField::inst.get();
    // Without a laid board the step is still reported, with empty lists and no finger. The check
    // also means the Field() call further down cannot throw.
    if (!field || !field->isInit) return course;
    for (game::Square* s : field->GetSquares())
        if (s->isCanPut) course["open"].push_back(s->id);
    for (int slot = 0; slot < static_cast<int>(field->GetTouchField().size()); ++slot)
        if (game::BlockGroup* g = Field().GroupInSlot(slot); g && g->Pickable()) course["pickable"].push_back(slot);
    const game::CourseManager* manager = game::CourseManager::Instance();
    const game::Course* overlay = manager ? manager->course.get() : nullptr;
    if (overlay && overlay->FingerShown() && engine::Camera::main()) {
        auto point = [](engine::Vec3 world) {
            engine::Vec2 s = ToScreen(world);
            return json::array({std::lround(s.x), std::lround(s.y)});
        };
        course["finger"] = {{"from", point(overlay->fingerFrom)}, {"to", point(overlay->fingerTo)}};
    }
    return course;
}

// The keyboard: the widget with the focus, by name, and the group picked by keys with its landing.
json KeysState() {
    const engine::GameObject* focus = TamoFramework::FocusNavigator::focused();
    json keys{{"focus", focus ? json(focus->name()) : json(nullptr)}, {"picked", nullptr}};
    GameField* field = GameField::inst.get();
    const game::TrayKeys* tray = field ? field->gameObject()->GetComponent<game::TrayKeys>() : nullptr;
    if (!tray || !tray->picked()) return keys;
    // The picked group is known by pointer, so its slot is found by comparison. If no slot holds
    // it, "picked" stays null.
    for (int slot = 0; slot < static_cast<int>(field->GetTouchField().size()); ++slot)
        if (field->GroupInSlot(slot) == tray->picked())
            keys["picked"] = {{"slot", slot}, {"row", tray->row()}, {"col", tray->col()}};
    return keys;
}

// The clips started since the previous dump.
std::vector<std::string>& SoundLog() {
    // A function-local static lives until the program ends, so the listener can append to it at
    // any time. Its address also serves as the listener's key.
    static std::vector<std::string> log;
    return log;
}
void InstallSoundLog() {
    const void* key = &SoundLog();
    // RunScript and DumpState both call this, so the key is looked up first; a second listener
    // would log each clip twice.
    if (!engine::Audio::played.Contains(key))
        engine::Audio::played.Add([](const std::string& name) { SoundLog().push_back(name); }, key);
}
std::vector<std::string> TakeSounds() {
    std::vector<std::string> out;
    // The swap hands over the list and leaves an empty one behind, so a clip appears in one dump
    // and not again in the next.
    out.swap(SoundLog());
    return out;
}

// The texts shown under `t`, in hierarchy order.
void VisibleTexts(const engine::Transform& t, json& out) {
    // An inactive object hides its whole branch. A disabled or empty Text is merely skipped, and
    // its children are still visited.
    if (!t.gameObject()->activeInHierarchy()) return;
    if (auto* text = t.gameObject()->GetComponent<engine::ui::Text>(); text && text->enabled() && !text->text().empty())
        out.push_back(text->text());
    for (const engine::Transform* child : t.children()) VisibleTexts(*child, out);
}

// Each popup showing, bottom first, by its class name (its template's name).
nlohmann::ordered_json Popups() {
    auto out = nlohmann::ordered_json::array();
    const auto& pm = TamoFramework::PopupManager::inst;
    if (!pm || !pm->dialogCanvas) return out;
    for (const engine::Transform* child : pm->dialogCanvas->transform()->children()) {
        // The canvas may hold children that are not popups; the PopupBase component tells them
        // apart.
        if (!child->gameObject()->activeInHierarchy() || !child->gameObject()->GetComponent<TamoFramework::PopupBase>())
            continue;
        json texts = json::array();
        VisibleTexts(*child, texts);
        nlohmann::ordered_json popup;
        popup["type"] = child->gameObject()->name();
        popup["texts"] = std::move(texts);
        out.push_back(std::move(popup));
    }
    return out;
}

// Where a pointer reaches things, in pointer pixels: each active button's box (the first of a name, as a tap
// finds it), each square's centre, and each tray group's centre (where to pick it up) and top-left cell as a
// drag draws it (lifted). Whatever drives a window from outside aims with these.
json ScreenPlaces() {
    json buttons = json::object();
    engine::detail::VisitAllObjects([&](engine::GameObject* go) {
        auto* rt = dynamic_cast<engine::ui::RectTransform*>(go->transform());
        // The first button of a name wins and later ones are ignored. The callback returns false
        // throughout, so the visit covers all objects.
        if (rt && go->activeInHierarchy() && go->GetComponent<engine::ui::Button>() && !buttons.contains(go->name())) {
            const engine::Rect r = rt->GetScreenRect();
            buttons[go->name()] = {r.x, r.y, r.width, r.height};
        }
        return false;
    });
    json squares = json::array(), tray = json::array();
    // Without a laid board or a camera, "squares" and "tray" stay empty arrays, while the buttons
    // are still listed.
    if (GameField* field = GameField::inst.get(); field && field->isInit && engine::Camera::main()) {
        auto point = [](engine::Vec3 world) {
            const engine::Vec2 p = ToScreen(world);
            return json{p.x, p.y};
        };
        for (game::Square* s : field->GetSquares()) squares.push_back(point(s->transform()->position()));
        for (int slot = 0; slot < TraySlots(); ++slot) {
            const game::BlockGroup* g = field->GroupInSlot(slot);
            if (!g || !g->Data) {
                // An empty slot gets null instead of being left out, so the index in "tray" is the
                // slot number.
                tray.push_back(nullptr);
                continue;
            }
            const engine::Vec3 at = g->transform()->position();
            tray.push_back({{"at", point(at)}, {"cell", point(at + TopLeftCellOffset(*g))}});
        }
    }
    return {{"size", {engine::Screen::width(), engine::Screen::height()}},
            {"buttons", buttons},
            {"squares", squares},
            {"tray", tray}};
}

}  // namespace

bool IsDirectCommand(const std::string& what) {
    // These names must match the branches of ApplyDirectCommand. A command added only there would
    // be "unknown" to Run; one added only here would end in that function's last throw.
    for (const char* name : {"host", "pause", "resume", "scene", "setboard", "settray", "set"})
        if (what == name) return true;
    return false;
}

void ApplyDirectCommand(const json& cmd) {
    const std::string what = script::Text(cmd, "do");
    if (what == "host") {
        Host(cmd);
    } else if (what == "pause" || what == "resume") {
        engine::Loop::Pause(what == "pause");
    } else if (what == "scene") {
        if (!engine::SceneManager::LoadScene(script::Int(cmd, "index", 0, std::numeric_limits<int>::max())))
            throw Error{"no such scene"};
    } else if (what == "setboard") {
        SetBoard(cmd);
    } else if (what == "settray") {
        SetTray(cmd);
    } else if (what == "set") {
        Set(cmd);
    } else {
        throw Error{"\"" + what + "\" is not a command of the game's outside input"};
    }
}

nlohmann::ordered_json DumpState() {
    // Needed here for callers that dump without RunScript. Clips started before the first install
    // are not in the log.
    InstallSoundLog();
    nlohmann::ordered_json state;
    state["scene"] = engine::SceneManager::GetActiveScene().buildIndex;  // 0 menu, 1 game, -1 the start-up
    state["frame"] = engine::Time::frameCount();
    state["gameProcess"] = std::string(base::EnumName(game::GameDataManager::gameProcess()));
    json board = json::array(), tray = json::array();
    if (GameField* field = GameField::inst.get(); field && field->isInit) {
        // Same order and same -1 for an empty square as "setboard" reads. Block types are not
        // listed, and "setboard" lays Normal blocks.
        for (game::Square* s : field->GetSquares())
            board.push_back(s->block ? static_cast<int>(s->block->blockColorType) : -1);
        for (int slot = 0; slot < static_cast<int>(field->GetTouchField().size()); ++slot) {
            game::BlockGroup* g = Field().GroupInSlot(slot);
            // The colour is read from the first cube, so a group without cubes has to be reported
            // as an empty slot.
            if (!g || !g->Data || g->cubes.empty()) {
                tray.push_back(nullptr);
                continue;
            }
            tray.push_back({{"slot", slot},
                            {"id", g->Data->id},
                            {"color", static_cast<int>(g->cubes.front()->blockColorType)},
                            {"status", std::string(base::EnumName(g->Status))}});
        }
    }
    state["board"] = board;
    state["tray"] = tray;
    state["save"] = json(game::GameSaveDataManager::Instance()->data);
    state["user"] = json(game::UserGameDataManager::Instance()->data);
    state["course"] = CourseState();
    state["popups"] = Popups();
    state["keys"] = KeysState();
    const game::CpDataManager& cp = *game::CpDataManager::Instance();
    state["cp"] = json{{"info", cp.data.info}, {"game", cp.data.game}, {"onceGameData", cp.onceGameData}};
    state["net"] = game::CpRequestLog::Describe();
    const auto& vel = *MainProject::VelDataManager::Instance();
    state["vel"] = json{{"data", vel.data}, {"withdrawConfigs", vel.withdrawConfigs}, {"lastFailure", vel.lastFailure}};
    state["boards"] = game::BoardsState();
    if (game::GameUIManager* hud = game::GameUIManager::inst.get()) {
        state["hud"] = hud->VisibleState();
        json texts = json::array();
        VisibleTexts(*hud->transform(), texts);
        // The texts are added to the object that VisibleState returned, so "hud" must be set
        // before this line.
        state["hud"]["texts"] = std::move(texts);
    } else {
        state["hud"] = nullptr;
    }
    state["screen"] = ScreenPlaces();
    state["toasts"] = TamoFramework::GameTips::TakeShown();
    // A dump is not a pure read: this call empties the log, so a second dump straight after shows
    // no sounds.
    state["sounds"] = TakeSounds();
    if (host::SimHost* sim = InstalledSimHost()) {
        json host = sim->overlays().Describe();
        host["calls"] = sim->TakeCalls();
        state["host"] = host;
        state["tracked"] = sim->events().TakeRecent();
    } else {
        // The keys exist with or without a simulated host, so a reader of the dump need not test
        // for them.
        state["host"] = nullptr;
        state["tracked"] = json::array();
    }
    return state;
}

int RunScript(std::istream& in, std::ostream& out) {
    InstallSoundLog();
    std::string line;
    int number = 0, failed = 0;
    bool more = true;
    // The quit is tested before getline, so a finished game does not sit waiting for another line
    // on standard input.
    while (more && !engine::Loop::quitRequested() && std::getline(in, line)) {
        // Blank lines are counted too, so the number in an error line matches the line in the
        // script.
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // With exceptions off, a syntax error yields a discarded value, which the check below
        // reports like other bad commands.
        json cmd = json::parse(line, nullptr, false);
        try {
            if (cmd.is_discarded() || !cmd.is_object()) throw Error{"not a JSON object"};
            // When Run throws, more keeps its value of true, so one failed command does not end
            // the script.
            more = Run(cmd, out);
        } catch (const Error& e) {
            ++failed;
            out << json{{"error", e.what}, {"line", number}}.dump() << '\n';
        }
        // Flushed after each command, so a program driving the game through a pipe gets its answer
        // before it sends the next line.
        out.flush();
    }
    // A quit from the script or the end of it: the game quits as the app would, in one more frame unless a
    // frame has already broadcast the quit.
    engine::Loop::Quit();
    engine::Loop::RunHeadless(1);
    return failed;
}
