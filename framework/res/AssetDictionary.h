#pragma once
// The registry proper: assets grouped by kind. Keys compare by ordinal equality; the first match wins.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TamoFramework {

// One registered asset: its name and, type-erased, the object (a template, a settings record, a text).
struct AssetRef {
    std::string name;
    std::string source;  // the asset file, relative to the assets folder; empty for code-made assets
    std::shared_ptr<void> object;
    const void* type = nullptr;  // identity of the stored type (see ResManager::TypeId)
};

struct AssetKeyValue {
    std::string key;
    std::vector<AssetRef> values;

    std::vector<AssetRef> FindAll(const std::function<bool(const AssetRef&)>& predicate) const {
        std::vector<AssetRef> out;
        std::copy_if(values.begin(), values.end(), std::back_inserter(out), predicate);
        return out;
    }
    template <class F>
    auto Select(F projection) const {
        std::vector<decltype(projection(values.front()))> out;
        for (auto& v : values) out.push_back(projection(v));
        return out;
    }
};

class AssetDictionary {
public:
    std::vector<AssetKeyValue> dic;

    bool ContainsKey(const std::string& key) const { return Find(key) != nullptr; }
    // The entry with that key, or null.
    AssetKeyValue* operator[](const std::string& key) { return const_cast<AssetKeyValue*>(Find(key)); }
    AssetKeyValue& GetOrAdd(const std::string& key) {
        if (auto* e = (*this)[key]) return *e;
        dic.push_back({key, {}});
        return dic.back();
    }

private:
    const AssetKeyValue* Find(const std::string& key) const {
        for (auto& e : dic)
            if (e.key == key) return &e;
        return nullptr;
    }
};

}  // namespace TamoFramework
