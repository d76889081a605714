#include "platform/PlatformDataHelper.h"

#include "engine/core/Reset.h"

namespace game {

namespace {
nlohmann::json& Data() {
    static nlohmann::json data = [] {
        static const engine::ResetHook hook{[] { Data() = nlohmann::json::object(); }};
        return nlohmann::json::object();
    }();
    return data;
}

std::string ReadString(const char* key, const char* fallback) {
    const auto& d = Data();
    auto it = d.find(key);
    return it != d.end() && it->is_string() ? it->get<std::string>() : fallback;
}
}  // namespace

std::string PlatformDataHelper::GetChannel() { return ReadString("kChannel", "default"); }
std::string PlatformDataHelper::GetPid() { return ReadString("kPid", "000"); }

bool PlatformDataHelper::IsRedVersion() {
    const auto& d = Data();
    auto it = d.find("kIsRedVersion");
    if (it == d.end()) return true;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number()) return it->get<double>() == 1;  // flags sent as numbers are true only for 1
    return true;
}

void PlatformDataHelper::SetHostData(nlohmann::json data) {
    Data() = data.is_object() ? std::move(data) : nlohmann::json::object();
}

const nlohmann::json& PlatformDataHelper::hostData() { return Data(); }

}  // namespace game
