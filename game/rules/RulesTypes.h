#pragma once
// Types shared by the rules core and the engine-side board: enumerations with their stored values and name
// tables, the 64-bit square mask, and the random source the generation functions draw from.
#include <cstdint>
#include <string_view>
#include <utility>

#include "base/EnumNames.h"
#include "base/SplitMix64.h"

namespace rules {

// Bit id = row * 8 + column, row 0 at the top: the square ids of the board.
using Mask = std::uint64_t;
inline constexpr int rowMax = 8;
inline constexpr int colMax = 8;

enum class BlockType { None = 0, Normal = 1, CrushRow = 2, CrushCol = 3, Crush3x3 = 4, Solid = 5, Solid2 = 6 };
enum class BlockColorType { blue = 0, green = 1, orange = 2, pink = 3, purple = 4 };
inline constexpr int kColorCount = 5;
enum class GroupStatus { Enable = 0, Disable = 1, OnlyOne = 2, Bright = 3 };
enum class PutStatus { Vaild = 0, NoVaild = 1 };
enum class BlockGroupHardType { A = 0, B = 1, C = 2, D = 3, E = 4, F = 5 };

}  // namespace rules

template <>
struct base::EnumTable<rules::BlockType> {
    using T = rules::BlockType;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::None, "None"},         {T::Normal, "Normal"}, {T::CrushRow, "CrushRow"}, {T::CrushCol, "CrushCol"},
        {T::Crush3x3, "Crush3x3"}, {T::Solid, "Solid"},   {T::Solid2, "Solid2"}};
};
template <>
struct base::EnumTable<rules::BlockColorType> {
    using T = rules::BlockColorType;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::blue, "blue"}, {T::green, "green"}, {T::orange, "orange"}, {T::pink, "pink"}, {T::purple, "purple"}};
};
template <>
struct base::EnumTable<rules::GroupStatus> {
    using T = rules::GroupStatus;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::Enable, "Enable"}, {T::Disable, "Disable"}, {T::OnlyOne, "OnlyOne"}, {T::Bright, "Bright"}};
};
template <>
struct base::EnumTable<rules::PutStatus> {
    using T = rules::PutStatus;
    static constexpr std::pair<T, std::string_view> entries[] = {{T::Vaild, "Vaild"}, {T::NoVaild, "NoVaild"}};
};
template <>
struct base::EnumTable<rules::BlockGroupHardType> {
    using T = rules::BlockGroupHardType;
    static constexpr std::pair<T, std::string_view> entries[] = {{T::A, "A"}, {T::B, "B"}, {T::C, "C"},
                                                                 {T::D, "D"}, {T::E, "E"}, {T::F, "F"}};
};

namespace rules {

// Blocks of these types complete a line; the others fill a square but keep its line open.
constexpr bool IsCrushable(BlockType t) {
    return t == BlockType::Normal || t == BlockType::CrushRow || t == BlockType::CrushCol ||
           t == BlockType::Crush3x3;
}

// Where every random choice of the rules comes from. The engine side passes an adapter over its own
// generator, so a seeded game makes the same choices in the rules core and on screen.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Uniform in [min, maxExclusive); min when the range is empty.
    virtual int Range(int min, int maxExclusive) = 0;
};

// The program's generator as a random source, for engine-free callers (simulator, tests).
class SplitMixRandom final : public RandomSource {
public:
    explicit SplitMixRandom(std::uint64_t seed = base::SplitMix64::kDefaultSeed) : mix_(seed) {}
    int Range(int min, int maxExclusive) override { return mix_.Range(min, maxExclusive); }

private:
    base::SplitMix64 mix_;
};

}  // namespace rules
