/*
 * Gives the lifecycle tests a probe whose hooks write to one list. JoinLog() turns the list into a
 * space-separated line and empties it, so a second call returns only what was logged since the
 * first.
 */
#pragma once
// A component that writes each lifecycle hook it receives into a shared log, as "name:Hook".
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace testing_support {

inline std::vector<std::string>& HookLog() {
    static std::vector<std::string> log;
    return log;
}

class Recorder : public engine::Component {
public:
    std::string tag;
    std::function<void(Recorder&)> onUpdate;

protected:
    // An empty tag falls back to the object's name.
    void Put(const char* hook) { HookLog().push_back((tag.empty() ? gameObject()->name() : tag) + ":" + hook); }
    void Awake() override { Put("Awake"); }
    void OnEnable() override { Put("OnEnable"); }
    void Start() override { Put("Start"); }
    void Update() override {
        // Logged before the callback runs, so hooks the callback sets off come after it in the
        // log.
        Put("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Put("LateUpdate"); }
    void OnDisable() override { Put("OnDisable"); }
    void OnDestroy() override { Put("OnDestroy"); }
    void OnApplicationPause(bool p) override { Put(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Put("Quit"); }
};

inline std::string JoinLog() {
    std::string s;
    for (auto& e : HookLog()) s += (s.empty() ? "" : " ") + e;
    HookLog().clear();
    return s;
}

}  // namespace testing_support
