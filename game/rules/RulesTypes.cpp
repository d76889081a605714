/*
 * Translates the rule enums to names, and parses names back for colours and hard types. Both
 * directions go through one name array per enum, with the enum's integer value as the index, so
 * NameAt and IndexOf undo each other.
 */
#include "game/rules/RulesTypes.h"

#include <array>

namespace rules {
namespace {
template <std::size_t N>
std::string_view NameAt(const std::array<std::string_view, N>& names, int v) {
    // The range check covers integers cast to an enum without a matching enumerator: colour 5
    // gives an empty view.
    return v >= 0 && static_cast<std::size_t>(v) < N ? names[static_cast<std::size_t>(v)] : std::string_view{};
}
template <std::size_t N>
int IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
    // The match is exact and case-sensitive, so "Blue" is not found.
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}
// Order must follow the enumerator values in the header, which run from 0 without gaps; a swapped
// pair would misname both.
constexpr std::array<std::string_view, 7> kBlockType{"None",     "Normal", "CrushRow", "CrushCol",
                                                     "Crush3x3", "Solid",  "Solid2"};
constexpr std::array<std::string_view, 5> kColor{"blue", "green", "orange", "pink", "purple"};
constexpr std::array<std::string_view, 4> kGroupStatus{"Enable", "Disable", "OnlyOne", "Bright"};
constexpr std::array<std::string_view, 2> kPutStatus{"Vaild", "NoVaild"};
constexpr std::array<std::string_view, 6> kHard{"A", "B", "C", "D", "E", "F"};
}  // namespace

std::string_view EnumName(BlockType v) { return NameAt(kBlockType, static_cast<int>(v)); }
std::string_view EnumName(BlockColorType v) { return NameAt(kColor, static_cast<int>(v)); }
std::string_view EnumName(GroupStatus v) { return NameAt(kGroupStatus, static_cast<int>(v)); }
std::string_view EnumName(PutStatus v) { return NameAt(kPutStatus, static_cast<int>(v)); }
std::string_view EnumName(BlockGroupHardType v) { return NameAt(kHard, static_cast<int>(v)); }

std::optional<BlockColorType> ParseBlockColorType(std::string_view name) {
    int i = IndexOf(kColor, name);
    if (i < 0) return std::nullopt;
    // The cast stays in range because IndexOf returns a position in kColor: "pink" is at 3, the
    // value of BlockColorType::pink.
    return static_cast<BlockColorType>(i);
}
std::optional<BlockGroupHardType> ParseBlockGroupHardType(std::string_view name) {
    int i = IndexOf(kHard, name);
    if (i < 0) return std::nullopt;
    return static_cast<BlockGroupHardType>(i);
}

}  // namespace rules
