#pragma once
// Plays clips on its object: one main voice (Play/Stop, looping or not) and any number of overlapping
// one-shots. Mute and volume apply at once to everything of this source that is still sounding.
// Playback state is kept on the game's unscaled clock, so it is the same with or without a device.
// Disabling the source stops its sounds; an application pause holds them.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A different clip stops the main voice; the same one changes nothing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);  // takes effect at the next Play
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to [0, 1]

    // The clip from its start on the main voice (restarts it when already playing).
    void Play();
    // Stops the main voice and every one-shot.
    void Stop();
    // Mixes `clip` over whatever plays; `volumeScale` multiplies the source's volume.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);

    bool isPlaying() const;  // the main voice
    float time() const;      // position of the main voice in seconds (0 when stopped)
    int soundingCount() const;  // main voice and one-shots that have not ended

protected:
    void OnDisable() override { Stop(); }
    void OnApplicationPause(bool paused) override;

private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        float start = 0;  // unscaled time at which position 0 was (moved on by pauses)
        bool loop = false;
        float volumeScale = 1;
        int channel = -1;
        std::uint64_t id = 0;
    };
    Voice StartVoice(const std::shared_ptr<AudioClip>& clip, bool loop, float volumeScale);
    bool Ended(const Voice& v) const;
    void Apply(const Voice& v) const;
    void ApplyAll() const;
    void Prune();
    float Now() const;

    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false, mute_ = false;
    float volume_ = 1;
    bool mainPlaying_ = false;
    Voice main_;
    std::vector<Voice> shots_;
    bool paused_ = false;
    float pausedAt_ = 0;
};

}  // namespace engine
