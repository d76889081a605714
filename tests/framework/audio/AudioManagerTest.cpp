/*
 * Checks music and sound playback through the audio singleton, with settings kept in the save
 * store and clips looked up by key. The fixture records clip names from the engine's played event,
 * so a test can compare what was started and in which order, while the mixer's own channels show
 * the volume in force. Music calls act on the source at once but sounds start a frame later, so
 * the sound tests step the loop before they look.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Loop.h"
#include "framework/audio/AudioClipSetting.h"
#include "framework/audio/AudioManager.h"
#include "framework/audio/AudioPlayer.h"
#include "framework/res/ResManager.h"
#include "tests/engine/store/StoreFixture.h"

using namespace TamoFramework;

namespace {

void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Loop::Frame(1.f / 60);
}

// Passing -1 to Mix_AllocateChannels and Mix_Volume reads the current value without changing it. A
// channel at volume 0 still counts as playing, so a muted sound gives {0} and no playback gives an
// empty list.
std::vector<int> SoundingLevels() {
    std::vector<int> out;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch)) out.push_back(Mix_Volume(ch, -1));
    return out;
}

class AudioManagerTest : public testing_support::StoreFixture {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver that is already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // as under ctest, when the binary is run by hand
        StoreFixture::SetUp();
        token = engine::Audio::played.Add([this](const std::string& n) { played.push_back(n); });
    }
    void TearDown() override {
        // The handler captures this, so it must be removed before the fixture is destroyed; the
        // event outlives a single test.
        engine::Audio::played.Remove(token);
        engine::Audio::Close();
        StoreFixture::TearDown();
    }
    std::vector<std::string> played;
    engine::EventToken token = 0;
};

TEST_F(AudioManagerTest, FreshInstallHasEverythingOnAtFullVolumeAndSettingsAreStored) {
    AudioManager* am = AudioManager::Instance();
    EXPECT_TRUE(am->IsMusicOn());
    EXPECT_TRUE(am->IsSoundOn());
    EXPECT_EQ(am->MusicVolume(), 1.f);
    EXPECT_EQ(am->SoundVolume(), 1.f);
    Frames(1);
    ASSERT_NE(am->musicSource(), nullptr);
    ASSERT_NE(am->soundSource(), nullptr);
    EXPECT_TRUE(am->musicSource()->loop());
    EXPECT_FALSE(am->soundSource()->loop());
    EXPECT_FALSE(am->musicSource()->mute());
    EXPECT_EQ(am->soundSource()->volume(), 1.f);

    am->SetIsMusicOn(false);
    am->SetSoundVolume(0.25f);
    EXPECT_TRUE(am->musicSource()->mute());
    EXPECT_EQ(am->soundSource()->volume(), 0.25f);
    // Pausing makes the managers save, so the record is read back only after it.
    engine::Loop::Pause(true);
    auto stored = engine::SaveFile::LoadRecord<AudioDB>("AudioDB");
    ASSERT_TRUE(stored.has_value());
    EXPECT_FALSE(stored->isMusicOn);
    EXPECT_TRUE(stored->isSoundOn);
    EXPECT_EQ(stored->soundVolume, 0.25f);
}

TEST_F(AudioManagerTest, PlayMusicOfTheCurrentTrackKeepsItsPosition) {
    AudioManager* am = AudioManager::Instance();
    am->PlayMusic("BGM");
    Frames(30);
    engine::AudioSource* music = am->musicSource();
    ASSERT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->time(), 0.5f, 0.02f);
    // Neither a repeat nor an unknown key may touch the running track: 30 frames at 1/60 s put it
    // at 0.5 s, and the played list stays at one entry.
    am->PlayMusic("BGM");
    am->PlayMusic("no such track");
    EXPECT_EQ(music->clip()->name(), "BGM");
    EXPECT_NEAR(music->time(), 0.5f, 0.02f);
    EXPECT_EQ(played, (std::vector<std::string>{"BGM"}));

    am->PlayMusic("BGM_gaming");
    EXPECT_EQ(music->clip()->name(), "BGM_gaming");
    EXPECT_EQ(music->time(), 0.f);
    // 1200 frames make 20 s, while the sound set test holds music tracks to 15 s at most.
    Frames(1200);  // past the track's length: it loops
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioManagerTest, MusicStartedBeforeTheFirstFrameHonoursTheSettings) {
    AudioManager* am = AudioManager::Instance();
    am->SetIsMusicOn(false);
    am->SetMusicVolume(0.5f);
    am->PlayMusic("BGM");
    EXPECT_TRUE(am->musicSource()->mute());
    EXPECT_EQ(am->musicSource()->volume(), 0.5f);
}

TEST_F(AudioManagerTest, SoundsPlayOneFrameLaterAndSwitchingSoundOnReachesPlayingOnes) {
    AudioManager* am = AudioManager::Instance();
    am->SetIsSoundOn(false);
    am->PlaySound("game_over");
    EXPECT_TRUE(played.empty());
    Frames(1);
    EXPECT_EQ(played, (std::vector<std::string>{"game_over"})) << "the routine runs with sound off";
    EXPECT_EQ(am->soundSource()->soundingCount(), 1);
    ASSERT_TRUE(engine::Audio::available());
    // Sound off means volume 0 on a channel that keeps running, so switching it on brings the
    // sound back midway.
    EXPECT_EQ(SoundingLevels(), (std::vector<int>{0}));
    am->SetIsSoundOn(true);
    EXPECT_EQ(SoundingLevels(), (std::vector<int>{MIX_MAX_VOLUME}));
    am->SetSoundVolume(0.5f);
    EXPECT_EQ(SoundingLevels(), (std::vector<int>{MIX_MAX_VOLUME / 2}));
}

TEST_F(AudioManagerTest, UnknownKeysPlayNothingAndSayNothing) {
    AudioManager* am = AudioManager::Instance();
    // Drops lines collected earlier, so the empty check below covers these calls only.
    lines.clear();
    am->PlaySound("no such sound");
    am->PlayMusic("no such track");
    am->PlaySound(std::shared_ptr<engine::AudioClip>{});
    Frames(2);
    EXPECT_TRUE(played.empty());
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(am->musicSource()->clip(), nullptr);
}

TEST_F(AudioManagerTest, AudioPlayerPlaysWhenItBecomesActive) {
    auto* go = engine::GameObject::Create("player");
    go->SetActive(false);
    auto* sound = go->AddComponent<AudioPlayer>();
    sound->playOnAwake = true;
    sound->audioName = "btn";
    auto* child = engine::GameObject::Create("music", go->transform());
    auto* music = child->AddComponent<AudioPlayer>();
    music->playOnAwake = true;
    music->type = AudioType::Music;
    music->audioName = "BGM_win";
    go->SetActive(true);
    Frames(1);
    // The child's music is reported first because sounds wait a frame and music does not.
    EXPECT_EQ(played, (std::vector<std::string>{"BGM_win", "btn"}));
}

TEST(AudioClipSettingTest, LooksUpTheFirstEntryByExactKey) {
    auto s = *ResManager::ParseSettings<AudioClipSetting>(R"({"audioClips": {"dic": [
        {"key": "a", "value": "audio/btn.wav"},
        {"key": "a", "value": "audio/combo9.wav"},
        {"key": "missing", "value": "audio/none.wav"}]}})", "AudioClipSetting");
    std::shared_ptr<engine::AudioClip> clip;
    ASSERT_TRUE(s.audioClips.TryGetValue("a", clip));
    EXPECT_EQ(clip->name(), "btn");
    // clip still holds btn from the first lookup, so the null check proves that a failed lookup
    // clears the output.
    EXPECT_FALSE(s.audioClips.TryGetValue("A", clip));
    EXPECT_EQ(clip, nullptr);
    EXPECT_FALSE(s.audioClips.TryGetValue("missing", clip)) << "an unreadable file is no clip";
}

}  // namespace
