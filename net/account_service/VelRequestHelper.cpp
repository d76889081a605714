/*
 * Fills the members that account-service requests share from the player record, the application's
 * identity, the platform channel and the session token.
 */
#include "net/account_service/VelRequestHelper.h"

#include <charconv>

#include "engine/core/Application.h"
#include "net/account_service/VelDataManager.h"
#include "net/account_service/VelServerManager.h"
#include "platform/PlatformDataHelper.h"

namespace MainProject {

Json VelRequestHelper::MakeBasePostData(const std::string& action) {
    Json data;
    data["action"] = action;
    data["playerid"] = VelDataManager::Instance()->data.playerId;
    data["packagename"] = engine::Application::identifier();
    data["version"] = VersionNumber(engine::Application::version());
    data["channel"] = game::PlatformDataHelper::GetChannel();
    // Before login the token is empty, so the member is left out rather than sent empty.
    if (!VelServerManager::token.empty()) data["token"] = VelServerManager::token;
    return data;
}

Json VelRequestHelper::MakeUserRequestDatas() {
    return {"nickname",           "avatarurl", "totalcash",        "videonum", "loginday",
            "continuousloginday", "totalpay",  "withdrawalrecord", "maxlevel"};
}

int VelRequestHelper::VersionNumber(const std::string& version) {
    std::string digits;
    for (char c : version) {
        if (c == '.') continue;
        // One other character voids the whole version: "1.2b" gives 0, not 12.
        if (c < '0' || c > '9') return 0;
        digits += c;
    }
    int n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // No digits at all, as in "..", or a value past int sets ec, and both give 0.
    return ec == std::errc{} && end == digits.data() + digits.size() ? n : 0;
}

}  // namespace MainProject
