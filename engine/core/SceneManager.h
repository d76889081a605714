#pragma once
// Scenes by build index or name. A load takes effect at the end of the current frame: the active scene's
// objects are destroyed (those kept by DontDestroyOnLoad stay), the new scene's builder runs, then
// sceneLoaded is raised.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

struct Scene {
    int handle = 0;
    int buildIndex = -1;
    std::string name;
    bool IsValid() const { return handle != 0; }
};

struct SceneBuilder {
    std::string name;
    std::function<void()> build;
};

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    Event<> completed;

private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
};

class SceneManager {
public:
    static void SetBuildList(std::vector<SceneBuilder> scenes);
    static int sceneCountInBuildSettings();
    static int BuildIndexOf(std::string_view name);

    static bool LoadScene(int buildIndex);
    static bool LoadScene(std::string_view name);
    // Loads in the background: progress climbs to 0.9 and holds there while activation is not allowed.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    // Builds a scene outside the build list at once (the start-up scene).
    static void RunScene(const SceneBuilder& scene);

    static Scene GetActiveScene();
    static Event<Scene> sceneLoaded;

    // Called by the frame loop at the end of each frame.
    static void ProcessPending();
    static void Reset();
};

}  // namespace engine
