#pragma once
// Binds one field of a record, chosen by name (`dataFieldName`), to a piece of UI. The field is looked up in
// the record's field table on waking, and again if the name is set later (objects built in code).
#include <nlohmann/json.hpp>

#include <string>

#include "engine/core/Component.h"
#include "engine/store/Record.h"
#include "framework/data/DataBase.h"

namespace TamoFramework {

template <class T>
class DataBaseGUIReceiver : public engine::Component {
public:
    std::string dataFieldName;
    bool autoChange = true;

    // The bound field's current value; null when no field of that name exists or there is no record.
    nlohmann::json GetValue() {
        if (boundName_ != dataFieldName) Bind();
        const T* record = GetData();
        return field_ && record ? field_->get(*record) : nlohmann::json();
    }
    // The same as U; U's default when absent or of another type.
    template <class U>
    U GetValue() {
        nlohmann::json j = GetValue();
        if (j.is_null()) return U{};
        try {
            return j.get<U>();
        } catch (const nlohmann::json::exception&) {
            return U{};
        }
    }

protected:
    virtual T* GetData() = 0;
    virtual void OnAwake() {}
    virtual void OnEnableProc() {}
    virtual void OnDisableProc() {}
    virtual void OnValueChanged() {}

    void Awake() override {
        Bind();
        OnAwake();
    }
    void OnEnable() override {
        DataBase::DataChangedEvent.Add([this](DataBase* record) { OnDataChanged(record); }, this);
        OnValueChanged();
        OnEnableProc();
    }
    void OnDisable() override {
        DataBase::DataChangedEvent.Remove(static_cast<const void*>(this));
        OnDisableProc();
    }

private:
    void Bind() {
        field_ = engine::FindRecordField<T>(dataFieldName);
        boundName_ = dataFieldName;
    }
    void OnDataChanged(DataBase* record) {
        if (autoChange && record && record == static_cast<DataBase*>(GetData())) OnValueChanged();
    }

    const engine::RecordField<T>* field_ = nullptr;
    std::string boundName_;
};

}  // namespace TamoFramework
