#pragma once
// A tiny additive synthesizer for the game's sound set: notes with envelopes mixed into a float buffer.
#include <cstdint>
#include <string>
#include <vector>

namespace sfx {

inline constexpr int kRate = 22050;

enum class Wave { Sine, Triangle, Square, Bell, Noise };

struct Note {
    float start = 0;      // seconds
    float freq = 440;     // Hz at the start
    float freqEnd = 0;    // Hz at the end of the note (0: no glide)
    float length = 0.2f;  // seconds, attack to end of release
    float attack = 0.005f;
    float decay = 0.1f;   // exponential decay time constant after the attack (0: hold)
    float release = 0.02f;
    float gain = 0.5f;
    Wave wave = Wave::Sine;
    float lowpass = 0;    // one-pole cut-off in Hz (0: none)
};

class Buffer {
public:
    explicit Buffer(float seconds, bool wrap = false);
    // Adds the note; a looping buffer (wrap) folds what runs past the end back onto the start.
    void Add(const Note& n);
    // Scales so the peak sits at `peak` (0..1) and converts to 16-bit.
    std::vector<std::int16_t> Finish(float peak = 0.8f) const;
    std::size_t size() const { return data_.size(); }

private:
    std::vector<float> data_;
    bool wrap_;
};

float Midi(float note);  // frequency of a MIDI note number (69 = A4)

}  // namespace sfx
