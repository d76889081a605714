#pragma once
// What the last put cleared.
#include <vector>

namespace game {

struct BlockCrush {
    int row = 0;
    int col = 0;
    int crushCount = 0;
    int score = 0;
    std::vector<int> rowForEffects;
    std::vector<int> colForEffects;
};

}  // namespace game
