#pragma once
// Yuan amounts as the player reads them: at most three decimals, no trailing zeros ("0.###").
#include <fmt/format.h>

#include <string>

#include "framework/text/TextTable.h"

namespace game {

inline std::string YuanText(double yuan) {
    std::string s = fmt::format("{:.3f}", yuan);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

// "12.5元" in Chinese.
inline std::string YuanAmount(double yuan) { return TamoFramework::TermF("YuanAmount", YuanText(yuan)); }

}  // namespace game
