#include "service/Handlers.h"

#include <map>

namespace service {

const Handler* FindHandler(const std::string& method) {
    static const std::map<std::string, Handler, std::less<>> handlers{
        {"getUserInfo", {Keying::None, GetUserInfo}},
        {"getGameData", {Keying::None, GetGameData}},
        {"requestGameInfo", {Keying::None, RequestGameInfo}},
        {"signIn", {Keying::Optional, SignIn}},
        {"requestUploadScore", {Keying::Optional, RequestUploadScore}},
        {"requestCrushRed", {Keying::Required, RequestCrushRed}},
        {"requestCrushRedMoney", {Keying::Optional, RequestCrushRedMoney}},
        {"requestRankData", {Keying::None, RequestRankData}},
        {"requestNuserGetRed", {Keying::Required, RequestNuserGetRed}},
        {"requestNuserDoubleRed", {Keying::Required, RequestNuserDoubleRed}},
        {"requestBindAlipay", {Keying::Optional, RequestBindAlipay}},
        {"requestOnlineRed", {Keying::Required, RequestOnlineRed}},
        {"requestStartRed", {Keying::Required, RequestStartRed}},
        {"requestClearUser", {Keying::None, RequestClearUser}},
        {"requestAlipayRtaUser", {Keying::None, RequestAlipayRtaUser}},
        {"requestAlipayRtaUserReward", {Keying::Required, RequestAlipayRtaUserReward}},
    };
    auto it = handlers.find(method);
    return it == handlers.end() ? nullptr : &it->second;
}

}  // namespace service
