#include "engine/store/DataDir.h"

#include <cstdlib>
#include <filesystem>

#include "engine/store/SaveFile.h"

namespace engine {
namespace {
std::string dir;
}

void DataDir::Set(std::string path) {
    if (path == dir) return;
    SaveFile::Close();
    dir = std::move(path);
}

std::string DataDir::Get() {
    if (!dir.empty()) return dir;
    namespace fs = std::filesystem;
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return (fs::path(xdg) / "blockpuzzle").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local/share/blockpuzzle").string();
    return "blockpuzzle-data";
}

}  // namespace engine
