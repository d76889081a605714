#pragma once
// Named constants shipped as a settings asset.
#include <map>
#include <string>

#include "framework/singletons/ScriptableSingleton.h"

namespace TamoFramework {

class ConstantSetting : public ScriptableSingleton<ConstantSetting> {
public:
    std::map<std::string, std::string> constants;

    // A missing key logs one line and reads as empty text rather than failing the caller.
    std::string operator[](const std::string& key) const;
};

void from_json(const nlohmann::json& j, ConstantSetting& s);

}  // namespace TamoFramework
