#pragma once
// One looping music track and any number of one-shot sounds, found by key in the clip table, with the
// player's music and sound settings kept in the stored AudioDB record.
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "framework/audio/AudioDB.h"
#include "framework/data/DataSingleton.h"

namespace TamoFramework {

class AudioManager : public DataSingleton<AudioManager, AudioDB> {
public:
    AudioDB Default() override { return AudioDB{}; }

    // Writing a setting changes the record and applies at once to the matching source, sounds still
    // playing included. The record reaches the save file at the next save.
    bool IsMusicOn() const { return data.isMusicOn; }
    void SetIsMusicOn(bool on);
    bool IsSoundOn() const { return data.isSoundOn; }
    void SetIsSoundOn(bool on);
    float MusicVolume() const { return data.musicVolume; }
    void SetMusicVolume(float volume);
    float SoundVolume() const { return data.soundVolume; }
    void SetSoundVolume(float volume);

    // Starts the track unless it is already the one set; an unknown key changes nothing.
    void PlayMusic(const std::string& key);
    // Plays the clip once on the next frame, mixed over other sounds; an unknown key plays nothing.
    void PlaySound(const std::string& key);
    void PlaySound(std::shared_ptr<engine::AudioClip> clip);

    engine::AudioSource* musicSource() const { return _musicSource.get(); }
    engine::AudioSource* soundSource() const { return _soundSource.get(); }

protected:
    void OnStart() override;

private:
    engine::AudioSource* MusicSource();
    engine::AudioSource* SoundSource();
    engine::Routine PlayOnce(std::shared_ptr<engine::AudioClip> clip);
    void ApplyMusic();
    void ApplySound();

    engine::Ref<engine::AudioSource> _musicSource;
    engine::Ref<engine::AudioSource> _soundSource;
};

}  // namespace TamoFramework
