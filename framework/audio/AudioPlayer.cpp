/*
 * Passes audioName to the AudioManager, as music or as a sound by type, when enabled or on a call
 * to Play.
 */
#include "framework/audio/AudioPlayer.h"

#include "framework/audio/AudioManager.h"

namespace TamoFramework {

void AudioPlayer::OnEnable() {
    if (playOnAwake) Play();
}

void AudioPlayer::Play() {
    if (type == AudioType::Music)
        AudioManager::Instance()->PlayMusic(audioName);
    else
        AudioManager::Instance()->PlaySound(audioName);
}

}  // namespace TamoFramework
