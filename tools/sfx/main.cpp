// Writes the game's sound set as WAV files: sfx OUT_DIR [OUT_DIR...]
// Everything is synthesized here, so the build needs no recorded assets.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "tools/sfx/Synth.h"

using namespace sfx;

namespace {

struct Sound {
    std::string name;
    std::function<Buffer()> make;
    float peak = 0.75f;  // loudness relative to full scale
};

Note Tone(float start, float midi, float length, float gain, Wave w = Wave::Sine, float decay = 0.1f) {
    Note n;
    n.start = start;
    n.freq = Midi(midi);
    n.length = length;
    n.gain = gain;
    n.wave = w;
    n.decay = decay;
    return n;
}

Note Glide(float start, float fromHz, float toHz, float length, float gain, Wave w = Wave::Sine) {
    Note n;
    n.start = start;
    n.freq = fromHz;
    n.freqEnd = toHz;
    n.length = length;
    n.gain = gain;
    n.wave = w;
    n.decay = length / 2.5f;
    return n;
}

Note Noise(float start, float length, float gain, float lowpass) {
    Note n;
    n.start = start;
    n.length = length;
    n.gain = gain;
    n.wave = Wave::Noise;
    n.decay = length / 3;
    n.lowpass = lowpass;
    return n;
}

Buffer Click(float fromHz, float toHz, float length) {
    Buffer b(length + 0.01f);
    b.Add(Glide(0, fromHz, toHz, length, 1));
    b.Add(Noise(0, 0.012f, 0.25f, 4000));
    return b;
}

Buffer Arpeggio(const std::vector<float>& notes, float step, float noteLength, Wave w = Wave::Bell) {
    Buffer b(step * static_cast<float>(notes.size() - 1) + noteLength + 0.02f);
    for (std::size_t i = 0; i < notes.size(); ++i)
        b.Add(Tone(step * static_cast<float>(i), notes[i], noteLength, 0.6f, w, noteLength / 3));
    return b;
}

// A line clear that grows with `level` (1: one line ... 7: a big multi-line clear): a crush of filtered
// noise under a rising run of chord notes.
Buffer Clear(int level) {
    const float crush = 0.12f + 0.03f * static_cast<float>(level);
    const int notes = level + 1;
    const float step = 0.055f;
    const float noteLength = 0.3f + 0.03f * static_cast<float>(level);
    Buffer b(std::max(crush, step * static_cast<float>(notes - 1) + noteLength) + 0.05f);
    b.Add(Noise(0, crush, 0.35f, 1800.f + 400.f * static_cast<float>(level)));
    b.Add(Glide(0, 220, 110, crush, 0.5f));
    const float chord[] = {0, 4, 7, 12, 16, 19, 24, 28};
    for (int i = 0; i < notes; ++i)
        b.Add(Tone(0.02f + step * static_cast<float>(i), 67 + chord[i], noteLength, 0.45f, Wave::Bell, noteLength / 3));
    return b;
}

Buffer Combo(int i) {
    static const float scale[] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16};
    const float root = 72 + scale[i];
    Buffer b(0.42f);
    b.Add(Tone(0, root, 0.4f, 0.6f, Wave::Bell, 0.14f));
    b.Add(Tone(0.04f, root + 7, 0.36f, 0.35f, Wave::Bell, 0.12f));
    return b;
}

Buffer Coin() {
    Buffer b(0.45f);
    Note low = Tone(0, 83, 0.08f, 0.45f, Wave::Square, 0);  // B5
    low.lowpass = 5000;
    b.Add(low);
    Note high = Tone(0.07f, 88, 0.36f, 0.45f, Wave::Square, 0.12f);  // E6
    high.lowpass = 5000;
    b.Add(high);
    return b;
}

struct Chord {
    float root;                 // MIDI note of the bass
    std::vector<float> tones;   // MIDI notes of the pad and the arpeggio, low to high
};

// A seamless loop: each chord lasts `beats`, the arpeggio runs in eighths over the chord's tones, and
// tails that run past the end are folded back onto the start.
Buffer Song(float bpm, int beats, const std::vector<Chord>& chords, const std::vector<int>& pattern, float arpGain) {
    const float beat = 60.f / bpm;
    const float bar = beat * static_cast<float>(beats);
    Buffer b(bar * static_cast<float>(chords.size()), true);
    for (std::size_t c = 0; c < chords.size(); ++c) {
        const float t0 = bar * static_cast<float>(c);
        const Chord& ch = chords[c];
        for (float tone : ch.tones) {
            Note pad = Tone(t0, tone, bar + 0.25f, 0.09f, Wave::Triangle, 0);
            pad.attack = 0.25f;
            pad.release = 0.4f;
            pad.lowpass = 1200;
            b.Add(pad);
        }
        for (int k = 0; k < beats; k += 2) {
            Note bass = Tone(t0 + beat * static_cast<float>(k), ch.root, beat * 1.8f, 0.3f, Wave::Triangle, beat);
            bass.attack = 0.01f;
            bass.release = 0.1f;
            b.Add(bass);
        }
        for (int k = 0; k < beats * 2; ++k) {
            const int idx = pattern[static_cast<std::size_t>(k) % pattern.size()];
            const float note = ch.tones[static_cast<std::size_t>(idx) % ch.tones.size()] + 12;
            Note arp = Tone(t0 + beat / 2 * static_cast<float>(k), note, beat * 1.2f, arpGain, Wave::Bell, beat / 2);
            arp.attack = 0.008f;
            arp.release = 0.08f;
            b.Add(arp);
        }
    }
    return b;
}

std::vector<Sound> SoundSet() {
    std::vector<Sound> s;
    s.push_back({"btn", [] { return Click(1100, 700, 0.06f); }, 0.5f});
    s.push_back({"btn_negative", [] {
                     Buffer b(0.24f);
                     b.Add(Glide(0, 420, 360, 0.1f, 0.8f, Wave::Triangle));
                     b.Add(Glide(0.1f, 330, 250, 0.13f, 0.8f, Wave::Triangle));
                     return b;
                 }});
    s.push_back({"btn_start", [] { return Arpeggio({72, 76, 79, 84}, 0.06f, 0.25f); }});
    s.push_back({"game_over", [] { return Arpeggio({72, 68, 65, 60}, 0.22f, 0.6f, Wave::Triangle); }});
    s.push_back({"game_continue", [] { return Arpeggio({67, 72, 76, 79}, 0.08f, 0.4f); }});
    s.push_back({"common_getItem", [] { return Arpeggio({84, 91}, 0.07f, 0.3f); }});
    s.push_back({"game_puzzlesCatch", [] {
                     Buffer b(0.09f);
                     b.Add(Glide(0, 330, 660, 0.08f, 0.8f));
                     return b;
                 }});
    s.push_back({"game_puzzlesPut", [] {
                     Buffer b(0.13f);
                     b.Add(Glide(0, 200, 110, 0.12f, 0.9f));
                     b.Add(Noise(0, 0.05f, 0.3f, 1500));
                     return b;
                 }});
    s.push_back({"game_eliminate1", [] { return Clear(1); }});
    s.push_back({"game_eliminate2", [] { return Clear(2); }});
    s.push_back({"game_eliminate3", [] { return Clear(3); }});
    s.push_back({"game_extraScore", [] { return Arpeggio({79, 84, 88}, 0.05f, 0.35f); }});
    s.push_back({"game_blockChange", [] {
                     Buffer b(0.32f);
                     Note whoosh = Noise(0, 0.3f, 0.6f, 2500);
                     whoosh.attack = 0.12f;
                     whoosh.decay = 0.1f;
                     b.Add(whoosh);
                     b.Add(Glide(0, 300, 900, 0.3f, 0.25f, Wave::Triangle));
                     return b;
                 }});
    s.push_back({"beginBorder", [] { return Arpeggio({76, 79, 83, 88}, 0.09f, 0.5f); }});
    s.push_back({"game_eliminateSingle", [] {
                     Buffer b(0.2f);
                     b.Add(Glide(0, 700, 1000, 0.18f, 0.6f));
                     b.Add(Noise(0, 0.06f, 0.25f, 3000));
                     return b;
                 }});
    for (int i = 1; i <= 4; ++i) s.push_back({"lotsEliminate" + std::to_string(i), [i] { return Clear(3 + i); }});
    s.push_back({"refreshTopScore", [] { return Arpeggio({72, 76, 79, 84, 88, 91}, 0.08f, 0.5f); }});
    s.push_back({"redFly", [] {
                     Buffer b(0.5f);
                     Note whoosh = Noise(0, 0.35f, 0.4f, 3000);
                     whoosh.attack = 0.1f;
                     b.Add(whoosh);
                     b.Add(Tone(0.25f, 93, 0.25f, 0.4f, Wave::Bell, 0.08f));
                     return b;
                 }});
    s.push_back({"getRed", [] { return Coin(); }});
    s.push_back({"score_add", [] { return Click(1800, 1500, 0.035f); }, 0.4f});
    s.push_back({"new_game", [] { return Arpeggio({60, 64, 67, 72, 76}, 0.07f, 0.4f); }});
    for (int i = 0; i <= 9; ++i) s.push_back({"combo" + std::to_string(i), [i] { return Combo(i); }});

    const Chord C{48, {60, 64, 67}}, Am{45, {57, 60, 64}}, F{41, {53, 57, 60}}, G{43, {55, 59, 62}},
        Dm{50, {62, 65, 69}};
    s.push_back({"BGM", [=] { return Song(90, 4, {C, Am, F, G}, {0, 1, 2, 1}, 0.16f); }, 0.45f});
    s.push_back({"BGM_gaming", [=] { return Song(100, 4, {Am, F, C, G}, {0, 2, 1, 2, 0, 1, 2, 1}, 0.13f); }, 0.4f});
    s.push_back({"BGM_win", [=] { return Song(112, 4, {F, G, C, Dm, G, C}, {0, 1, 2, 3}, 0.2f); }, 0.5f});
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR [OUT_DIR...]\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    for (const Sound& sound : SoundSet()) {
        const std::string wav = engine::EncodeWav(sound.make().Finish(sound.peak), kRate);
        for (int a = 1; a < argc; ++a) {
            std::error_code ec;
            fs::create_directories(argv[a], ec);
            const fs::path path = fs::path(argv[a]) / (sound.name + ".wav");
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(wav.data(), static_cast<std::streamsize>(wav.size()));
            if (!out) {
                std::fprintf(stderr, "sfx: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
