/*
 * Turns a SoundType into its enumerator name and hands that to the audio manager; a null manager
 * plays nothing.
 */
#include "game/GameExtension.h"

#include <string>

#include "base/EnumNames.h"

namespace game {

void GameExtension::PlaySound(TamoFramework::AudioManager* manager, SoundType t) {
    if (manager) manager->PlaySound(std::string(base::EnumName(t)));
}

void GameExtension::PlayMusic(TamoFramework::AudioManager* manager, SoundType t) {
    if (manager) manager->PlayMusic(std::string(base::EnumName(t)));
}

}  // namespace game
