#include "tools/sfx/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sfx {

namespace {
constexpr float kTwoPi = 6.28318530718f;

float Osc(Wave w, float phase, std::uint32_t& noise) {
    const float p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine: return std::sin(kTwoPi * p);
        case Wave::Triangle: return p < 0.5f ? 4 * p - 1 : 3 - 4 * p;
        case Wave::Square: return (p < 0.5f ? 1.f : -1.f) * 0.6f;
        case Wave::Bell:  // bright partials that fade faster are approximated by fixed weights
            return 0.6f * std::sin(kTwoPi * p) + 0.25f * std::sin(kTwoPi * 2 * p) + 0.15f * std::sin(kTwoPi * 3.01f * p);
        case Wave::Noise:
            noise = noise * 1664525u + 1013904223u;
            return static_cast<float>(noise >> 8) / static_cast<float>(1u << 24) * 2 - 1;
    }
    return 0;
}
}  // namespace

Buffer::Buffer(float seconds, bool wrap) : data_(static_cast<std::size_t>(seconds * kRate + 0.5f)), wrap_(wrap) {}

void Buffer::Add(const Note& n) {
    const int count = static_cast<int>(n.length * kRate);
    const int first = static_cast<int>(n.start * kRate);
    std::uint32_t noise = 0x9E3779B9u ^ static_cast<std::uint32_t>(first);
    float phase = 0, filtered = 0;
    const float alpha = n.lowpass > 0 ? 1 - std::exp(-kTwoPi * n.lowpass / kRate) : 1;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float k = static_cast<float>(i) / static_cast<float>(count);
        const float f = n.freqEnd > 0 ? n.freq * std::pow(n.freqEnd / n.freq, k) : n.freq;
        phase += f / kRate;
        float env = t < n.attack ? t / n.attack : (n.decay > 0 ? std::exp(-(t - n.attack) / n.decay) : 1.f);
        const float untilEnd = n.length - t;
        if (untilEnd < n.release) env *= std::max(0.f, untilEnd / n.release);
        float v = Osc(n.wave, phase, noise);
        filtered += alpha * (v - filtered);
        std::size_t at = static_cast<std::size_t>(first + i);
        if (at >= data_.size()) {
            if (!wrap_) break;
            at %= data_.size();
        }
        data_[at] += filtered * env * n.gain;
    }
}

std::vector<std::int16_t> Buffer::Finish(float peak) const {
    float max = 0;
    for (float v : data_) max = std::max(max, std::fabs(v));
    const float scale = max > 0 ? peak / max : 0;
    std::vector<std::int16_t> out(data_.size());
    for (std::size_t i = 0; i < data_.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(data_[i] * scale, -1.f, 1.f) * 32767));
    return out;
}

float Midi(float note) { return 440.f * std::pow(2.f, (note - 69) / 12.f); }


}  // namespace sfx
