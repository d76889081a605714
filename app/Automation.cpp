#include "app/Automation.h"

#include <cmath>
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
#include "engine/ui/RectTransform.h"
#include "game/Block.h"
#include "game/BlockGroup.h"
#include "game/GameDataManager.h"
#include "game/GameField.h"
#include "game/GameSaveDataManager.h"
#include "game/Square.h"
#include "game/UserGameDataManager.h"

namespace {

using json = nlohmann::json;
using game::GameField;

void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Loop::Frame(1.f / 60);
}

// Thrown only inside this file, for one bad script line; the runner reports it and goes on.
struct ScriptError {
    std::string what;
};

GameField& Field() {
    if (!GameField::inst) throw ScriptError{"no board in this scene"};
    return *GameField::inst;
}

int Int(const json& cmd, const char* key) {
    auto it = cmd.find(key);
    if (it == cmd.end() || !it->is_number_integer()) throw ScriptError{std::string("\"") + key + "\" must be an integer"};
    return it->get<int>();
}

float Num(const json& cmd, const char* key) {
    auto it = cmd.find(key);
    if (it == cmd.end() || !it->is_number()) throw ScriptError{std::string("\"") + key + "\" must be a number"};
    return it->get<float>();
}

engine::Camera& MainCamera() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) throw ScriptError{"no camera"};
    return *cam;
}

engine::Vec2 ToScreen(engine::Vec3 world) {
    engine::Vec3 s = MainCamera().WorldToScreenPoint(world);
    return {s.x, s.y};
}

game::BlockGroup* GroupInSlot(int slot) {
    auto& slots = Field().GetTouchField();
    if (slot < 0 || slot >= static_cast<int>(slots.size())) return nullptr;
    for (auto& g : Field().GetCubeGroup())
        if (g && g->transform()->parent() == slots[static_cast<std::size_t>(slot)].get()) return g.get();
    return nullptr;
}

// Press on the group, drag over frames until its shape's top-left bounding cell lies over the square,
// release. The lift above the finger depends on the habit, so the aim is corrected every frame.
void Put(const json& cmd) {
    int slot = Int(cmd, "slot"), row = Int(cmd, "row"), col = Int(cmd, "col");
    if (row < 0 || row > 7 || col < 0 || col > 7) throw ScriptError{"row and col must be 0..7"};
    game::BlockGroup* g = GroupInSlot(slot);
    if (!g || !g->Data) throw ScriptError{"no group in slot " + std::to_string(slot)};
    engine::Ref<game::BlockGroup> group = g;
    engine::Vec3 square = Field().GetSquares()[static_cast<std::size_t>(row * 8 + col)]->transform()->position();
    engine::Vec2 pointer = ToScreen(g->transform()->position());
    engine::Input::InjectPointerDown(pointer);
    Frames(1);
    bool reached = false;
    for (int i = 0; i < 40 && group && !reached; ++i) {
        const float w = Field().sqSize.x;
        const int R = g->Data->row, C = g->Data->column;
        engine::Vec3 cell{w * (0 - (C - 1) / 2.f), w * ((R - 1) / 2.f) + g->tempUpPos, 0};
        engine::Vec3 aim = square - cell;
        engine::Vec2 target = ToScreen(aim);
        // Move in steps of at most 60 px, as a finger would.
        engine::Vec2 d = target - pointer;
        float len = d.Length();
        pointer = len > 60 ? pointer + d * (60 / len) : target;
        engine::Input::InjectPointerMove(pointer);
        Frames(1);
        if (!group) break;
        engine::Vec3 at = g->transform()->position() + cell;
        reached = len <= 60 && std::fabs(at.x - square.x) < 0.02f && std::fabs(at.y - square.y) < 0.02f;
    }
    engine::Input::InjectPointerUp();
    Frames(2);  // the release, then the frame in which its sounds start
    if (!reached) throw ScriptError{"the landing at row " + std::to_string(row) + ", col " + std::to_string(col) +
                                    " cannot be reached"};
}

void SetBoard(const json& cmd) {
    auto it = cmd.find("board");
    if (it == cmd.end() || !it->is_array() || it->size() != 64) throw ScriptError{"\"board\" must list 64 entries"};
    auto& squares = Field().GetSquares();
    for (std::size_t i = 0; i < 64; ++i) {
        const json& v = (*it)[i];
        if (!v.is_number_integer() || v.get<int>() < -1 || v.get<int>() >= rules::kColorCount)
            throw ScriptError{"board entry " + std::to_string(i) + " must be -1 or a colour value"};
    }
    for (std::size_t i = 0; i < 64 && i < squares.size(); ++i) {
        int v = (*it)[i].get<int>();
        if (v < 0) {
            if (game::Block* b = squares[i]->block.get()) b->Crush();
        } else {
            squares[i]->SpawnBlock(game::BlockType::Normal, static_cast<game::BlockColorType>(v));
        }
    }
    Field().UpdateGroupStatus(false);
}

void SetTray(const json& cmd) {
    auto it = cmd.find("slots");
    if (it == cmd.end() || !it->is_array()) throw ScriptError{"\"slots\" must be a list"};
    for (const json& s : *it)
        if (!s.is_null() && !(s.is_object() && s.contains("id") && s["id"].is_number_integer() && s.contains("color") &&
                              s["color"].is_number_integer() && s["color"].get<int>() >= 0 &&
                              s["color"].get<int>() < rules::kColorCount))
            throw ScriptError{"each slot is null or {\"id\":N,\"color\":C}"};
    auto& groups = Field().GetCubeGroup();
    for (auto& g : groups)
        if (g) engine::Destroy(g->gameObject());
    groups.clear();
    for (std::size_t i = 0; i < it->size(); ++i) {
        groups.emplace_back();
        const json& s = (*it)[i];
        if (!s.is_null())
            Field().SpawnGroupForce(static_cast<int>(i), s["id"].get<int>(),
                                    static_cast<game::BlockColorType>(s["color"].get<int>()));
    }
    std::erase_if(groups, [](auto& g) { return !g; });
    Field().UpdateGroupStatus(false);
}

template <class T>
void Overwrite(T& record, const json& patch, const char* name) {
    if (!patch.is_object()) throw ScriptError{std::string("\"") + name + "\" must be an object"};
    json j = record;
    j.update(patch);
    try {
        record = j.get<T>();
    } catch (const json::exception& ex) {
        throw ScriptError{std::string(name) + ": " + ex.what()};
    }
}

void Screenshot(const json& cmd) {
    auto it = cmd.find("file");
    if (it == cmd.end() || !it->is_string()) throw ScriptError{"\"file\" must be a path"};
    if (!engine::RenderSystem::renderer().drawsPixels())
        engine::RenderSystem::Install(engine::MakeOffscreenRenderer(engine::Screen::width(), engine::Screen::height()));
    engine::RenderSystem::RenderFrame();
    if (!engine::RenderSystem::SaveScreenshot(it->get<std::string>())) throw ScriptError{"the screenshot failed"};
}

// Clicks the first active interface element of that name, at the centre of its screen rectangle.
void Tap(const json& cmd) {
    auto it = cmd.find("name");
    if (it == cmd.end() || !it->is_string()) throw ScriptError{"\"name\" must name an element"};
    engine::ui::RectTransform* target = nullptr;
    engine::detail::VisitAllObjects([&](engine::GameObject* go) {
        if (go->activeInHierarchy() && go->name() == it->get<std::string>())
            target = dynamic_cast<engine::ui::RectTransform*>(go->transform());
        return target != nullptr;
    });
    if (!target) throw ScriptError{"no active interface element named " + it->get<std::string>()};
    engine::Vec2 at = target->GetScreenRect().center();
    engine::Input::InjectPointerDown(at);
    Frames(1);
    engine::Input::InjectPointerUp();
    Frames(1);
}

// Returns false when the script should end (quit).
bool Run(const json& cmd, std::ostream& out) {
    auto it = cmd.find("do");
    if (it == cmd.end() || !it->is_string()) throw ScriptError{"\"do\" must name a command"};
    const std::string what = it->get<std::string>();
    if (what == "frames") {
        Frames(Int(cmd, "n"));
    } else if (what == "wait") {
        Frames(static_cast<int>(std::ceil(Num(cmd, "s") * 60 - 1e-4f)));
    } else if (what == "put") {
        Put(cmd);
    } else if (what == "press" || what == "move") {
        engine::Vec2 p{Num(cmd, "x"), Num(cmd, "y")};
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
        const std::string key = cmd.value("key", "");
        if (key == "escape") {
            engine::Input::InjectBackKey();
        } else if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') {
            auto code = static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::A) + (key[0] - 'a'));
            engine::Input::InjectKeyDown(code);
            Frames(1);
            engine::Input::InjectKeyUp(code);
        } else {
            throw ScriptError{"key is \"escape\" or a letter"};
        }
        Frames(2);
    } else if (what == "pause" || what == "resume") {
        engine::Loop::Pause(what == "pause");
    } else if (what == "quit") {
        return false;
    } else if (what == "scene") {
        if (!engine::SceneManager::LoadScene(Int(cmd, "index"))) throw ScriptError{"no such scene"};
        Frames(2);
    } else if (what == "setboard") {
        SetBoard(cmd);
    } else if (what == "settray") {
        SetTray(cmd);
    } else if (what == "set") {
        if (cmd.contains("save")) Overwrite(game::GameSaveDataManager::Instance()->data, cmd["save"], "save");
        if (cmd.contains("user")) Overwrite(game::UserGameDataManager::Instance()->data, cmd["user"], "user");
    } else if (what == "dump") {
        out << DumpState().dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    } else if (what == "screenshot") {
        Screenshot(cmd);
    } else {
        throw ScriptError{"unknown command \"" + what + "\""};
    }
    return true;
}

// The clips started since the previous dump.
std::vector<std::string>& SoundLog() {
    static std::vector<std::string> log;
    return log;
}
void InstallSoundLog() {
    const void* key = &SoundLog();
    if (!engine::Audio::played.Contains(key))
        engine::Audio::played.Add([](const std::string& name) { SoundLog().push_back(name); }, key);
}
std::vector<std::string> TakeSounds() {
    std::vector<std::string> out;
    out.swap(SoundLog());
    return out;
}

}  // namespace

nlohmann::ordered_json DumpState() {
    InstallSoundLog();
    nlohmann::ordered_json state;
    state["scene"] = engine::SceneManager::GetActiveScene().name;
    state["frame"] = engine::Time::frameCount();
    state["gameProcess"] = std::string(base::EnumName(game::GameDataManager::gameProcess()));
    json board = json::array(), tray = json::array();
    if (GameField* field = GameField::inst.get()) {
        for (game::Square* s : field->GetSquares())
            board.push_back(s->block ? static_cast<int>(s->block->blockColorType) : -1);
        for (int slot = 0; slot < static_cast<int>(field->GetTouchField().size()); ++slot) {
            game::BlockGroup* g = GroupInSlot(slot);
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
    state["sounds"] = TakeSounds();
    return state;
}

int RunScript(std::istream& in, std::ostream& out) {
    InstallSoundLog();
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        bool more = true;
        json cmd = json::parse(line, nullptr, false);
        try {
            if (cmd.is_discarded() || !cmd.is_object()) throw ScriptError{"not a JSON object"};
            more = Run(cmd, out);
        } catch (const ScriptError& e) {
            out << json{{"error", "line " + std::to_string(number) + ": " + e.what}}.dump() << '\n';
        }
        out.flush();
        if (!more) break;
    }
    engine::Loop::Quit();
    Frames(1);
    return 0;
}
