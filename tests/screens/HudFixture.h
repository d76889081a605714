#pragma once
// The game scene with its HUD, the clips played since the test began, and a way to set the edition.
#include "engine/audio/Audio.h"
#include "net/game_service/CpDataManager.h"
#include "platform/PlatformManager.h"
#include "screens/GameUIManager.h"
#include "tests/game/GameFixture.h"

namespace game_test {

class HudFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Audio::played.Add([this](const std::string& clip) { sounds.push_back(clip); }, this);
        Frame();  // the game's opening sound, started a frame late like every sound
        sounds.clear();
    }
    void TearDown() override {
        engine::Audio::played.Remove(static_cast<const void*>(this));
        GameFixture::TearDown();
    }
    static GameUIManager& hud() { return *GameUIManager::inst; }
    static GameData& best() { return CpDataManager::Instance()->data.game; }
    static OnceGameData& once() { return CpDataManager::Instance()->onceGameData; }
    static void Edition(bool reward) {
        PlatformManager::Instance()->OnUpdateData(nlohmann::json{{"kIsRedVersion", reward}}.dump());
    }
    static bool Active(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }
    static bool Active(const engine::Transform* t) { return t && t->gameObject()->activeSelf(); }
    static bool Active(const engine::GameObject* go) { return go && go->activeSelf(); }
    // Live (not yet destroyed) objects carrying T.
    template <class T>
    static int Count() {
        int n = 0;
        for (T* t : engine::FindObjectsOfType<T>()) n += !t->gameObject()->isDestroyed();
        return n;
    }
    // Sounds start a frame after they are asked for.
    int Played(const std::string& clip) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), clip)); }

    std::vector<std::string> sounds;
};

}  // namespace game_test
