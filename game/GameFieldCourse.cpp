// The board's side of the tutorial: prepared boards and squares closed to every drop but the target ones.
#include "game/GameField.h"
#include "game/Square.h"

namespace game {

void GameField::InitBoardForCourse(const std::vector<int>& squares) {
    for (int id : squares)
        if (id >= 0 && id < static_cast<int>(_squares.size()))
            _squares[static_cast<std::size_t>(id)]->SpawnBlock(BlockType::Normal, BlockColorType::blue);
}

void GameField::SetAllSquare(bool flag) {
    for (Square* s : _squares) s->isCanPut = flag;
}

void GameField::OpenOneSquareForCourse(int id) {
    if (id >= 0 && id < static_cast<int>(_squares.size()))
        _squares[static_cast<std::size_t>(id)]->isCanPut = true;
}

}  // namespace game
