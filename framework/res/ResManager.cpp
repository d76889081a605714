/*
 * Keeps a list of named entries per asset kind in resDic and answers look-ups from it. The
 * constructor lists the files of two asset folders without reading them, and RegisterTemplate adds
 * templates made from build functions. CreateEntity clones the master that FindTemplate reaches
 * through FindValue. CheckAllSettings rereads the settings files and gathers their faults without
 * touching loaded objects.
 */
#include "framework/res/ResManager.h"

#include <filesystem>

#include "base/JsonReader.h"
#include "engine/core/Reset.h"
#include "engine/ui/RectTransform.h"

namespace TamoFramework {
namespace fs = std::filesystem;

namespace {
std::unique_ptr<ResManager>& Slot() {
    static std::unique_ptr<ResManager> inst;
    return inst;
}
}  // namespace

ResManager* ResManager::Instance() {
    auto& inst = Slot();
    if (!inst) {
        // A reset empties the slot but not this static, so the hook is made once however often the
        // instance is rebuilt.
        static const engine::ResetHook hook{[] { Slot().reset(); }};
        inst.reset(new ResManager());
    }
    return inst.get();
}

ResManager::ResManager() {
    // Settings and texts are listed once; each file is read when first asked for.
    const std::pair<const char*, const char*> folders[] = {{kSettingsKey, "settings"}, {kTextKey, "text"}};
    for (auto [key, folder] : folders) {
        auto& entry = resDic.GetOrAdd(key);
        std::error_code ec;
        fs::path dir = fs::path(engine::Assets::root()) / folder;
        std::vector<fs::path> found;
        // A missing folder sets ec rather than throwing, so the loop is skipped and the key keeps
        // an empty list.
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            if (it->is_regular_file()) found.push_back(it->path());
        // Directory order is unspecified. Sorting fixes which of two files with the same stem
        // FindValue returns: a.json comes before a.txt, so the name a gives a.json.
        std::sort(found.begin(), found.end());
        for (auto& p : found)
            entry.values.push_back({p.stem().string(), std::string(folder) + "/" + p.filename().string(), nullptr, nullptr});
    }
    resDic.GetOrAdd(kTemplateKey);
}

void ResManager::RegisterUiTemplate(std::string name, engine::Prefab::Build build, bool active) {
    RegisterTemplate(std::move(name), std::move(build), active,
                     []() -> std::unique_ptr<engine::Transform> { return engine::MakeComponent<engine::ui::RectTransform>(); });
}

void ResManager::RegisterTemplate(std::string name, engine::Prefab::Build build, bool active,
                                  engine::Prefab::TransformFactory makeTransform) {
    auto& entry = resDic.GetOrAdd(kTemplateKey);
    for (auto& v : entry.values)
        if (v.name == name) {
            engine::LogF("ResManager: template {} registered twice; keeping the first", name);
            return;
        }
    auto prefab = std::make_shared<engine::Prefab>(name, std::move(build), active, makeTransform);
    // The name is moved here, after the prefab was made from it; the other order would hand the
    // prefab an emptied string.
    entry.values.push_back({std::move(name), {}, prefab, TypeId<engine::Prefab>()});
}

engine::GameObject* ResManager::FindTemplate(std::string_view name) {
    AssetRef* ref = FindValue(kTemplateKey, name);
    // The cast is unchecked and relies on RegisterTemplate storing a Prefab in entries under this
    // key.
    return ref ? static_cast<engine::Prefab*>(ref->object.get())->master() : nullptr;
}

std::vector<std::string> ResManager::TemplateNames() const {
    std::vector<std::string> out;
    for (auto& e : resDic.dic)
        if (e.key == kTemplateKey)
            for (auto& v : e.values) out.push_back(v.name);
    return out;
}

engine::GameObject* ResManager::CreateEntity(const std::string& n, engine::Transform* parent) {
    engine::GameObject* master = FindTemplate(n);
    if (!master) return nullptr;
    engine::GameObject* clone = engine::Instantiate(master, parent);
    if (clone) clone->SetName(n);
    return clone;
}

// The result points into the entry's own list, so use it at once rather than keep it across a
// later registration.
AssetRef* ResManager::FindValue(const char* key, std::string_view name) {
    AssetKeyValue* entry = resDic[key];
    if (!entry) return nullptr;
    for (auto& v : entry->values)
        if (v.name == name) return &v;
    return nullptr;
}

std::vector<std::string> ResManager::CheckAllSettings() {
    std::vector<std::string> problems;
    // The constructor adds this key even when the folder is missing, so no null test is needed.
    for (auto& asset : resDic[kSettingsKey]->values) {
        auto checker =
            std::find_if(checkers_.begin(), checkers_.end(), [&](auto& c) { return c.typeName == asset.name; });
        if (checker == checkers_.end()) {
            problems.push_back(asset.source + ": no settings type of that name is registered");
            continue;
        }
        auto text = engine::Assets::ReadText(asset.source);
        if (!text) {
            problems.push_back(asset.source + ": cannot be read");
            continue;
        }
        auto wrong = checker->check(*text, asset.source);
        problems.insert(problems.end(), wrong.begin(), wrong.end());
    }
    return problems;
}

std::vector<std::string> ResManager::ReadSettings(const std::string& text, const std::string& source,
                                                  const SettingsReader& read) {
    base::JsonReader rd(source);
    // Without a root the reader is not called and the target keeps its defaults; the errors are
    // returned either way.
    if (const auto* root = rd.Root(std::string_view(text))) read(rd, *root);
    return rd.errors();
}

}  // namespace TamoFramework
