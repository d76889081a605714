#pragma once
// The one place the game asks the game service for anything: each request is one call on the host's request
// object with a fresh response object as its callback. Without a host every request does nothing, except
// the leaderboards, which a desktop run reads from the text resource "RankDataResponse".
#include <memory>
#include <string>

#include "framework/singletons/SceneSingleton.h"
#include "platform/GameRequest.h"

namespace game {

class CpHttpRequest : public TamoFramework::SceneSingleton<CpHttpRequest> {
public:
    static constexpr const char* kSampleRankData = "RankDataResponse";

    // The host's request object, made on first use on a device; none elsewhere.
    GameRequest* requestObj();

    void Init() override { RequestRankData(); }

    void RequestGameInfo();
    // Nothing is sent for a score of 0 or below.
    void RequestUploadScore(int score, int scoreType, int gameTime, int step, int frequency);
    void RequestCrushRed(int isDouble);
    void RequestCrushRedMoney();
    void RequestRankData();
    void RequestNuserGetRed();
    void RequestNuserDoubleRed(const std::string& did);
    void RequestBindAlipay();
    void RequestOnlineRed();
    void RequestStartRed();
    void RequestClearUser();
    void RequestAlipayRtaUser();
    void RequestAlipayRtaUserReward();

private:
    // A response for `method`, counted as in flight.
    template <class R>
    static std::shared_ptr<R> Begin(const char* method);

    GameRequest* _requestObj = nullptr;
};

}  // namespace game
