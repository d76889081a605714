/*
 * Fills the clip table from JSON and finds clips in it by key. ReadJson stores only keys and file
 * names; a lookup scans the entries in order and asks the match for its clip, which is when the
 * file gets loaded. The entry then keeps the result for later lookups.
 */
#include "framework/audio/AudioClipSetting.h"

#include "base/JsonReader.h"
#include "framework/res/ResManager.h"

namespace TamoFramework {

std::shared_ptr<engine::AudioClip> AudioKeyValue::value() const {
    if (!loaded_) {
        // Set before the load and whatever its outcome, so a file that failed is not tried again
        // on every lookup.
        loaded_ = true;
        clip_ = engine::AudioClip::Load(file);
    }
    return clip_;
}

std::shared_ptr<engine::AudioClip> AudioDictionary::operator[](const std::string& key) const {
    for (const auto& kv : dic)
        if (kv.key == key) return kv.value();
    return nullptr;
}

bool AudioDictionary::TryGetValue(const std::string& key, std::shared_ptr<engine::AudioClip>& clip) const {
    clip = (*this)[key];
    return clip != nullptr;
}

AudioClipSetting* AudioClipSetting::Instance() { return ResManager::Instance()->Load<AudioClipSetting>(); }

void ReadJson(base::JsonReader& rd, const nlohmann::json& root, AudioClipSetting& s, const std::string& at) {
    if (const auto* table = rd.Object(root, "audioClips", at))
        rd.Objects(*table, "dic", at + "audioClips.", [&](const nlohmann::json& e, const std::string& path) {
            AudioKeyValue& kv = s.audioClips.dic.emplace_back();
            rd.Field(e, "key", kv.key, path);
            rd.Field(e, "value", kv.file, path);
        });
}

}  // namespace TamoFramework
