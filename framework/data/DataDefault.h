#pragma once
// A settings asset holding one default record `data`, found like ScriptableSingleton<T>: the asset named after
// T, else a fresh default one in memory. The settings file reads {"data": {...record fields...}}.
#include <nlohmann/json.hpp>

#include "framework/singletons/ScriptableSingleton.h"

namespace TamoFramework {

template <class T, class D>
class DataDefault : public ScriptableSingleton<T> {
public:
    D data{};

    friend void from_json(const nlohmann::json& j, T& asset) {
        if (auto it = j.find("data"); it != j.end()) it->get_to(asset.data);
    }
};

}  // namespace TamoFramework
