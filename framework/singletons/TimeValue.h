#pragma once
// A value stamped with a date; as a daily counter it reads 0 again on a new day.
#include <nlohmann/json.hpp>

#include <string>

#include "base/JsonReader.h"

#include "framework/time/DateTime.h"

namespace TamoFramework {

template <class T>
struct TimeValue {
    DateTime key;  // the minimum date until first written
    T value{};

    // The owner's getter: on a day other than `today` the counter restarts at the default value.
    T& Daily(const DateTime& today) {
        if (key != today) {
            key = today;
            value = T{};
        }
        return value;
    }
};

template <class T>
void to_json(nlohmann::json& j, const TimeValue<T>& v) {
    j = nlohmann::json{{"key", v.key}, {"value", v.value}};
}

// A stored value: each wrong part reads its default.
template <class T>
void ReadJson(base::JsonReader& rd, const nlohmann::json& j, TimeValue<T>& v, const std::string& path) {
    if (!j.is_object()) return rd.Fail(path, "expected an object");
    TimeValue<T> fresh;
    rd.Field(j, "key", fresh.key, path + ".");
    rd.Field(j, "value", fresh.value, path + ".");
    v = fresh;
}

}  // namespace TamoFramework
