#pragma once
// Shortcuts that play a sound effect or music by its SoundType (the value's name is the clip key).
#include "framework/audio/AudioManager.h"
#include "framework/audio/SoundType.h"

namespace game {

using TamoFramework::SoundType;

struct GameExtension {
    static void PlaySound(TamoFramework::AudioManager* manager, SoundType t);
    static void PlayMusic(TamoFramework::AudioManager* manager, SoundType t);
    // The same through the audio manager's instance.
    static void PlaySound(SoundType t) { PlaySound(TamoFramework::AudioManager::Instance(), t); }
    static void PlayMusic(SoundType t) { PlayMusic(TamoFramework::AudioManager::Instance(), t); }
};

}  // namespace game
