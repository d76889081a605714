#pragma once
// Name tables for enumerations, for logs, dumps and parsing by name. An enumeration gets one, beside it, with
//   template <> struct base::EnumTable<Color> {
//       static constexpr std::pair<Color, std::string_view> entries[] = {{Color::red, "red"}, ...};
//   };
#include <optional>
#include <string_view>
#include <utility>

namespace base {

template <class E>
struct EnumTable;

template <class E>
constexpr std::string_view EnumName(E value) {
    for (auto& [v, name] : EnumTable<E>::entries)
        if (v == value) return name;
    return {};
}

// The exact, case-sensitive value name; nothing for an unknown one.
template <class E>
constexpr std::optional<E> ParseEnum(std::string_view name) {
    for (auto& [v, n] : EnumTable<E>::entries)
        if (n == name) return v;
    return std::nullopt;
}

}  // namespace base
