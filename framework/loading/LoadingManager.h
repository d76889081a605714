#pragma once
// Loads a scene in the background while a smoothed progress climbs at most one percent per frame, so a
// loading bar always takes at least 100 frames. A load asked for during another replaces it.
#include <string>

#include "engine/core/Event.h"
#include "framework/singletons/SceneSingleton.h"

namespace TamoFramework {

class LoadingManager : public SceneSingleton<LoadingManager> {
public:
    static inline engine::Event<> LoadStartEvent;
    static inline engine::Event<> LoadEndEvent;
    static inline engine::Event<float> LoadProcessEvent;

    void LoadScene(const std::string& sceneName);

protected:
    void OnAwake() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::Routine LoadRoutine(std::string sceneName);
    std::string _sceneName;
    engine::EventToken _loadedToken = 0;
    engine::RoutineHandle _loading;
};

}  // namespace TamoFramework
