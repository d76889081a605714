#include "tests/fuzz/ScriptWorld.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/Automation.h"
#include "app/Host.h"
#include "app/Registry.h"
#include "app/Scenes.h"
#include "engine/core/Random.h"
#include "engine/core/Reset.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/DataDir.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// On a memory file system where there is one: the store commits (and syncs) on every pause and quit.
// Removed at exit, after the store and the host, which were made after it, have closed their files.
struct ScratchDir {
    fs::path path;
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};
const fs::path& Scratch() {
    static const ScratchDir dir{(fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                                ("bp-fuzz-" + std::to_string(::getpid()))};
    return dir.path;
}

std::string Bounded(const std::string& line) {
    json cmd = json::parse(line, nullptr, false);
    if (!cmd.is_object()) return line;
    if (auto n = cmd.find("n"); n != cmd.end() && n->is_number_integer() && *n > kMaxScriptFrames) *n = kMaxScriptFrames;
    if (auto s = cmd.find("s"); s != cmd.end() && s->is_number() && *s > kMaxScriptSeconds) *s = kMaxScriptSeconds;
    if (auto f = cmd.find("file"); f != cmd.end() && f->is_string()) *f = (Scratch() / "screenshot.png").string();
    return cmd.dump();
}

}  // namespace

void StartFreshGame() {
    const fs::path& dir = Scratch();  // before the store and the host are made
    engine::ResetWorld();  // also closes the store, so its file can go
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    engine::DataDir::Set(dir.string());
    // A screenshot leaves a drawing renderer behind; the next input starts without one again.
    if (engine::RenderSystem::renderer().drawsPixels()) engine::RenderSystem::Install(engine::MakeNullRenderer());
    engine::Random::Seed(1);
    RegisterAll();
    RegisterScenes();
    InstallSimHost(dir.string(), std::nullopt);
    engine::SceneManager::RunScene(LaunchScene(kGameScene));
}

void EndFreshGame() { engine::ResetWorld(); }

void RunOnFreshGame(std::string_view script) {
    std::istringstream lines{std::string(script)};
    std::stringstream bounded, out;
    int count = 0;
    for (std::string line; count < kMaxScriptLines && std::getline(lines, line); ++count) bounded << Bounded(line) << '\n';
    StartFreshGame();
    RunScript(bounded, out);
    EndFreshGame();
}

}  // namespace fuzz
