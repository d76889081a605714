#include "game/GameExtension.h"

#include <string>

#include "engine/core/EnumNames.h"

namespace game {

void GameExtension::PlaySound(TamoFramework::AudioManager* manager, SoundType t) {
    if (manager) manager->PlaySound(std::string(engine::EnumName(t)));
}

void GameExtension::PlayMusic(TamoFramework::AudioManager* manager, SoundType t) {
    if (manager) manager->PlayMusic(std::string(engine::EnumName(t)));
}

}  // namespace game
