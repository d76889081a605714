#pragma once
// Sounds of the puzzle by key. The keys played are also kept for automation (the "sounds" of a dump).
#include <string>
#include <string_view>
#include <vector>

namespace game {

class GameSound {
public:
    static void Play(std::string_view key);
    // Keys played since the last call.
    static std::vector<std::string> TakePlayed();
};

}  // namespace game
