/*
 * Keeps one audio source for music and one for sounds, each made when first needed and brought in
 * line with the stored settings whenever it is fetched. Setters write the record first and then
 * apply it, so the record stays the one source of truth. Playing looks up the clip by key and
 * hands it to the matching source.
 */
#include "framework/audio/AudioManager.h"

#include "framework/audio/AudioClipSetting.h"

namespace TamoFramework {

void AudioManager::OnStart() {
    // Called only to create the sources, so the results are dropped.
    MusicSource();
    SoundSource();
}

// A source made here always carries the current settings, so a track started before the first frame
// is not heard at full volume while music is off.
engine::AudioSource* AudioManager::MusicSource() {
    if (!_musicSource) {
        _musicSource = gameObject()->AddComponent<engine::AudioSource>();
        _musicSource->SetLoop(true);
    }
    ApplyMusic();
    return _musicSource.get();
}

engine::AudioSource* AudioManager::SoundSource() {
    if (!_soundSource) {
        _soundSource = gameObject()->AddComponent<engine::AudioSource>();
        _soundSource->SetLoop(false);
    }
    ApplySound();
    return _soundSource.get();
}

void AudioManager::ApplyMusic() {
    if (!_musicSource) return;
    // Mute and volume are set apart, so switching music off keeps the chosen volume for when it
    // comes back on.
    _musicSource->SetMute(!data.isMusicOn);
    _musicSource->SetVolume(data.musicVolume);
}

void AudioManager::ApplySound() {
    if (!_soundSource) return;
    _soundSource->SetMute(!data.isSoundOn);
    _soundSource->SetVolume(data.soundVolume);
}

void AudioManager::SetIsMusicOn(bool on) {
    data.isMusicOn = on;
    ApplyMusic();
}

void AudioManager::SetIsSoundOn(bool on) {
    data.isSoundOn = on;
    ApplySound();
}

void AudioManager::SetMusicVolume(float volume) {
    data.musicVolume = volume;
    ApplyMusic();
}

void AudioManager::SetSoundVolume(float volume) {
    data.soundVolume = volume;
    ApplySound();
}

void AudioManager::PlayMusic(const std::string& key) {
    engine::AudioSource* source = MusicSource();
    AudioClipSetting* setting = AudioClipSetting::Instance();
    if (!setting) return;
    auto clip = setting->audioClips[key];
    // A clip that is already set is left alone, so asking for the same track again does not start
    // it over.
    if (!clip || clip == source->clip()) return;
    source->SetClip(clip);
    source->Play();
}

void AudioManager::PlaySound(const std::string& key) {
    AudioClipSetting* setting = AudioClipSetting::Instance();
    if (!setting) return;
    if (auto clip = setting->audioClips[key]) PlaySound(std::move(clip));
}

void AudioManager::PlaySound(std::shared_ptr<engine::AudioClip> clip) { StartRoutine(PlayOnce(std::move(clip))); }

// The clip is taken by value so that the coroutine owns a share of it across the wait; a reference
// could dangle by the next frame.
engine::Routine AudioManager::PlayOnce(std::shared_ptr<engine::AudioClip> clip) {
    co_await engine::NextFrame();
    // Fetched after the wait, so the sound plays under the settings of that moment.
    engine::AudioSource* source = SoundSource();
    if (clip) source->PlayOneShot(clip);
}

}  // namespace TamoFramework
