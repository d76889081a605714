/*
 * Fills two kinds of settings: named constants read through JsonReader, and the identity settings
 * that Load builds in layers, first built-in defaults, then the data directory's file, then
 * environment variables. Instance loads the latter once and keeps them until a reset.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "base/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "engine/store/DataDir.h"
#include "framework/settings/ConstantSetting.h"
#include "framework/settings/IdentitySetting.h"

namespace TamoFramework {

void ReadJson(base::JsonReader& rd, const nlohmann::json& root, ConstantSetting& s, const std::string& at) {
    rd.Field(root, "constants", s.constants, at);
}

std::string ConstantSetting::operator[](const std::string& key) const {
    auto it = constants.find(key);
    if (it != constants.end()) return it->second;
    engine::LogF("ConstantSetting: no constant named {}", key);
    return {};
}

IdentitySetting IdentitySetting::Load(const std::string& dataDir) {
    IdentitySetting s;
    std::ifstream in(std::filesystem::path(dataDir) / "IdentitySetting.json");
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions off, bad text gives a discarded value, which is not an object, so the
        // three reads below change nothing.
        auto j = nlohmann::json::parse(text.str(), nullptr, false);
        auto read = [&](const char* key, std::string& out) {
            if (j.is_object() && j.contains(key) && j[key].is_string()) out = j[key].get<std::string>();
        };
        if (j.is_discarded())
            engine::Log("IdentitySetting: IdentitySetting.json in the data directory does not parse; ignored");
        read("appId", s.appId);
        read("bizId", s.bizId);
        read("secretKey", s.secretKey);
    }
    // An empty variable counts as unset. With appId a1 in the file, the variable set to b2 gives
    // b2, and set to nothing leaves a1.
    auto env = [](const char* name, std::string& out) {
        if (const char* v = std::getenv(name); v && *v) out = v;
    };
    env("BP_IDENTITY_APP_ID", s.appId);
    env("BP_IDENTITY_BIZ_ID", s.bizId);
    env("BP_IDENTITY_SECRET_KEY", s.secretKey);
    return s;
}

IdentitySetting* IdentitySetting::Instance() {
    static std::unique_ptr<IdentitySetting> inst;
    if (!inst) {
        // After a reset the next call reads the file and the environment again.
        static const engine::ResetHook hook{[] { inst.reset(); }};
        inst = std::make_unique<IdentitySetting>(Load(engine::DataDir::Get()));
    }
    return inst.get();
}

}  // namespace TamoFramework
