#pragma once
// Base of settings assets: read-only data shipped as assets/settings/<TypeName>.json.
#include <string>

namespace TamoFramework {

class ScriptableObject {
public:
    virtual ~ScriptableObject() = default;
    std::string name;
};

// A text resource (assets/text/<name>.*).
class TextAsset {
public:
    std::string name;
    std::string text;
};

}  // namespace TamoFramework
