#pragma once
// The registry through which templates and assets are found by name: scene-object templates (registered
// in code as build functions), settings assets (assets/settings/<TypeName>.json, read-only, parsed on first
// use) and text assets (assets/text/<name>.*).
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"
#include "framework/res/AssetDictionary.h"
#include "framework/res/ScriptableObject.h"

namespace base {
class JsonReader;
}

namespace TamoFramework {

class ResManager {
public:
    static constexpr const char* kTemplateKey = "GameObject";
    static constexpr const char* kSettingsKey = "ScriptableObject";
    static constexpr const char* kTextKey = "TextAsset";

    static ResManager* Instance();

    std::vector<std::string> resFolders{"settings", "text"};
    AssetDictionary resDic;

    template <class T>
    static const void* TypeId() {
        static const char id = 0;
        return &id;
    }

    void RegisterTemplate(std::string name, engine::Prefab::Build build, bool active = true,
                          engine::Prefab::TransformFactory makeTransform = nullptr);
    // A template of interface elements: its root has a RectTransform.
    void RegisterUiTemplate(std::string name, engine::Prefab::Build build, bool active = true);
    // A template's master copy, or null.
    engine::GameObject* FindTemplate(std::string_view name);
    std::vector<std::string> TemplateNames() const;

    template <class T>
    std::vector<T*> LoadAll();
    template <class T>
    T* Load(std::string_view n);
    template <class T>
    T* Load() {
        return Load<T>(engine::TypeName<T>());
    }

    // A clone of the template named n (empty: the simple name of T) under parent, named n; null without one.
    template <class T>
    T* CreateEntity(std::string n = {}, engine::Transform* parent = nullptr);
    engine::GameObject* CreateEntity(const std::string& n, engine::Transform* parent);

    // Settings types register their reader so every shipped settings file can be checked.
    template <class T>
    void RegisterSettingsType();
    // One line per wrong value of a shipped settings file, and per file with no registered type.
    std::vector<std::string> CheckAllSettings();

    // Reads a settings text as T with its ReadJson (found by argument-dependent look-up): a wrong value
    // leaves that field at its default, with one log line naming `source` and the field; the rest is read.
    template <class T>
    static std::shared_ptr<T> ParseSettings(const std::string& text, const std::string& source);

private:
    using SettingsReader = std::function<void(base::JsonReader&, const nlohmann::json& root)>;
    // The lines of the wrong values of `text`, each opening with `source`.
    static std::vector<std::string> ReadSettings(const std::string& text, const std::string& source,
                                                 const SettingsReader& read);
    template <class T>
    static std::vector<std::string> ReadSettingsAs(const std::string& text, const std::string& source, T& out) {
        return ReadSettings(text, source, [&out](base::JsonReader& rd, const nlohmann::json& root) {
            ReadJson(rd, root, out, "");
        });
    }

    ResManager();
    AssetRef* FindValue(const char* key, std::string_view name);

    struct Checker {
        std::string typeName;
        std::function<std::vector<std::string>(const std::string& text, const std::string& source)> check;
    };
    std::vector<Checker> checkers_;
};

template <class T>
std::shared_ptr<T> ResManager::ParseSettings(const std::string& text, const std::string& source) {
    auto value = std::make_shared<T>();
    for (const auto& line : ReadSettingsAs(text, source, *value)) engine::Log(line);
    return value;
}

template <class T>
void ResManager::RegisterSettingsType() {
    std::string name(engine::TypeName<T>());
    for (auto& c : checkers_)
        if (c.typeName == name) return;
    checkers_.push_back({name, [](const std::string& text, const std::string& source) {
                             T value;
                             return ReadSettingsAs(text, source, value);
                         }});
}

template <class T>
T* ResManager::Load(std::string_view n) {
    if constexpr (std::is_base_of_v<engine::Component, T>) {
        engine::GameObject* master = FindTemplate(n);
        return master ? master->GetComponent<T>() : nullptr;
    } else {
        constexpr bool isSettings = std::is_base_of_v<ScriptableObject, T>;
        const char* key = isSettings ? kSettingsKey : kTextKey;
        static_assert(isSettings || std::is_same_v<T, TextAsset>, "unknown asset kind");
        AssetRef* ref = FindValue(key, n);
        if (!ref) return nullptr;
        if (!ref->object) {
            const std::string& path = ref->source;
            auto text = engine::Assets::ReadText(path).value_or("");
            if constexpr (isSettings) {
                auto value = ParseSettings<T>(text, path);
                value->name = std::string(n);
                ref->object = value;
            } else {
                ref->object = std::make_shared<TextAsset>(TextAsset{std::string(n), std::move(text)});
            }
            ref->type = TypeId<T>();
        }
        return ref->type == TypeId<T>() ? static_cast<T*>(ref->object.get()) : nullptr;
    }
}

template <class T>
std::vector<T*> ResManager::LoadAll() {
    std::vector<T*> out;
    if constexpr (std::is_base_of_v<engine::Component, T>) {
        for (auto& name : TemplateNames())
            if (auto* t = Load<T>(name)) out.push_back(t);
    } else if (auto* t = Load<T>()) {
        // A settings or text file is of type T when it is named after T.
        out.push_back(t);
    }
    return out;
}

template <class T>
T* ResManager::CreateEntity(std::string n, engine::Transform* parent) {
    if (n.empty()) n = std::string(engine::TypeName<T>());
    T* original = Load<T>(n);
    if (!original) return nullptr;
    engine::GameObject* clone = engine::Instantiate(original->gameObject(), parent);
    if (!clone) return nullptr;
    clone->SetName(n);
    return clone->GetComponent<T>();
}

}  // namespace TamoFramework
