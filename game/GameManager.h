#pragma once
// Starts a game, takes the game configuration answer, restarts.
#include "engine/core/Component.h"

namespace game {

class GameManager : public engine::Component {
public:
    static inline engine::Ref<GameManager> inst;
    // The toast when the save store could not be opened.
    static constexpr const char* kSavesOffText = "SavesOff";
    // The toast when the save file can be read but not written (a read-only data directory).
    static constexpr const char* kReadOnlyText = "SavesReadOnly";

    void Inits();
    void OnGameInfoResponse();
    void Restart();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
};

// The launch scene's component: one screen-adaptation pass, then the menu scene (build index 0), or
// another scene that tests and scripts start on.
class GameLaunch : public engine::Component {
public:
    int firstScene = 0;

protected:
    void Start() override;
};

}  // namespace game
