/*
 * Plays a sound by key and logs the key until TakePlayed collects it.
 */
#include "game/GameSound.h"

#include "engine/core/World.h"
#include "framework/audio/AudioManager.h"

namespace game {

namespace {
// The reset callback is registered once, on first use. It calls Played again only later, when the
// list already exists.
std::vector<std::string>& Played() {
    static std::vector<std::string> played = [] {
        engine::World::OnReset([] { Played().clear(); });
        return std::vector<std::string>{};
    }();
    return played;
}
}  // namespace

void GameSound::Play(std::string_view key) {
    Played().emplace_back(key);
    TamoFramework::AudioManager::Instance()->PlaySound(std::string(key));
}

std::vector<std::string> GameSound::TakePlayed() {
    std::vector<std::string> out;
    out.swap(Played());
    return out;
}

}  // namespace game
