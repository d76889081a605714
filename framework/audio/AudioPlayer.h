#pragma once
// Plays a named clip from the clip table when it becomes active (with playOnAwake), as music or as a sound.
#include <string>

#include "engine/core/Component.h"

namespace TamoFramework {

enum class AudioType { Music = 0, Sound = 1 };

class AudioPlayer : public engine::Component {
public:
    bool playOnAwake = false;
    AudioType type = AudioType::Sound;
    std::string audioName;

    void Play();

protected:
    void OnEnable() override;
};

}  // namespace TamoFramework
