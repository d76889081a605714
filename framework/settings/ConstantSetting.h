#pragma once
// Named constants shipped as a settings asset.
#include <nlohmann/json_fwd.hpp>

#include <map>
#include <string>

#include "framework/singletons/ScriptableSingleton.h"

namespace base {
class JsonReader;
}

namespace TamoFramework {

class ConstantSetting : public ScriptableSingleton<ConstantSetting> {
public:
    std::map<std::string, std::string> constants;

    // A missing key logs one line and reads as empty text rather than failing the caller.
    std::string operator[](const std::string& key) const;
};

// A constant of the wrong type reads as empty text; the others are kept.
void ReadJson(base::JsonReader& rd, const nlohmann::json& root, ConstantSetting& s, const std::string& at);

}  // namespace TamoFramework
