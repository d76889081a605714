#pragma once
// The texts the player reads, looked up by term in assets/text/Terms.json, which gives each term in
// Chinese ("zh") and English ("en"). A term the table lacks in the chosen language shows its Chinese text;
// one it lacks altogether shows the term itself. Either is logged once per term.
#include <string>
#include <string_view>

namespace TamoFramework {

class TextTable {
public:
    static constexpr const char* kFallbackLanguage = "zh";

    // "zh" or "en"; anything else is Chinese.
    static void SetLanguage(std::string_view language);
    static const std::string& Language();
    static const std::string& Get(std::string_view term);
};

// Shorthand for TextTable::Get.
inline const std::string& Term(std::string_view term) { return TextTable::Get(term); }

}  // namespace TamoFramework
