#pragma once
// Stored records list their fields once, inside the struct:
//
//   struct AudioDB {
//       bool musicOn = true;
//       float volume = 1.f;
//       BP_RECORD(AudioDB, 1, musicOn, volume)
//   };
//
// That gives JSON in both directions, the record's schema version, and a field table for reading a field by
// name. Up to 64 fields a record. Reading goes through base::JsonReader: a missing field keeps its default
// and an unknown one is ignored. ReadFields leaves each wrong field at its default with an error in the
// reader (stored records: the rest is kept); from_json throws nlohmann::json::exception on the first one
// (a script's patch is refused whole).
#include <nlohmann/json.hpp>

#include "base/JsonReader.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Every integer of a stored record (or a script's patch of one) is within ±1e9, so a counter or a score
// that a run adds to cannot overflow an int.
inline constexpr std::int64_t kMaxRecordInteger = 1'000'000'000;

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
#define BP_RECORD_READ(f) rd.Field(j, #f, r.f, at);
#define BP_RECORD_FIELD(f) ::engine::RecordField<BpRecordSelf>{#f, [](const BpRecordSelf& r) { return ::nlohmann::json(r.f); }},

#define BP_RECORD(Type, version, ...)                                                              \
    using BpRecordSelf = Type;                                                                     \
    static constexpr int kSchemaVersion = version;                                                 \
    friend void to_json(::nlohmann::json& j, const Type& r) {                                      \
        j = ::nlohmann::json::object();                                                            \
        BP_RECORD_FOR_EACH(BP_RECORD_TO_JSON, __VA_ARGS__)                                         \
    }                                                                                              \
    static void ReadFields(::base::JsonReader& rd, const ::nlohmann::json& j, Type& r, const std::string& at) { \
        BP_RECORD_FOR_EACH(BP_RECORD_READ, __VA_ARGS__)                                            \
    }                                                                                              \
    friend void from_json(const ::nlohmann::json& j, Type& r) {                                    \
        ::base::JsonReader rd(#Type, ::engine::kMaxRecordInteger);                                 \
        Type read = r;                                                                             \
        rd.Value(j, read, "");                                                                     \
        rd.ThrowIfFailed(j);                                                                       \
        r = std::move(read);                                                                       \
    }                                                                                              \
    static std::span<const ::engine::RecordField<Type>> RecordFields() {                           \
        static const ::engine::RecordField<Type> fields[] = {BP_RECORD_FOR_EACH(BP_RECORD_FIELD, __VA_ARGS__)}; \
        return fields;                                                                             \
    }
