#include "framework/audio/AudioClipSetting.h"

#include "base/JsonReader.h"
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

void from_json(const nlohmann::json& j, AudioClipSetting& s) {
    base::JsonReader rd("AudioClipSetting");
    AudioDictionary clips;
    if (const auto* root = rd.Root(j))
        if (const auto* table = rd.Object(*root, "audioClips", ""))
            rd.Objects(*table, "dic", "audioClips.", [&](const nlohmann::json& e, const std::string& at) {
                AudioKeyValue& kv = clips.dic.emplace_back();
                rd.Field(e, "key", kv.key, at);
                rd.Field(e, "value", kv.file, at);
            });
    rd.ThrowIfFailed(j);
    s.audioClips = std::move(clips);
}

}  // namespace TamoFramework
