#pragma once
// Settings of the real-name verification service. The ids and the secret key are deployment settings:
// they come from IdentitySetting.json in the data directory or from the environment
// (BP_IDENTITY_APP_ID, BP_IDENTITY_BIZ_ID, BP_IDENTITY_SECRET_KEY), never from shipped assets.
#include <string>

namespace TamoFramework {

class IdentitySetting {
public:
    std::string appId;
    std::string bizId;
    std::string secretKey;
    std::string checkUrl = "/idcard/authentication/check";
    std::string queryUrl = "/idcard/authentication/query";
    std::string behaviourUrl = "/behavior/collection/loginout";

    static IdentitySetting* Instance();
    // Reads `dataDir`/IdentitySetting.json, then lets the environment override each id.
    static IdentitySetting Load(const std::string& dataDir);
};

}  // namespace TamoFramework
