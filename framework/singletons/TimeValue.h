#pragma once
// A value stamped with a date; as a daily counter it reads 0 again on a new day.
#include <nlohmann/json.hpp>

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

template <class T>
void from_json(const nlohmann::json& j, TimeValue<T>& v) {
    TimeValue<T> fresh;
    if (j.contains("key")) j.at("key").get_to(fresh.key);
    if (j.contains("value")) j.at("value").get_to(fresh.value);
    v = fresh;
}

}  // namespace TamoFramework
