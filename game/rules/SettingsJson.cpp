/*
 * Reads settings from JSON text or a whole file into typed structs. LoadFile hands the file's
 * content to ParseInto, which fills the struct and returns the reader's errors.
 */
#include "game/rules/SettingsJson.h"

#include <fstream>
#include <sstream>

#include "base/JsonReader.h"
#include "game/rules/BlockGroupDataService.h"
#include "game/rules/BlockTypeCtrlService.h"
#include "game/rules/GameSettings.h"

namespace rules::settings {

template <class T>
std::vector<std::string> ParseInto(std::string_view text, T& out, std::string_view source) {
    base::JsonReader rd(source);
    // Without a root, out stays as the caller passed it.
    if (const auto* root = rd.Root(text)) ReadJson(rd, *root, out, "");
    return rd.errors();
}

template <class T>
Loaded<T> LoadFile(const std::string& path, std::string_view typeName) {
    Loaded<T> r;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        r.error = std::string(typeName) + ": cannot read " + path + "; using defaults";
        return r;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    // The value is filled in place, so an error here does not discard the fields that were read.
    if (auto errors = ParseInto(ss.str(), r.value, path); !errors.empty()) r.error = errors.front();
    return r;
}

// The template bodies are visible only here, so a type needs its line below or callers elsewhere
// fail to link.
#define BP_RULES_SETTINGS(T)                                                                          \
    template std::vector<std::string> ParseInto<T>(std::string_view, T&, std::string_view);         \
    template Loaded<T> LoadFile<T>(const std::string&, std::string_view);
BP_RULES_SETTINGS(BlockGroupDataService)
BP_RULES_SETTINGS(BlockTypeCtrlService)
BP_RULES_SETTINGS(GameSettings)
#undef BP_RULES_SETTINGS

}  // namespace rules::settings
