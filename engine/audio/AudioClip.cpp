/*
 * Loads, builds and measures WAV sounds, and converts them for the mixer on demand. Files and
 * code-made samples both end in FromWav, which decodes the bytes once to check them and compute
 * the length, then keeps only the original bytes. The device copy is made by chunk() when a device
 * is open, and lives until ReleaseChunk or the clip's end.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "SourcePaths.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// Nothing is returned when the file cannot be opened or read; an empty file gives an empty string,
// which FromWav then rejects.
std::optional<std::string> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return s.str();
}

// Writes the lowest byte first, as WAV requires on any host: 0x0102 in two bytes goes out as 02
// 01.
void PutLE(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
}  // namespace

// The header is 44 bytes, and the RIFF size leaves out its own first 8. Three samples make 6 data
// bytes, a RIFF size of 42 and a string of 50 bytes.
std::string EncodeWav(const std::vector<std::int16_t>& samples, int frequency) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    PutLE(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);  // PCM
    PutLE(out, 1, 2);  // mono
    PutLE(out, static_cast<std::uint32_t>(frequency), 4);
    // Bytes per second, then bytes per frame and bits per sample; for 16-bit mono a frame is 2
    // bytes.
    PutLE(out, static_cast<std::uint32_t>(frequency) * 2, 4);
    PutLE(out, 2, 2);
    PutLE(out, 16, 2);
    out += "data";
    PutLE(out, dataBytes, 4);
    for (std::int16_t s : samples) PutLE(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    fs::path p(path);
    std::optional<std::string> bytes;
    if (p.is_absolute()) {
        bytes = ReadFile(p);
    } else {
        bytes = ReadFile(fs::path(Assets::root()) / p);
        if (!bytes) bytes = ReadFile(fs::path(BP_BUILD_ASSETS) / p);
    }
    if (!bytes) {
        LogF("audio: cannot read clip {}", path);
        return nullptr;
    }
    // The clip is named after the file without folder or extension, so "sfx/click.wav" becomes
    // "click".
    return FromWav(p.stem().string(), std::move(*bytes));
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::string bytes) {
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) {
        LogF("audio: clip {} is not a readable WAV ({})", name, SDL_GetError());
        return nullptr;
    }
    // The decoded samples were needed only for len and spec; the clip keeps the undecoded bytes.
    SDL_FreeWAV(buf);
    const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    // 44100 bytes of 16-bit mono at 22050 Hz are 22050 frames, so 1 second. The test avoids
    // dividing by zero on an odd header, and such a clip gets length 0.
    const float length = frameBytes > 0 && spec.freq > 0 ? static_cast<float>(len / frameBytes) / spec.freq : 0.f;
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(bytes), length, spec.freq, spec.channels));
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, const std::vector<std::int16_t>& samples,
                                                  int frequency) {
    return FromWav(std::move(name), EncodeWav(samples, frequency));
}

AudioClip::AudioClip(std::string name, std::string wav, float length, int frequency, int channels)
    : name_(std::move(name)), wav_(std::move(wav)), length_(length), frequency_(frequency), channels_(channels) {
    audio_detail::RegisterClip(this);
}

AudioClip::~AudioClip() {
    // Frees the copy first, which also stops channels still reading from it.
    ReleaseChunk();
    audio_detail::UnregisterClip(this);
}

Mix_Chunk* AudioClip::chunk() {
    // Having no device is not recorded as a failure, so a clip asked for too early is converted
    // once a device is open. A real failure is remembered, which keeps it to one log line.
    if (chunk_ || convertFailed_ || !Audio::available()) return chunk_;
    // The stream reads wav_ in place without copying it; the final 1 makes the mixer close the
    // stream.
    chunk_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav_.data(), static_cast<int>(wav_.size())), 1);
    if (!chunk_) {
        convertFailed_ = true;
        LogF("audio: clip {} cannot be converted for the device ({})", name_, Mix_GetError());
    }
    return chunk_;
}

void AudioClip::ReleaseChunk() {
    if (chunk_) Mix_FreeChunk(chunk_);  // halts any channel still playing it
    chunk_ = nullptr;
    // Another device may accept the clip, so conversion may be tried again.
    convertFailed_ = false;
}

}  // namespace engine
