#pragma once
// The clip table: sound keys to WAV files of the assets folder. The file reads
//   {"audioClips": {"dic": [{"key": "btn", "value": "audio/btn.wav"}, ...]}}
// Clips load on first use, so parsing the table costs nothing.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "framework/res/ScriptableObject.h"

namespace base {
class JsonReader;
}

namespace TamoFramework {

class AudioKeyValue {
public:
    std::string key;
    std::string file;  // relative to the assets folder

    // The clip, loaded on first use; null when its file cannot be read (the loader logs that once).
    std::shared_ptr<engine::AudioClip> value() const;

private:
    mutable std::shared_ptr<engine::AudioClip> clip_;
    mutable bool loaded_ = false;
};

class AudioDictionary {
public:
    std::vector<AudioKeyValue> dic;

    // The clip of the first entry whose key equals `key`, or null.
    std::shared_ptr<engine::AudioClip> operator[](const std::string& key) const;
    bool TryGetValue(const std::string& key, std::shared_ptr<engine::AudioClip>& clip) const;
};

class AudioClipSetting : public ScriptableObject {
public:
    AudioDictionary audioClips;

    // The registry's settings asset "AudioClipSetting"; looked up again on each call while there is none.
    static AudioClipSetting* Instance();
};

// Missing keys, and values of the wrong type, read as empty; the other entries are kept.
void ReadJson(base::JsonReader& rd, const nlohmann::json& root, AudioClipSetting& s, const std::string& at);

}  // namespace TamoFramework
