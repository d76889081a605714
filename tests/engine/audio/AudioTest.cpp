/*
 * Plays generated tones through audio sources and checks them from two sides: the state a source
 * keeps for itself, which moves on with Loop::Frame, and what SDL_mixer or the written output
 * shows. Most tests run on SDL's dummy driver and need no sound hardware. The device is shared, so
 * the fixture closes it after each test, and a test that needs another driver closes it and sets
 * the environment variable before the next open.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Math.h"

using namespace engine;

namespace {

// Mono 16-bit samples of a sine wave; 0.5 s at 22050 Hz gives 11025 of them. The peak of 12000
// stays inside the 16-bit range and well above the 4000 the disk test asks for.
std::vector<std::int16_t> Tone(float seconds, int rate = 22050, float hz = 440) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(12000 * std::sin(2 * Mathf::PI * hz * static_cast<float>(i) / rate));
    return s;
}

// Volumes of the mixer channels that are sounding right now.
std::vector<int> SoundingLevels() {
    // Passing -1 to Mix_AllocateChannels and to Mix_Volume only asks for the current value and
    // changes nothing.
    std::vector<int> out;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch)) out.push_back(Mix_Volume(ch, -1));
    return out;
}

// Moves game time on by n/60 s without waiting for the clock on the wall: 12 frames are 0.2 s.
void Frames(int n) {
    for (int i = 0; i < n; ++i) Loop::Frame(1.f / 60);
}

class AudioTest : public ::testing::Test {
protected:
    // The last argument keeps a driver that is already set in the environment.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 0); }  // as under ctest
    void TearDown() override { Audio::Close(); }
    // Created together with the fixture object, so before SetUp runs.
    AudioSource* src = GameObject::Create("speaker")->AddComponent<AudioSource>();
};

TEST(AudioClipTest, MeasuresSamplesAndRejectsBadFiles) {
    auto clip = AudioClip::FromSamples("tone", Tone(0.5f), 22050);
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->length(), 0.5f, 1e-3);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), 1);

    std::vector<std::string> lines;
    // The captor writes into a local list, so it has to be removed before the test ends.
    LogSink::SetCaptor([&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(AudioClip::Load("audio/no-such-clip.wav"), nullptr);
    // Only the first four bytes look like a WAV file; the rest must be refused.
    EXPECT_EQ(AudioClip::FromWav("junk", "RIFF....not a wave at all"), nullptr);
    LogSink::SetCaptor({});
    // Exactly one line is logged for each bad clip, and the count is checked before the lines are
    // indexed.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("no-such-clip"), std::string::npos);
    EXPECT_NE(lines[1].find("junk"), std::string::npos);
}

TEST(AudioClipTest, LoadsWavFromDisk) {
    auto path = std::filesystem::temp_directory_path() / "bp_audio_clip_test.wav";
    {
        // The inner scope closes the stream, so the whole file is on disk before it is loaded.
        std::ofstream out(path, std::ios::binary);
        out << EncodeWav(Tone(0.25f, 11025), 11025);
    }
    auto clip = AudioClip::Load(path.string());
    // Removed before the checks, so a failed assertion leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "bp_audio_clip_test");
    EXPECT_NEAR(clip->length(), 0.25f, 1e-3);
}

TEST_F(AudioTest, MainVoiceKeepsTimeAndLoops) {
    src->SetClip(AudioClip::FromSamples("tone", Tone(0.5f), 22050));
    src->Play();
    Frames(12);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.2f, 0.01f);
    src->SetClip(src->clip());  // the same clip changes nothing
    EXPECT_NEAR(src->time(), 0.2f, 0.01f);
    // 42 frames in all make 0.7 s, past the end of the 0.5 s clip.
    Frames(30);
    EXPECT_FALSE(src->isPlaying()) << "a clip that does not loop ends";

    src->SetLoop(true);
    src->Play();
    Frames(39);  // 0.65 s into a 0.5 s loop
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.15f, 0.01f);
    src->SetClip(AudioClip::FromSamples("other", Tone(1), 22050));
    EXPECT_FALSE(src->isPlaying()) << "a different clip stops the voice";
}

TEST_F(AudioTest, OneShotsOverlapAndEndOnTheirOwn) {
    auto shortClip = AudioClip::FromSamples("short", Tone(0.1f), 22050);
    auto longClip = AudioClip::FromSamples("long", Tone(1), 22050);
    std::vector<std::string> played;
    // The played event is shared by all sources and this listener refers to a local list, so it is
    // cleared again below.
    Audio::played.Add([&](const std::string& n) { played.push_back(n); });
    src->PlayOneShot(longClip);
    src->PlayOneShot(shortClip);
    src->PlayOneShot(shortClip);
    Audio::played.Clear();
    EXPECT_EQ(played, (std::vector<std::string>{"long", "short", "short"}));
    EXPECT_EQ(src->soundingCount(), 3);
    ASSERT_TRUE(Audio::available()) << "tests run with SDL_AUDIODRIVER=dummy";
    EXPECT_EQ(SoundingLevels().size(), 3u);
    // 0.2 s is past the end of both 0.1 s clips, while the 1 s clip goes on.
    Frames(12);
    EXPECT_EQ(src->soundingCount(), 1);
    src->gameObject()->SetActive(false);
    EXPECT_EQ(src->soundingCount(), 0) << "disabling the source stops its sounds";
    EXPECT_TRUE(SoundingLevels().empty());
}

TEST_F(AudioTest, MuteAndVolumeReachSoundsAlreadyPlaying) {
    // Opened up front so that both sounds get mixer channels whose levels can be read.
    ASSERT_TRUE(Audio::Open()) << "tests run with SDL_AUDIODRIVER=dummy";
    src->SetClip(AudioClip::FromSamples("music", Tone(2), 22050));
    src->SetLoop(true);
    src->Play();
    src->PlayOneShot(AudioClip::FromSamples("shot", Tone(2), 22050), 0.5f);
    // A one-shot's level is its own scale times the source's volume: with a maximum of 128 the
    // music plays at 128 and the shot at 64.
    EXPECT_EQ(SoundingLevels(), (std::vector<int>{MIX_MAX_VOLUME, MIX_MAX_VOLUME / 2}));
    src->SetMute(true);
    // Muted sounds keep their channels and go on playing at level 0, so two entries remain.
    EXPECT_EQ(SoundingLevels(), (std::vector<int>{0, 0}));
    // A volume set while muted is kept and shows once the mute is lifted: 64 for the music and 32
    // for the shot.
    src->SetVolume(0.5f);
    src->SetMute(false);
    EXPECT_EQ(SoundingLevels(), (std::vector<int>{MIX_MAX_VOLUME / 2, MIX_MAX_VOLUME / 4}));
    // Values outside 0 to 1 are clamped: 7 becomes 1 and -1 becomes 0.
    src->SetVolume(7);
    EXPECT_EQ(src->volume(), 1.f);
    src->SetVolume(-1);
    EXPECT_EQ(SoundingLevels(), (std::vector<int>{0, 0}));
}

TEST_F(AudioTest, PauseHoldsThePosition) {
    src->SetClip(AudioClip::FromSamples("tone", Tone(1), 22050));
    src->Play();
    Frames(6);
    Loop::Pause(true);
    // These 0.5 s must not count, so the position stays at the 0.1 s reached before the pause.
    Frames(30);
    Loop::Pause(false);
    EXPECT_NEAR(src->time(), 0.1f, 0.01f);
    EXPECT_TRUE(src->isPlaying());
}

// A background open answers at once while it runs; sounds started meanwhile keep their state, and the
// device is usable once it is done (Close waits for it).
TEST_F(AudioTest, BackgroundOpenLetsTheGameGoOn) {
    // Starts from a closed device, so that the background open has real work to do.
    Audio::Close();
    Audio::OpenInBackground();
    src->SetClip(AudioClip::FromSamples("tone", Tone(1), 22050));
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    // Waits at most 200 times 10 ms, or 2 s, for the device.
    for (int i = 0; i < 200 && !Audio::available(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(Audio::available());
    EXPECT_TRUE(Audio::Open());
    src->PlayOneShot(src->clip());
    EXPECT_EQ(src->soundingCount(), 2);
    EXPECT_FALSE(SoundingLevels().empty()) << "the voice started after the open is heard";
    Audio::Close();
    Audio::OpenInBackground();
    Audio::Close();
    EXPECT_FALSE(Audio::available()) << "Close joins an open in flight and leaves the device closed";
}

// With no device everything keeps its logical state, and the failure is reported once.
TEST_F(AudioTest, NoDeviceRunsSilent) {
    Audio::Close();
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied before the variable is changed, because setenv may invalidate the pointer getenv
    // returned.
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> lines;
    LogSink::SetCaptor([&](std::string_view l) { lines.emplace_back(l); });
    src->SetClip(AudioClip::FromSamples("tone", Tone(1), 22050));
    src->Play();
    src->PlayOneShot(src->clip());
    Frames(6);
    LogSink::SetCaptor({});
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    EXPECT_FALSE(Audio::available());
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->soundingCount(), 2);
    // Two sounds and six frames without a device must still log a single line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("running silent"), std::string::npos);
}

// The disk driver writes what the device would have played: the tone is there, and after the mute
// the output falls silent.
TEST_F(AudioTest, SoundReallyPlaysOnTheDiskDriver) {
    Audio::Close();
    auto file = std::filesystem::temp_directory_path() / ("bp_audio_disk_" + std::to_string(getpid()) + ".raw");
    const char* old = std::getenv("SDL_AUDIODRIVER");
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    // SDL's disk driver takes the path of its output file from this variable.
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    const bool opened = Audio::Open();
    // Put back before the assertion, so a failed open does not leave later tests on the disk
    // driver.
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    ASSERT_TRUE(opened);
    // The driver's thread writes at its own pace, slower on a busy machine: wait for what it has written,
    // not for wall time.
    constexpr std::size_t kSamplesPerSecond = Audio::kFrequency * Audio::kChannels, kBytesPerSecond = kSamplesPerSecond * 2;
    // Polls for up to 5 s. On an error file_size returns the largest possible value, which would
    // pass the comparison, so the error code is checked as well.
    auto writtenPast = [&](std::uintmax_t bytes) {
        for (int i = 0; i < 500; ++i) {
            std::error_code ec;
            if (std::filesystem::file_size(file, ec) >= bytes && !ec) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    // Three seconds is far longer than the output waited for below, so the silence at the end is
    // the mute's doing and not the end of the clip.
    src->PlayOneShot(AudioClip::FromSamples("tone", Tone(3), 22050));
    EXPECT_TRUE(writtenPast(kBytesPerSecond / 4));
    src->SetMute(true);
    std::error_code ec;
    // Waits for 0.3 s of output beyond the size at the mute. Only the last 0.1 s is checked for
    // silence, which leaves 0.2 s for sound already mixed when the mute came.
    EXPECT_TRUE(writtenPast(std::filesystem::file_size(file, ec) + kBytesPerSecond * 3 / 10));
    // Closing stops the driver, so the file no longer grows while it is read.
    Audio::Close();

    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::remove(file);
    const std::size_t samples = bytes.size() / 2;
    // Also keeps the subtraction in the last check from going below zero.
    ASSERT_GT(samples, kSamplesPerSecond / 4) << "the driver wrote well under the time it ran";
    // The loudest sample in the range from up to but not including to, counted over all channels
    // together. The value is widened to int first because -32768 has no positive 16-bit
    // counterpart.
    auto loud = [&](std::size_t from, std::size_t to) {
        int peak = 0;
        for (std::size_t i = from; i < to; ++i) {
            std::int16_t s;
            std::memcpy(&s, &bytes[i * 2], 2);
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        return peak;
    };
    // The first 0.1 s is the tone, the last 0.1 s is after the mute.
    EXPECT_GT(loud(0, kSamplesPerSecond / 10), 4000);
    EXPECT_EQ(loud(samples - kSamplesPerSecond / 10, samples), 0);
}

}  // namespace
