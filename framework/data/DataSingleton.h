#pragma once
// A manager owning one stored record `data`, saved under the record type's simple name ("UserGameData").
// Made through Instance(): its object is created, the record is loaded (or Default() when absent or
// unreadable), the object goes under DataRoot, then OnAwake. OnStart runs before its first frame. On every
// application pause and on quit the record is saved (OnPreSave first), or deleted after ClearAll().
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Reset.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"
#include "engine/store/SaveFile.h"
#include "framework/data/DataBase.h"
#include "framework/data/DataRoot.h"

namespace TamoFramework {

template <class T, class D>
class DataSingleton : public engine::Component {
    static_assert(std::is_base_of_v<DataBase, D> && std::is_default_constructible_v<D>,
                  "a stored record derives from DataBase and has a parameterless constructor");

public:
    static inline engine::Ref<T> inst;
    // When set, pause and quit delete the record instead of saving it.
    static inline bool isClearAll = false;

    D data{};

    static T* Instance() {
        if (!inst) {
            static const engine::ResetHook hook{[] {
                inst.reset();
                isClearAll = false;
            }};
            auto* go = engine::GameObject::Create(std::string(engine::TypeName<T>()));
            creating_ = true;
            T* made = go->AddComponent<T>();
            creating_ = false;
            inst = made;
        }
        return inst.get();
    }

    static std::string_view Key() { return engine::TypeName<D>(); }

    // OnPreSave (which may capture live state into the record), then hands the record, or Default() when
    // StoresDefault(), to the store's writer thread (SaveFile::SaveLater): the record in memory is never
    // reset by a save. Pause and quit commit it before they return.
    void Save() {
        OnPreSave();
        engine::SaveFile::SaveLater(Key(), engine::SaveFile::RecordText(StoresDefault() ? Default() : data));
    }
    // Deletes the stored record; the one in memory stays.
    bool Clear() { return engine::SaveFile::DeleteKey(Key()); }
    // The record in memory goes back to Default(); the file changes at the next save.
    void ResetData() { data = Default(); }
    static void ClearAll() { isClearAll = true; }

    virtual D Default() = 0;

protected:
    virtual void OnAwake() {}
    virtual void OnStart() {}
    virtual void OnPreSave() {}
    // True when the record in memory is not worth resuming: the save stores Default() instead.
    virtual bool StoresDefault() { return false; }

    void Awake() override {
        // OnAwake may already ask for Instance(): it is this component.
        if (creating_) inst = static_cast<T*>(this);
        if (!loaded_) {
            auto stored = engine::SaveFile::LoadRecord<D>(Key(), Default());
            data = stored ? std::move(*stored) : Default();
            loaded_ = true;
        }
        if (DataRoot* root = DataRoot::Instance()) transform()->SetParent(root->transform(), false);
        OnAwake();
    }
    void Start() override { OnStart(); }
    void OnApplicationPause(bool paused) override {
        if (paused) SaveOrClear();
    }
    void OnApplicationQuit() override { SaveOrClear(); }

private:
    void SaveOrClear() {
        if (isClearAll)
            Clear();
        else
            Save();
    }

    bool loaded_ = false;
    static inline bool creating_ = false;
};

}  // namespace TamoFramework
