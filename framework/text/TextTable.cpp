/*
 * Looks up texts by term and language in a table read from JSON at the first look-up. Get asks
 * Find, which tries the chosen language, then Chinese, then the term itself, and Get covers terms
 * that are absent. The table, the language and the set of reported terms share one static object
 * that a reset replaces.
 */
#include "framework/text/TextTable.h"

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Reset.h"

namespace TamoFramework {

namespace {
constexpr std::size_t kMaxTableBytes = 1 << 20;

struct Table {
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> terms;
    // Also owns the strings Get returns for unknown terms, so clearing it would leave those
    // references dangling.
    std::set<std::string, std::less<>> reported;
    std::string language = TextTable::kFallbackLanguage;
    bool loaded = false;
};

Table& table() {
    static Table t;
    return t;
}

// Only string entries are taken: a wrong entry reads as missing and falls back like one.
void Load(Table& t) {
    // Set before reading, so a failed load is not repeated and logged at every look-up.
    t.loaded = true;
    auto text = engine::Assets::ReadText("text/Terms.json");
    if (!text || text->size() > kMaxTableBytes) {
        engine::Log("TextTable: assets/text/Terms.json is missing or too large; terms show as they are");
        return;
    }
    auto root = nlohmann::json::parse(*text, nullptr, false);
    if (!root.is_object()) {
        engine::Log("TextTable: assets/text/Terms.json does not parse; terms show as they are");
        return;
    }
    for (auto& [term, langs] : root.items()) {
        if (!langs.is_object()) continue;
        for (auto& [lang, value] : langs.items())
            if (value.is_string()) t.terms[term][lang] = value.get<std::string>();
    }
}

void Report(Table& t, std::string_view term, const char* what) {
    if (t.reported.emplace(term).second) engine::LogF("TextTable: term {} {}", term, what);
}

const engine::ResetHook hook{[] { table() = Table{}; }};
}  // namespace

void TextTable::SetLanguage(std::string_view language) {
    table().language = language == "en" ? "en" : kFallbackLanguage;
}

const std::string& TextTable::Language() { return table().language; }

const std::string* TextTable::Find(std::string_view term) {
    Table& t = table();
    if (!t.loaded) Load(t);
    auto it = t.terms.find(term);
    if (it == t.terms.end()) return nullptr;
    if (auto l = it->second.find(t.language); l != it->second.end()) return &l->second;
    if (auto zh = it->second.find(kFallbackLanguage); zh != it->second.end()) {
        Report(t, term, "has no text in this language; the Chinese one shows");
        return &zh->second;
    }
    Report(t, term, "has no Chinese text");
    // The key is returned, not null, so Get does not also treat the term as absent.
    return &it->first;
}

const std::string& TextTable::Get(std::string_view term) {
    if (const std::string* text = Find(term)) return *text;
    Table& t = table();
    Report(t, term, "is not in the table");
    // Report has put the term in the set by now, so find succeeds, and a set's elements stay put
    // as others are added.
    return *t.reported.find(term);
}

}  // namespace TamoFramework
