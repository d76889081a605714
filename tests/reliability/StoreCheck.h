#pragma once
// Reads save.db as the next start of a program would find it after a kill, for the kill harness's drivers.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace reliability {

struct StoreContents {
    bool exists = false;                       // save.db was there at all
    std::map<std::string, std::string> kv;     // the save file's records as stored text
    std::map<std::string, std::string> prefs;  // the preferences
};

// The file's contents, or nothing with `error` set: when it does not open, fails integrity_check, cannot be
// read, or the store kept a damaged copy aside (a kill must never make it do so). The write-ahead log is left
// as the kill left it: the next start must recover it itself.
std::optional<StoreContents> ReadStore(const std::filesystem::path& dir, std::string& error);

// The driver playing the real game (GameKills.cpp); returns the process exit code.
int GameKills(const std::string& game, const std::filesystem::path& dir, int kills, unsigned seed,
              int windowMs);

// The game on a small tmpfs that runs full (root only; 77 otherwise).
int GameDiskFull(const std::string& game, const std::filesystem::path& dir);

}  // namespace reliability
