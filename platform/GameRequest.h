/*
 * Gives each game-service request a typed method, so that callers need not know the host's method
 * names or argument lists. Every method packs its arguments, moves the callback along and goes
 * through Call to AndroidHelper.
 */
#pragma once
// The host's game-service request object: one instance, made on first use; each request takes its callback
// last, and the host may answer from its own thread.
#include <memory>
#include <string>

#include "framework/singletons/Singleton.h"
#include "platform/bridge/HostBridge.h"

namespace game {

class GameRequest : public TamoFramework::Singleton<GameRequest> {
public:
    using IRequestCallback = bridge::RequestCallback;
    using Callback = std::shared_ptr<IRequestCallback>;
    static constexpr const char* kClass = "com.veltro.network.GameRequest";

    void requestGameInfo(Callback cb) { Call("requestGameInfo", {}, std::move(cb)); }
    void requestStartRed(Callback cb) { Call("requestStartRed", {}, std::move(cb)); }
    void requestOnlineRed(Callback cb) { Call("requestOnlineRed", {}, std::move(cb)); }
    // isDouble travels as an int, not as a bool.
    void requestCrushRed(int isDouble, Callback cb) { Call("requestCrushRed", {isDouble}, std::move(cb)); }
    void requestCrushRedMoney(Callback cb) { Call("requestCrushRedMoney", {}, std::move(cb)); }
    void requestNuserGetRed(Callback cb) { Call("requestNuserGetRed", {}, std::move(cb)); }
    // did is the id announced by NewPlayerGetRedResponse, already in text form.
    void requestNuserDoubleRed(const std::string& did, Callback cb) { Call("requestNuserDoubleRed", {did}, std::move(cb)); }
    void requestBindAlipay(Callback cb) { Call("requestBindAlipay", {}, std::move(cb)); }
    // The host gets these five numbers by position and without names. All are ints, so a swapped
    // pair would still compile.
    void requestUploadScore(int score, int scoreType, int gameTime, int step, int frequency, Callback cb) {
        Call("requestUploadScore", {score, scoreType, gameTime, step, frequency}, std::move(cb));
    }
    void requestRankData(Callback cb) { Call("requestRankData", {}, std::move(cb)); }
    void requestClearUser(Callback cb) { Call("requestClearUser", {}, std::move(cb)); }
    void requestAlipayRtaUser(Callback cb) { Call("requestAlipayRtaUser", {}, std::move(cb)); }
    void requestAlipayRtaUserReward(Callback cb) { Call("requestAlipayRtaUserReward", {}, std::move(cb)); }

private:
    // Takes the callback by value, so each request passes its share of the ownership on.
    static void Call(const char* method, bridge::Args args, Callback cb);
};

}  // namespace game
