/*
 * Turns typed events into plain text that a test can compare. HearEveryEvent adds one listener to
 * each event, and each listener formats its arguments, packs them into a Heard and passes it to
 * the single callback; Line then joins name and arguments into one string.
 */
#pragma once
// Every game-service event, heard as its name and its arguments as text ({"OnlineRed", {"0.25", "5.5"}}), in
// the order raised. Texts are quoted ("'d-7'") to tell them from numbers.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <functional>
#include <string>
#include <vector>

#include "leaderboards/RankDataResponse.h"
#include "net/game_service/GameInfoResponse.h"
#include "net/game_service/PlayerResponses.h"
#include "net/game_service/RedResponses.h"

namespace game_test {

struct Heard {
    std::string event;
    std::vector<std::string> args;
    // "OnlineRed 0.25 5.5"
    std::string Line() const {
        // An event without arguments is the bare name, with no trailing space.
        return args.empty() ? event : fmt::format("{} {}", event, fmt::join(args, " "));
    }
};

// Each listener keeps its own copy of the callback, so whatever the callback refers to must live
// as long as the listeners do.
inline void HearEveryEvent(const std::function<void(Heard)>& hear) {
    using namespace game;
    // Floats get their shortest exact text, so 0.3f reads "0.3" and 6.0f reads "6"; a bool reads
    // "true" or "false".
    auto text = [](const auto& v) { return fmt::format("{}", v); };
    GameInfoResponse::onGameInfoResponse.Add([=] { hear({"GameInfo", {}}); });
    UploadScoreResponse::onUploadScoreResponse.Add([=](int t) { hear({"UploadScore", {text(t)}}); });
    CrushRedResponse::onGetRedResponse.Add([=](float a, float b) { hear({"CrushRed", {text(a), text(b)}}); });
    CrushRedMoneyResponse::onCrushRedMoneyResponse.Add([=](float a, float b) {
        hear({"CrushRedMoney", {text(a), text(b)}});
    });
    RankDataResponse::onRankDataResponse.Add([=] { hear({"RankData", {}}); });
    // The quotes keep an id of digits apart from a number, and make an empty id visible as ''.
    NewPlayerGetRedResponse::onNewPlayerGetRedResponse.Add([=](float a, std::string did) {
        hear({"NewPlayerGetRed", {text(a), "'" + did + "'"}});
    });
    NewPlayerDoubleRedResponse::onNewPlayerDoubleRedResponse.Add([=](float a) {
        hear({"NewPlayerDoubleRed", {text(a)}});
    });
    OnlineRedResponse::onGetRedResponse.Add([=](float a, float b) {
        hear({"OnlineRed", {text(a), text(b)}});
    });
    StartRedResponse::onGetRedResponse.Add([=](float a, float b) { hear({"StartRed", {text(a), text(b)}}); });
    ClearUserResponse::onClearUserResponse.Add([=] { hear({"ClearUser", {}}); });
    AlipayRtaUserResponse::onAlipayRtaUserResponse.Add([=](bool t) { hear({"AlipayRtaUser", {text(t)}}); });
    AlipayRtaUserRewardResponse::onAlipayRtaUserRewardResponse.Add([=](float a) {
        hear({"AlipayRtaUserReward", {text(a)}});
    });
}

}  // namespace game_test
