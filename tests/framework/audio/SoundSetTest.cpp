// The shipped clip table against the generated sound set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "framework/audio/AudioClipSetting.h"
#include "framework/audio/SoundType.h"
#include "framework/res/ResManager.h"

using namespace TamoFramework;

namespace {

// Skips the 44 bytes that a plain PCM WAV header takes and copies the rest as 16-bit samples. A
// 48-byte file gives 2 samples, one of 44 bytes or less gives none, and an odd trailing byte is
// dropped by the division. memcpy avoids reading the bytes through a misaligned pointer.
std::vector<std::int16_t> Samples(const engine::AudioClip& clip) {
    const std::string& wav = clip.wav();
    std::vector<std::int16_t> out(wav.size() > 44 ? (wav.size() - 44) / 2 : 0);
    if (!out.empty()) std::memcpy(out.data(), wav.data() + 44, out.size() * 2);
    return out;
}

// Counts sign changes between neighbours, with zero on the positive side: 5, -3, 0, -1 gives 3.
// Fewer than two samples give 0.
int ZeroCrossings(const std::vector<std::int16_t>& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

// The music tracks, which the music player loops.
bool IsMusic(std::string_view name) { return name.starts_with("BGM"); }

std::shared_ptr<engine::AudioClip> Clip(SoundType t) {
    return AudioClipSetting::Instance()->audioClips[std::string(base::EnumName(t))];
}

TEST(SoundSet, EverySoundTypeHasAPlayableClipOfSensibleLength) {
    ResManager::Instance()->RegisterSettingsType<AudioClipSetting>();
    for (auto& problem : ResManager::Instance()->CheckAllSettings())
        EXPECT_EQ(problem.find("AudioClipSetting"), std::string::npos) << problem;
    ASSERT_NE(AudioClipSetting::Instance(), nullptr);
    // Together with the lookup of each type below, the equal count rules out extra or duplicate
    // keys.
    EXPECT_EQ(AudioClipSetting::Instance()->audioClips.dic.size(), std::size_t(kSoundTypeCount));
    for (auto& [type, name] : base::EnumTable<SoundType>::entries) {
        SCOPED_TRACE(std::string(name));
        auto clip = Clip(type);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->channels(), 1);
        if (IsMusic(name)) {
            EXPECT_GE(clip->length(), 4.f);
            EXPECT_LE(clip->length(), 15.f);
        } else {
            EXPECT_GT(clip->length(), 0.02f);
            EXPECT_LE(clip->length(), 1.5f);
        }
        auto s = Samples(*clip);
        int peak = 0;
        // Worked out as int so that -32768 has a positive counterpart, 32768, which then fails the
        // upper limit.
        for (auto v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 8000) << "audible";
        EXPECT_LT(peak, 32767) << "not clipped";
    }
}

TEST(SoundSet, CombosRiseInPitch) {
    double previous = 0;
    for (int i = 0; i <= 9; ++i) {
        // Needs combo0 to combo9 to be consecutive values in the enum.
        auto clip = Clip(static_cast<SoundType>(static_cast<int>(SoundType::combo0) + i));
        ASSERT_NE(clip, nullptr);
        // Crossings per second stand in for pitch, as a steady tone crosses zero about twice per
        // cycle. Dividing by the length keeps a longer clip from scoring higher: 440 crossings in
        // 0.5 s give 880.
        const double rate = ZeroCrossings(Samples(*clip)) / clip->length();
        EXPECT_GT(rate, previous) << "combo" << i;
        previous = rate;
    }
}

TEST(SoundSet, MusicLoopsWithoutAClick) {
    int tracks = 0;
    for (auto& [type, name] : base::EnumTable<SoundType>::entries) {
        if (!IsMusic(name)) continue;
        SCOPED_TRACE(std::string(name));
        ++tracks;
        auto clip = Clip(type);
        ASSERT_NE(clip, nullptr);
        auto s = Samples(*clip);
        ASSERT_GT(s.size(), 2u);
        // A click is a jump the music does not make by itself. The seams measure 61-89; 256 (-42 dBFS, 36 dB
        // under the tracks' peaks) is about the step between neighbouring samples (median 187-265), which the
        // music masks, far under the largest steps inside a track (1.7k-3k).
        EXPECT_LE(std::abs(s.front() - s.back()), 256);
        EXPECT_GT(std::abs(static_cast<int>(s.front())), 0) << "a loop that starts mid-phrase, not from silence";
    }
    // Without this count the test would pass with nothing checked if no name began with BGM.
    EXPECT_EQ(tracks, 3);
}

}  // namespace
