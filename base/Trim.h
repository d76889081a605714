#pragma once
// Text without its leading and trailing blanks (space, tab, CR, LF), as a view into the same text.
#include <string_view>

namespace base {

constexpr std::string_view Trim(std::string_view s) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto b = s.find_first_not_of(kBlanks);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(kBlanks) - b + 1);
}

}  // namespace base
