/*
 * Exercises managers that each own one save record, from creation through pause, quit and restart,
 * plus a receiver that reads a field of a record by name. A manager is made on its first Instance
 * call, takes its data from the store or from Default, keeps it in memory, and writes it back on
 * pause, quit or Save. The tests plant and read records directly in the store under the data
 * type's name, and restart the world to force a fresh load.
 */
#include <gtest/gtest.h>

#include "engine/core/Loop.h"
#include "engine/core/Reset.h"
#include "framework/data/DataBaseGUIReceiver.h"
#include "framework/data/DataSingleton.h"
#include "tests/engine/store/StoreFixture.h"

using namespace TamoFramework;
using engine::SaveFile;

namespace {

// The defaults 10 and "new" differ from the values the tests store, so a check shows which source
// the data came from.
struct ProfileData : DataBase {
    int coins = 10;
    std::string nick = "new";
    std::vector<int> flags{0, 0};
    BP_RECORD(ProfileData, 1, coins, nick, flags)
};

class ProfileManager : public DataSingleton<ProfileManager, ProfileData> {
public:
    ProfileData Default() override { return {}; }
    int preSaves = 0, starts = 0;
    std::vector<int> flagsSeenOnAwake;

protected:
    // Runs once data has been filled. The copy is taken before the resize so that a test can see
    // what was loaded: two flags from Default on a first run, three after a restart that read the
    // padded record.
    void OnAwake() override {
        flagsSeenOnAwake = data.flags;
        data.flags.resize(3, 0);  // an owner repairs an older record here
        // Asking for the instance inside its own wake-up must give this object, not start a second
        // one.
        EXPECT_EQ(Instance(), this);
    }
    void OnStart() override { ++starts; }
    void OnPreSave() override { ++preSaves; }
};

struct ScoreData : DataBase {
    int best = 0;
    BP_RECORD(ScoreData, 1, best)
};
// Default gives 100 while a plain ScoreData starts at 0, so a best of 100 proves that the override
// was used.
class ScoreManager : public DataSingleton<ScoreManager, ScoreData> {
public:
    ScoreData Default() override {
        ScoreData d;
        d.best = 100;
        return d;
    }
};

struct IdleData : DataBase {
    int x = 0;
    BP_RECORD(IdleData, 1, x)
};
// No test calls Instance on this one, so the absent IdleData key shows that an unused manager
// writes nothing.
class IdleManager : public DataSingleton<IdleManager, IdleData> {
public:
    IdleData Default() override { return {}; }
};

void Frame() { engine::Loop::Frame(1.f / 60); }

class DataSingletonTest : public testing_support::StoreFixture {
protected:
    // A new run: the world goes (no pause or quit) and the managers are made again from the file.
    void Restart() { engine::ResetWorld(); }
};

TEST_F(DataSingletonTest, FirstRunGivesDefaultsAndAPauseWritesOneKeyPerUsedManager) {
    ProfileManager* profile = ProfileManager::Instance();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(ProfileManager::Instance(), profile);
    EXPECT_EQ(profile->data.coins, 10);
    EXPECT_EQ(profile->flagsSeenOnAwake, (std::vector<int>{0, 0}));
    EXPECT_EQ(profile->gameObject()->name(), "ProfileManager");
    ASSERT_NE(profile->transform()->parent(), nullptr);
    EXPECT_EQ(profile->transform()->parent()->gameObject()->name(), "DataRoot");
    EXPECT_EQ(ScoreManager::Instance()->data.best, 100);
    Frame();
    EXPECT_EQ(profile->starts, 1);
    EXPECT_FALSE(SaveFile::HasKey("ProfileData"));  // nothing is written before a pause

    engine::Loop::Pause(true);
    EXPECT_TRUE(SaveFile::HasKey("ProfileData"));
    EXPECT_TRUE(SaveFile::HasKey("ScoreData"));
    EXPECT_FALSE(SaveFile::HasKey("IdleData"));
    EXPECT_EQ(profile->preSaves, 1);
    engine::Loop::Pause(false);  // resuming neither loads nor saves
    EXPECT_EQ(profile->preSaves, 1);
    EXPECT_TRUE(lines.empty());
}

TEST_F(DataSingletonTest, TheNextRunLoadsWhatThePauseWrote) {
    ProfileManager::Instance()->data.coins = 55;
    ProfileManager::Instance()->data.nick = "ann";
    engine::Loop::Pause(true);
    Restart();

    // The restart takes the old managers away, so pointers from before it are stale and Instance
    // has to be called again.
    ProfileManager* profile = ProfileManager::Instance();
    EXPECT_EQ(profile->data.coins, 55);
    EXPECT_EQ(profile->data.nick, "ann");
    EXPECT_EQ(profile->flagsSeenOnAwake, (std::vector<int>{0, 0, 0}));  // the padding was kept
}

TEST_F(DataSingletonTest, ResetDataThenPauseWritesTheDefaultsAndQuitSavesToo) {
    ProfileManager::Instance()->data.coins = 55;
    ProfileManager::Instance()->Save();
    ProfileManager::Instance()->ResetData();
    EXPECT_EQ(ProfileManager::Instance()->data.coins, 10);
    EXPECT_EQ(SaveFile::LoadRecord<ProfileData>("ProfileData")->coins, 55);  // file unchanged until a save

    engine::Loop::Pause(true);
    EXPECT_EQ(SaveFile::LoadRecord<ProfileData>("ProfileData")->coins, 10);

    ProfileManager::Instance()->data.coins = 77;
    engine::Loop::RunHeadless(1);  // ends with the quit broadcast
    EXPECT_EQ(SaveFile::LoadRecord<ProfileData>("ProfileData")->coins, 77);
}

TEST_F(DataSingletonTest, ClearRemovesTheStoredRecordOnly) {
    ProfileManager::Instance()->data.coins = 55;
    ProfileManager::Instance()->Save();
    // Deletes the key but leaves data at 55. Restart does not save, so the 55 is lost and the next
    // manager finds no record and takes 10.
    ProfileManager::Instance()->Clear();
    EXPECT_FALSE(SaveFile::HasKey("ProfileData"));
    EXPECT_EQ(ProfileManager::Instance()->data.coins, 55);
    Restart();
    EXPECT_EQ(ProfileManager::Instance()->data.coins, 10);
}

TEST_F(DataSingletonTest, ClearAllAffectsOneManagerTypeOnly) {
    ProfileManager::Instance()->Save();
    ScoreManager::Instance()->data.best = 7;
    ProfileManager::ClearAll();
    // After ClearAll the pause skips the profile manager though it still exists, while the score
    // manager writes its 7.
    engine::Loop::Pause(true);
    EXPECT_FALSE(SaveFile::HasKey("ProfileData"));
    EXPECT_EQ(SaveFile::LoadRecord<ScoreData>("ScoreData")->best, 7);
    // An owner's own Save still writes it.
    ProfileManager::Instance()->Save();
    EXPECT_TRUE(SaveFile::HasKey("ProfileData"));
}

TEST_F(DataSingletonTest, WrongFieldReadsTheDefaultAndTheRestOfTheRecordIsKept) {
    // The text in coins cannot become an int, so that field alone falls back to 10, while nick
    // still loads.
    ASSERT_TRUE(SaveFile::Save("ProfileData", R"({"coins": "lots", "nick": "old"})"));
    ASSERT_TRUE(SaveFile::Save("ScoreData", R"({"best": 3})"));
    Restart();
    EXPECT_EQ(ProfileManager::Instance()->data.coins, 10);
    EXPECT_EQ(ProfileManager::Instance()->data.nick, "old");
    EXPECT_EQ(ScoreManager::Instance()->data.best, 3);
    EXPECT_EQ(CountLines("ProfileData"), 1);
}

TEST_F(DataSingletonTest, UnparsableRecordStartsFromDefaultAndItsNeighboursStay) {
    // Broken JSON spoils the whole record, unlike a wrong field type, so nick is back to its
    // default as well.
    ASSERT_TRUE(SaveFile::Save("ProfileData", R"({"coins": )"));
    ASSERT_TRUE(SaveFile::Save("ScoreData", R"({"best": 3})"));
    Restart();
    EXPECT_EQ(ProfileManager::Instance()->data.nick, "new");
    EXPECT_EQ(ScoreManager::Instance()->data.best, 3);
    EXPECT_EQ(CountLines("ProfileData"), 1);
}

class CoinsLabel : public DataBaseGUIReceiver<ProfileData> {
public:
    int refreshes = 0;

protected:
    ProfileData* GetData() override { return &ProfileManager::Instance()->data; }
    void OnValueChanged() override { ++refreshes; }
};

TEST_F(DataSingletonTest, ReceiverReadsItsFieldByNameAndFollowsChangesOfItsRecord) {
    auto* go = engine::GameObject::Create("label");
    auto* label = go->AddComponent<CoinsLabel>();
    EXPECT_EQ(label->refreshes, 1);  // shows the value on becoming active
    label->dataFieldName = "coins";
    EXPECT_EQ(label->GetValue<int>(), 10);
    ProfileManager::Instance()->data.coins = 12;
    EXPECT_EQ(label->GetValue(), nlohmann::json(12));
    label->dataFieldName = "nick";
    EXPECT_EQ(label->GetValue<std::string>(), "new");
    label->dataFieldName = "nope";
    EXPECT_TRUE(label->GetValue().is_null());

    // The event passes a pointer to the record that changed; this one is not what GetData returns,
    // so the label ignores it.
    ScoreData other;
    DataBase::DataChangedEvent(&other);
    EXPECT_EQ(label->refreshes, 1);
    DataBase::DataChangedEvent(&ProfileManager::Instance()->data);
    EXPECT_EQ(label->refreshes, 2);
    label->autoChange = false;
    DataBase::DataChangedEvent(&ProfileManager::Instance()->data);
    EXPECT_EQ(label->refreshes, 2);
    label->autoChange = true;
    go->SetActive(false);
    DataBase::DataChangedEvent(&ProfileManager::Instance()->data);
    EXPECT_EQ(label->refreshes, 2);
    // Deactivating removed the label's handler from the shared event, so a later change cannot
    // reach it.
    EXPECT_EQ(DataBase::DataChangedEvent.Count(), 0u);
}

}  // namespace
