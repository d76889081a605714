#pragma once
// Internal to the audio area: the mixer's channels and which voice of which source holds each one.
#include <cstdint>

namespace engine {
class AudioClip;
}

namespace engine::audio_detail {

// A free channel now held by `voice`, or -1 (no device, or every channel busy).
int AcquireChannel(std::uint64_t voice);
// Whether `voice` still holds `channel` and it is sounding (a finished channel may have been reused).
bool Holds(int channel, std::uint64_t voice);
void Release(int channel, std::uint64_t voice);
std::uint64_t NewVoiceId();

void RegisterClip(AudioClip* clip);
void UnregisterClip(AudioClip* clip);

}  // namespace engine::audio_detail
