#pragma once
// A sound held as WAV bytes and converted for the output device when it is first played, so clips can be
// loaded (and measured) with no device at all.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

class AudioClip {
public:
    // A WAV file: absolute, or relative to the assets folder (then to the build's generated assets).
    // Null, with one log line saying why, when it cannot be read or is not a WAV.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::string bytes);
    // Mono 16-bit samples (code-made sounds).
    static std::shared_ptr<AudioClip> FromSamples(std::string name, const std::vector<std::int16_t>& samples,
                                                  int frequency);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    float length() const { return length_; }  // seconds
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    const std::string& wav() const { return wav_; }  // the file as loaded

    // The clip in the open device's format; null with no device or when conversion failed.
    Mix_Chunk* chunk();
    // Drops the converted copy (the device is closing).
    void ReleaseChunk();

private:
    AudioClip(std::string name, std::string wav, float length, int frequency, int channels);
    std::string name_;
    std::string wav_;
    float length_;
    int frequency_, channels_;
    Mix_Chunk* chunk_ = nullptr;
    bool convertFailed_ = false;
};

// Encodes mono 16-bit samples as a WAV file.
std::string EncodeWav(const std::vector<std::int16_t>& samples, int frequency);

}  // namespace engine
