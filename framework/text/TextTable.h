#pragma once
// The texts the player reads, looked up by term in assets/text/Terms.json, which gives each term in
// Chinese ("zh") and English ("en"). A term the table lacks in the chosen language shows its Chinese text;
// one it lacks altogether shows the term itself. Either is logged once per term.
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace TamoFramework {

class TextTable {
public:
    static constexpr const char* kFallbackLanguage = "zh";

    // "zh" or "en"; anything else is Chinese.
    static void SetLanguage(std::string_view language);
    static const std::string& Language();
    static const std::string& Get(std::string_view term);
    // As Get, but null for a term the table lacks, unlogged: for texts whose source (a settings file)
    // holds their own fallback.
    static const std::string* Find(std::string_view term);
};

// Shorthand for TextTable::Get.
inline const std::string& Term(std::string_view term) { return TextTable::Get(term); }

// A term whose text holds {} places for the arguments. A text whose places do not fit them shows as it is,
// so a slip in a translation never takes a screen down.
template <typename... Args>
std::string TermF(std::string_view term, const Args&... args) {
    const std::string& text = TextTable::Get(term);
    try {
        return fmt::format(fmt::runtime(text), args...);
    } catch (const fmt::format_error&) {
        return text;
    }
}

}  // namespace TamoFramework
