#include "framework/audio/AudioClipSetting.h"

#include "framework/res/ResManager.h"

namespace TamoFramework {

std::shared_ptr<engine::AudioClip> AudioKeyValue::value() const {
    if (!loaded_) {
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

void from_json(const nlohmann::json& j, AudioKeyValue& kv) {
    j.at("key").get_to(kv.key);
    j.at("value").get_to(kv.file);
}

void from_json(const nlohmann::json& j, AudioDictionary& d) { j.at("dic").get_to(d.dic); }

void from_json(const nlohmann::json& j, AudioClipSetting& s) { j.at("audioClips").get_to(s.audioClips); }

}  // namespace TamoFramework
