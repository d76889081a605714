#pragma once
// Where the account service is, one entry per application package: configuration shipped as a settings
// asset, chosen once by VelServerManager::Init.
#include <string>
#include <vector>

#include "engine/store/Record.h"
#include "framework/singletons/ScriptableSingleton.h"

namespace MainProject {

struct VelServer {
    std::string package;
    // The full request URL; empty: the account service this run was given (VelServerManager::serviceUrl).
    std::string url;
    int encryptKey = 0;
    int decryptKey = 0;
    BP_RECORD(VelServer, 1, package, url, encryptKey, decryptKey)
};

struct VelServerSetting : TamoFramework::ScriptableSingleton<VelServerSetting> {
    std::vector<VelServer> servers;
};

inline void ReadJson(base::JsonReader& rd, const nlohmann::json& root, VelServerSetting& s, const std::string& at) {
    rd.Field(root, "servers", s.servers, at);
}

}  // namespace MainProject
