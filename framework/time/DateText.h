#pragma once
// A strict reader of date texts from outside (stored date keys, the Date header): the shape and every range
// are checked before the date library sees a value, so garbage reads as "no date" and never overflows.
#include <array>
#include <optional>
#include <string_view>

namespace TamoFramework::date_text {

struct Cursor {
    std::string_view rest;

    bool Done() const { return rest.empty(); }
    bool Take(std::string_view literal) {
        if (!rest.starts_with(literal)) return false;
        rest.remove_prefix(literal.size());
        return true;
    }
    // minDigits to maxDigits decimal digits within lo..hi.
    std::optional<int> Number(int minDigits, int maxDigits, int lo, int hi) {
        int value = 0, digits = 0;
        while (digits < maxDigits && digits < static_cast<int>(rest.size()) && rest[digits] >= '0' &&
               rest[digits] <= '9')
            value = value * 10 + (rest[digits++] - '0');
        if (digits < minDigits || value < lo || value > hi) return std::nullopt;
        rest.remove_prefix(static_cast<std::size_t>(digits));
        return value;
    }
    // The index of the name `rest` starts with, or nothing.
    template <std::size_t N>
    std::optional<int> Name(const std::array<std::string_view, N>& names) {
        for (std::size_t i = 0; i < N; ++i)
            if (Take(names[i])) return static_cast<int>(i);
        return std::nullopt;
    }
};

inline bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
inline int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace TamoFramework::date_text
