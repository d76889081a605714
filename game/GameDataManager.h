#pragma once
// The state of one game: its process, score and combo counters and running time; decides at the moment
// no group fits whether a revival is offered or the game is over.
#include "engine/core/Component.h"
#include "game/GameSaveData.h"
#include "game/GameTypes.h"
#include "game/rules/Scoring.h"

namespace game {

class GameDataManager : public engine::Component {
public:
    static inline engine::Ref<GameDataManager> inst;
    static constexpr int kEndOfGameScore = 2;       // the upload's score type at the end of a game
    static constexpr float kRankRefreshDelay = 1;  // seconds from a new weekly best to the own-rank refresh

    static GameProcess gameProcess() { return _gameProcess; }
    static void SetGameProcess(GameProcess p);

    float duration = 0;
    int noCrushCount = 0;
    int _combo = 0;
    int _comboMax = 0;

    GameSaveData& Data();
    void Inits();
    void AddScore(int value);
    // Scores a put on the rules core over this game's counters (the combo's running counts here, the rest
    // in the saved game) and updates them; the points are not added yet.
    rules::MoveScoreResult ScorePut(int cubes, int lines);
    void CheckOver(bool hasEnableGroup, bool isRevialGiveup);
    void RecordTheTop(bool isUpload);
    void OnGameFail(bool isRevialGiveup);  // a declined revival opens the result at once

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Routine OfferRevival();
    engine::Routine ShowResult(bool isRevialGiveup);

    engine::RoutineHandle _endRoutine;  // the pending revival offer or result; a new game drops it
    static inline GameProcess _gameProcess = GameProcess::Gameing;
};

}  // namespace game
