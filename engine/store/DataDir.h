#pragma once
// Where the player's data lives: saves, preferences, the log. The app sets it from its flags; without that
// it is $XDG_DATA_HOME/blockpuzzle when that is an absolute path, else ~/.local/share/blockpuzzle.
#include <string>

namespace engine {

class DataDir {
public:
    // Also closes the save store, so the next access opens the file in the new place.
    static void Set(std::string path);
    static std::string Get();
};

}  // namespace engine
