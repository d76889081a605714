#pragma once
// Read-only access to the shipped assets folder (settings, texts).
#include <optional>
#include <string>

namespace engine {

class Assets {
public:
    // Looks in $BP_ASSETS, then beside the executable, then in the source tree the build came from.
    static const std::string& root();
    static void SetRoot(std::string dir);
    // The file's bytes, or nothing when it does not exist or cannot be read.
    static std::optional<std::string> ReadText(const std::string& relativePath);
};

}  // namespace engine
