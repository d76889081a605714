#pragma once
// The player's music and sound settings, stored as "AudioDB".
#include "framework/data/DataBase.h"

namespace TamoFramework {

struct AudioDB : DataBase {
    bool isMusicOn = true;
    bool isSoundOn = true;
    float musicVolume = 1;
    float soundVolume = 1;
    BP_RECORD(AudioDB, 1, isMusicOn, isSoundOn, musicVolume, soundVolume)
};

}  // namespace TamoFramework
