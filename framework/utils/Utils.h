#pragma once
// Uniform random picks and shuffles, enumeration parsing, delayed calls, big-number suffixes.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "base/EnumNames.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeName.h"

namespace TamoFramework {

class Utils {
public:
    // An element drawn uniformly; the default value for an empty collection.
    template <class C>
    static auto GetRandom(const C& collection) -> typename C::value_type {
        if (collection.empty()) return {};
        auto it = collection.begin();
        std::advance(it, engine::Random::Range(0, static_cast<int>(collection.size())));
        return *it;
    }

    // A new list in random order: repeatedly move a random element of a working copy to the result.
    template <class T>
    static std::vector<T> ListRandom(const std::vector<T>& list) {
        std::vector<T> work = list, out;
        out.reserve(list.size());
        while (!work.empty()) {
            T pick = work[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(work.size())))];
            work.erase(std::find(work.begin(), work.end(), pick));
            out.push_back(pick);
        }
        return out;
    }

    // The exact value name; an unknown name is logged and gives nothing (the caller decides).
    template <class E>
    static std::optional<E> StringToEnum(std::string_view str) {
        auto v = base::ParseEnum<E>(str);
        if (!v) engine::LogF("StringToEnum: \"{}\" is not a value of {}", str, engine::TypeName<E>());
        return v;
    }

    // Calls `call` after `time` seconds (real time when `unscale`), as a routine of `behaviour`: when the
    // behaviour is deactivated or destroyed first, the call never happens.
    static engine::RoutineHandle DelayInvoke(engine::Component* behaviour, float time, std::function<void()> call,
                                             bool unscale = false);

    // "", "K", "M", "B", "T", then "AA" ... "ZZ" (681 entries).
    static const std::array<std::string, 681>& GetCombineSymbols();
};

}  // namespace TamoFramework
