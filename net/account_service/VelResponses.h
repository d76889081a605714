#pragma once
// One handler per account-service request. Each logs through the base first; failures only log, except a
// withdrawal's, which the player sees as a toast.
#include <string>

#include "net/account_service/VelHttpResponse.h"

namespace MainProject {

// Stores "playerid" and keeps "token" for the session, then chains the player data, the withdraw
// configuration, the rank withdraw configuration and the rank rewards. Without "playerid": nothing.
class LoginResponse : public VelHttpResponse {
public:
    LoginResponse() : VelHttpResponse("LoginResponse") {}
    void OnSuccess(const Json& data) override;
};

class BindWechatResponse : public VelHttpResponse {
public:
    BindWechatResponse() : VelHttpResponse("BindWechatResponse") {}
    void OnSuccess(const Json& data) override;
};

class GetPlayerDataResponse : public VelHttpResponse {
public:
    GetPlayerDataResponse() : VelHttpResponse("GetPlayerDataResponse") {}
    void OnSuccess(const Json& data) override;
};

class WithdrawResponse : public VelHttpResponse {
public:
    WithdrawResponse() : VelHttpResponse("WithdrawResponse") {}
    void OnSuccess(const Json& data) override;
    void OnFailed(const std::string& errMsg) override;
    // The toast of a failure text: "-1" … "-6" have their messages, anything else shows as it is.
    static std::string FailureText(const std::string& errMsg);
};

class WithdrawConfigResponse : public VelHttpResponse {
public:
    WithdrawConfigResponse() : VelHttpResponse("WithdrawConfigResponse") {}
    void OnSuccess(const Json& data) override;
};

class WithdrawRecordResponse : public VelHttpResponse {
public:
    WithdrawRecordResponse() : VelHttpResponse("WithdrawRecordResponse") {}
    void OnSuccess(const Json& data) override;
};

class UploadUserDataResponse : public VelHttpResponse {
public:
    UploadUserDataResponse() : VelHttpResponse("UploadUserDataResponse") {}
};

class RankDataResponse : public VelHttpResponse {
public:
    explicit RankDataResponse(std::string rankName)
        : VelHttpResponse("RankDataResponse"), _rankName(std::move(rankName)) {}
    void OnSuccess(const Json& data) override;

    std::string _rankName;
};

class RankWithdrawConfigResponse : public VelHttpResponse {
public:
    RankWithdrawConfigResponse() : VelHttpResponse("RankWithdrawConfigResponse") {}
    void OnSuccess(const Json& data) override;
};

class RankRewardDataResponse : public VelHttpResponse {
public:
    RankRewardDataResponse() : VelHttpResponse("RankRewardDataResponse") {}
    void OnSuccess(const Json& data) override;
};

class RankWithdrawRecordResponse : public VelHttpResponse {
public:
    RankWithdrawRecordResponse() : VelHttpResponse("RankWithdrawRecordResponse") {}
    void OnSuccess(const Json& data) override;
};

class GetCustomDataResponse : public VelHttpResponse {
public:
    GetCustomDataResponse() : VelHttpResponse("GetCustomDataResponse") {}
    void OnSuccess(const Json& data) override;
};

}  // namespace MainProject
