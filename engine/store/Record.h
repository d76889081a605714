#pragma once
// Stored records list their fields once, inside the struct:
//
//   struct AudioDB {
//       bool musicOn = true;
//       float volume = 1.f;
//       BP_RECORD(AudioDB, 1, musicOn, volume)
//   };
//
// That gives JSON in both directions (a missing field keeps its default, an unknown one is ignored, a field
// of the wrong type makes the record unreadable: from_json throws nlohmann::json::exception), the record's
// schema version, and a field table for reading a field by name. Up to 64 fields a record.
#include <nlohmann/json.hpp>

#include <functional>
#include <span>
#include <string_view>

namespace engine {

template <class T>
struct RecordField {
    std::string_view name;
    std::function<nlohmann::json(const T&)> get;
};

template <class T>
concept StoredRecord = requires(const T& r) {
    { T::kSchemaVersion } -> std::convertible_to<int>;
    T::RecordFields();
};

// The record's field named `name`, or null.
template <StoredRecord T>
const RecordField<T>* FindRecordField(std::string_view name) {
    for (const auto& f : T::RecordFields())
        if (f.name == name) return &f;
    return nullptr;
}

}  // namespace engine

#define BP_RECORD_PARENS ()
#define BP_RECORD_EXPAND(...) BP_RECORD_EXPAND3(BP_RECORD_EXPAND3(BP_RECORD_EXPAND3(BP_RECORD_EXPAND3(__VA_ARGS__))))
#define BP_RECORD_EXPAND3(...) BP_RECORD_EXPAND2(BP_RECORD_EXPAND2(BP_RECORD_EXPAND2(BP_RECORD_EXPAND2(__VA_ARGS__))))
#define BP_RECORD_EXPAND2(...) BP_RECORD_EXPAND1(BP_RECORD_EXPAND1(BP_RECORD_EXPAND1(BP_RECORD_EXPAND1(__VA_ARGS__))))
#define BP_RECORD_EXPAND1(...) __VA_ARGS__
#define BP_RECORD_FOR_EACH(m, ...) __VA_OPT__(BP_RECORD_EXPAND(BP_RECORD_FOR_EACH_STEP(m, __VA_ARGS__)))
#define BP_RECORD_FOR_EACH_STEP(m, a, ...) m(a) __VA_OPT__(BP_RECORD_FOR_EACH_AGAIN BP_RECORD_PARENS(m, __VA_ARGS__))
#define BP_RECORD_FOR_EACH_AGAIN() BP_RECORD_FOR_EACH_STEP

#define BP_RECORD_TO_JSON(f) j[#f] = r.f;
#define BP_RECORD_FROM_JSON(f) \
    if (auto it = j.find(#f); it != j.end()) it->get_to(r.f);
#define BP_RECORD_FIELD(f) ::engine::RecordField<BpRecordSelf>{#f, [](const BpRecordSelf& r) { return ::nlohmann::json(r.f); }},

#define BP_RECORD(Type, version, ...)                                                              \
    using BpRecordSelf = Type;                                                                     \
    static constexpr int kSchemaVersion = version;                                                 \
    friend void to_json(::nlohmann::json& j, const Type& r) {                                      \
        j = ::nlohmann::json::object();                                                            \
        BP_RECORD_FOR_EACH(BP_RECORD_TO_JSON, __VA_ARGS__)                                         \
    }                                                                                              \
    friend void from_json(const ::nlohmann::json& j, Type& r) {                                    \
        if (!j.is_object()) throw ::nlohmann::json::type_error::create(302, #Type " must be an object", &j); \
        BP_RECORD_FOR_EACH(BP_RECORD_FROM_JSON, __VA_ARGS__)                                       \
    }                                                                                              \
    static std::span<const ::engine::RecordField<Type>> RecordFields() {                           \
        static const ::engine::RecordField<Type> fields[] = {BP_RECORD_FOR_EACH(BP_RECORD_FIELD, __VA_ARGS__)}; \
        return fields;                                                                             \
    }
