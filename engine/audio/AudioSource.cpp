/*
 * Plays one main clip and any number of overlapping one-shots, keeping their state by clock rather
 * than by asking the mixer. Each start makes a Voice with a start time and, if a device and a
 * channel are available, a mixer channel; whether it has ended follows from elapsed time and clip
 * length, so silent voices run their course too. Later changes reach a channel only after
 * audio_detail confirms that the voice still holds it.
 */
#include "engine/audio/AudioSource.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace engine {

// Stands still during a pause, so elapsed times do not grow.
float AudioSource::Now() const { return paused_ ? pausedAt_ : Time::unscaledTime(); }

// Stops the main voice only; one-shots play on, and setting the same clip again changes nothing.
void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    if (mainPlaying_) {
        audio_detail::Release(main_.channel, main_.id);
        mainPlaying_ = false;
    }
    clip_ = std::move(clip);
}

// StartVoice copies the flag into the voice, so a change takes effect at the next Play.
void AudioSource::SetLoop(bool loop) { loop_ = loop; }

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    ApplyAll();
}

void AudioSource::SetVolume(float volume) {
    volume_ = Mathf::Clamp01(std::isnan(volume) ? 0.f : volume);
    ApplyAll();
}

AudioSource::Voice AudioSource::StartVoice(const std::shared_ptr<AudioClip>& clip, bool loop, float volumeScale) {
    Voice v;
    v.clip = clip;
    v.start = Now();
    v.loop = loop;
    v.volumeScale = Mathf::Clamp01(volumeScale);
    v.id = audio_detail::NewVoiceId();
    Mix_Chunk* chunk = Audio::Open() ? clip->chunk() : nullptr;
    if (chunk) {
        v.channel = audio_detail::AcquireChannel(v.id);
        if (v.channel >= 0) {
            // The level is set before playback starts, so the sound does not begin at the
            // channel's previous volume.
            Apply(v);
            if (Mix_PlayChannel(v.channel, chunk, loop ? -1 : 0) < 0) v.channel = -1;
            else if (paused_) Mix_Pause(v.channel);
        }
    }
    Audio::played(clip->name());
    return v;
}

void AudioSource::Play() {
    if (!clip_) return;
    // Releasing first frees the old channel for the new voice to take.
    if (mainPlaying_) audio_detail::Release(main_.channel, main_.id);
    main_ = StartVoice(clip_, loop_, 1);
    mainPlaying_ = true;
}

void AudioSource::Stop() {
    if (mainPlaying_) audio_detail::Release(main_.channel, main_.id);
    mainPlaying_ = false;
    for (auto& v : shots_) audio_detail::Release(v.channel, v.id);
    shots_.clear();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) return;
    // Ended shots are dropped here, which keeps the list from growing with each sound played.
    Prune();
    shots_.push_back(StartVoice(clip, false, volumeScale));
}

bool AudioSource::Ended(const Voice& v) const { return !v.loop && Now() - v.start >= v.clip->length(); }

// mainPlaying_ stays true after a clip runs out, so the clock has to be checked as well.
bool AudioSource::isPlaying() const { return mainPlaying_ && !Ended(main_); }

float AudioSource::time() const {
    if (!isPlaying()) return 0;
    const float t = Now() - main_.start;
    const float len = main_.clip->length();
    // A looping 2-second clip started 5 seconds ago is at 1 second; the length test keeps fmod
    // from dividing by zero.
    return main_.loop && len > 0 ? std::fmod(t, len) : t;
}

int AudioSource::soundingCount() const {
    int n = isPlaying() ? 1 : 0;
    for (auto& v : shots_) n += Ended(v) ? 0 : 1;
    return n;
}

// Does not check who holds the channel, so callers have to. Volume 0.5 with scale 0.5 gives 32 of
// the mixer's 128.
void AudioSource::Apply(const Voice& v) const {
    if (v.channel < 0) return;
    const int level = mute_ ? 0 : static_cast<int>(std::lround(volume_ * v.volumeScale * MIX_MAX_VOLUME));
    Mix_Volume(v.channel, level);
}

void AudioSource::ApplyAll() const {
    if (mainPlaying_ && audio_detail::Holds(main_.channel, main_.id)) Apply(main_);
    for (auto& v : shots_)
        if (audio_detail::Holds(v.channel, v.id)) Apply(v);
}

void AudioSource::Prune() {
    std::erase_if(shots_, [this](const Voice& v) { return Ended(v); });
}

void AudioSource::OnApplicationPause(bool paused) {
    if (paused == paused_) return;
    if (paused) {
        pausedAt_ = Time::unscaledTime();
    } else {
        // Start times move forward by the pause: started at 8, paused at 10 and resumed at 15, a
        // voice now starts at 13 and is still 2 seconds in.
        const float held = Time::unscaledTime() - pausedAt_;
        main_.start += held;
        for (auto& v : shots_) v.start += held;
    }
    paused_ = paused;
    auto hold = [paused](const Voice& v) {
        if (!audio_detail::Holds(v.channel, v.id)) return;
        if (paused) Mix_Pause(v.channel);
        else Mix_Resume(v.channel);
    };
    if (mainPlaying_) hold(main_);
    for (auto& v : shots_) hold(v);
}

}  // namespace engine
