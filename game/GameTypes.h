/*
 * Gives the game layer short names for the rules core's enumerations and adds the game's own
 * states and row and column offsets. It also supplies the name table that base::EnumTable needs
 * for GameProcess.
 */
#pragma once
// Types of the puzzle shared across its classes (the board enumerations come from the rules core).
#include <string_view>
#include <utility>

#include "base/EnumNames.h"
#include "game/rules/RulesTypes.h"

namespace game {

using rules::BlockColorType;
using rules::BlockGroupHardType;
using rules::BlockType;
using rules::GroupStatus;
using rules::PutStatus;

enum class GameProcess { OutOfGame = 0, Gameing = 1, Revival = 2, Over = 3 };
enum class SquareStatus { Normal = 0, Course = 1 };
enum class CourseType { FirstGame = 0, FirstPut = 1 };
// Must equal the number of CourseType values: the profile's courseFlags list is padded to this
// length on load.
inline constexpr int kCourseTypeCount = 2;

struct SquareDelta {
    int row = 0, col = 0;
};
struct GroupDelta {
    int row = 0, col = 0;
};

}  // namespace game

template <>
struct base::EnumTable<game::GameProcess> {
    static constexpr std::pair<game::GameProcess, std::string_view> entries[] = {
        {game::GameProcess::OutOfGame, "OutOfGame"},
        {game::GameProcess::Gameing, "Gameing"},
        {game::GameProcess::Revival, "Revival"},
        {game::GameProcess::Over, "Over"}};
};
