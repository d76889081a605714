/*
 * Finds the assets folder once, on first use, and reads files below it whole, as raw bytes.
 */
#include "engine/core/Assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "SourcePaths.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
std::string FindRoot() {
    // An empty variable counts as unset.
    if (const char* env = std::getenv("BP_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && fs::is_directory(exe.parent_path() / "assets")) return (exe.parent_path() / "assets").string();
    return BP_SOURCE_ASSETS;
}
std::string& Root() {
    // The search runs once, so later changes to the environment have no effect; SetRoot overwrites
    // the stored result.
    static std::string root = FindRoot();
    return root;
}
}  // namespace

const std::string& Assets::root() { return Root(); }
void Assets::SetRoot(std::string dir) { Root() = std::move(dir); }

std::optional<std::string> Assets::ReadText(const std::string& relativePath) {
    std::ifstream in(fs::path(Root()) / relativePath, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    // An empty file still yields an empty string.
    if (in.bad()) return std::nullopt;
    return s.str();
}

}  // namespace engine
