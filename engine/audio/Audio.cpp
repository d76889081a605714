/*
 * Opens and closes the SDL_mixer output and hands its channels out to voices, all through one
 * shared State. A voice gets a fresh id, asks AcquireChannel for a channel (which opens the device
 * if need be), and from then on has to pass Holds before its channel is touched, because a
 * finished channel goes to the next voice that asks. Clips register themselves here so that Close
 * can drop their converted copies before the device goes away.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#if BP_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 128;

struct State {
    std::atomic<bool> open = false;
    std::atomic<bool> opening = false;  // a background open is in flight
    // Set by the first attempt, whatever its result, so a machine without a device is not probed
    // again for each sound; Close clears it.
    bool tried = false;
    std::thread opener;
    // The index is the mixer channel, so its size has to match the count given to
    // Mix_AllocateChannels.
    std::vector<std::uint64_t> holders;  // voice per channel, 0 = none
    // Plain pointers that own nothing: a clip adds itself when built and removes itself when
    // destroyed.
    std::vector<AudioClip*> clips;
    std::uint64_t lastVoice = 0;
};
// Never destroyed: clips owned by other statics may be freed after it at exit.
State& S() {
    static State* s = new State;
    return *s;
}

#if BP_HAVE_ALSA
// Replaces ALSA's default handler, which prints to stderr, so probing a machine without a sound
// card stays quiet.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// Loading the sound servers' libraries and probing devices takes ~0.1 s even when there is none.
bool OpenDevice() {
    State& s = S();
#if BP_HAVE_ALSA
    snd_lib_error_set_handler(QuietAlsa);
#endif
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogF("audio: no audio device ({}); running silent", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(Audio::kFrequency, AUDIO_S16SYS, Audio::kChannels, 1024) != 0) {
        LogF("audio: no audio device ({}); running silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kInitialChannels);
    s.holders.assign(kInitialChannels, 0);
    // Set last: this may run on the opener thread, and other threads use holders only after they
    // have seen open as true.
    s.open = true;
    return true;
}

void JoinOpener() {
    State& s = S();
    if (s.opener.joinable()) s.opener.join();
    s.opening = false;
}
}  // namespace

void Audio::OpenInBackground() {
    State& s = S();
    if (s.open || s.tried) return;
    s.tried = true;
    // Has to be set before the thread starts; otherwise Open could miss the attempt, or a quick
    // thread could clear the flag before it was set.
    s.opening = true;
    s.opener = std::thread([&s] {
        OpenDevice();
        s.opening = false;
        SDL_TLSCleanup();  // SDL keeps its error text per thread; a thread it did not start must free it
    });
}

bool Audio::Open() {
    State& s = S();
    if (s.open) return true;
    if (s.opening) return false;  // the game never waits for the device
    // A background attempt has ended by now, so this only collects its thread.
    JoinOpener();
    if (s.tried) return false;
    s.tried = true;
    return OpenDevice();
}

bool Audio::available() { return S().open; }

void Audio::Close() {
    State& s = S();
    JoinOpener();
    if (s.open) {
        Mix_HaltChannel(-1);
        // The copies are in the format of the device being closed, so each clip has to convert
        // again for the next one.
        for (AudioClip* c : s.clips) c->ReleaseChunk();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    s.open = false;
    s.tried = false;
    s.holders.clear();
}

namespace audio_detail {

// Takes the lowest channel that is not playing, even if an old voice is still noted as its holder;
// overwriting the id is what ends that voice's claim. When all are busy the pool doubles, 32 to 64
// to 128, and the old size is the index of the first new channel.
int AcquireChannel(std::uint64_t voice) {
    if (!Audio::Open()) return -1;
    State& s = S();
    for (int ch = 0; ch < static_cast<int>(s.holders.size()); ++ch) {
        if (!Mix_Playing(ch)) {
            s.holders[ch] = voice;
            return ch;
        }
    }
    if (s.holders.size() >= static_cast<std::size_t>(kMaxChannels)) return -1;  // the sound is dropped
    int ch = static_cast<int>(s.holders.size());
    s.holders.resize(std::min<std::size_t>(s.holders.size() * 2, kMaxChannels), 0);
    Mix_AllocateChannels(static_cast<int>(s.holders.size()));
    s.holders[ch] = voice;
    return ch;
}

bool Holds(int channel, std::uint64_t voice) {
    State& s = S();
    // The open test comes first, so after Close a voice that still remembers a channel gets false
    // without a call into the mixer.
    return s.open && channel >= 0 && channel < static_cast<int>(s.holders.size()) && s.holders[channel] == voice &&
           Mix_Playing(channel);
}

void Release(int channel, std::uint64_t voice) {
    if (!Holds(channel, voice)) return;
    Mix_HaltChannel(channel);
    S().holders[channel] = 0;
}

// Counts up from 1, since 0 marks a free channel, and Close does not reset it, so a voice from
// before a reopen cannot match a new holder.
std::uint64_t NewVoiceId() { return ++S().lastVoice; }

void RegisterClip(AudioClip* clip) { S().clips.push_back(clip); }
void UnregisterClip(AudioClip* clip) {
    auto& v = S().clips;
    v.erase(std::remove(v.begin(), v.end(), clip), v.end());
}

}  // namespace audio_detail
}  // namespace engine
