#pragma once
// Builds the account-service request envelope: what every request starts with.
#include <string>

#include "net/account_service/VelHttpResponse.h"

namespace MainProject {

class VelRequestHelper {
public:
    virtual ~VelRequestHelper() = default;

    // "action", "playerid", "packagename", "version", "channel", then "token" once logged in.
    virtual Json MakeBasePostData(const std::string& action);
    // The player-data keys a player-data request asks for.
    virtual Json MakeUserRequestDatas();

    // "2.0.10" reads 2010: the digits with the dots removed; 0 for any other text (or one too long).
    static int VersionNumber(const std::string& version);
};

}  // namespace MainProject
