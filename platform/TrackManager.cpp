/*
 * Serialises events and user increments to JSON text and hands them to the host through the
 * installed helper. Whether a host exists is tested first: without one the text is logged even if
 * a helper is set, and with one but no helper it is dropped.
 */
#include "platform/TrackManager.h"

#include "engine/core/Log.h"
#include "platform/AndroidHelper.h"

namespace game {

void TrackHelper::Track(const std::string& s) { AndroidHelper::CallAndroidStatic(AndroidClass(), "track", {s}); }
void TrackHelper::UserAdd(const std::string& s) { AndroidHelper::CallAndroidStatic(AndroidClass(), "userAdd", {s}); }

void TrackManager::Track(const std::string& eid, const std::optional<nlohmann::ordered_json>& eventObj) {
    // Parameters are appended as one nested element, so Guide(3) sends ["guide",{"guide_step":3}]
    // and an event without them sends just its name in an array.
    nlohmann::ordered_json event = nlohmann::ordered_json::array({eid});
    if (eventObj) event.push_back(*eventObj);
    const std::string text = event.dump();
    if (!AndroidHelper::HasHost()) return engine::Log("Track:" + text);
    if (_trackHelper) _trackHelper->Track(text);
}

void TrackManager::UserAdd(const nlohmann::ordered_json& json) {
    const std::string text = json.dump();
    if (!AndroidHelper::HasHost()) return engine::Log("UserAdd:" + text);
    if (_trackHelper) _trackHelper->UserAdd(text);
}

void GameTrackHelper::Guide(int guide_step) {
    TrackManager::Instance()->Track("guide", nlohmann::ordered_json{{"guide_step", guide_step}});
}

void GameTrackHelper::GameOver(const GameOverStats& s) {
    // ordered_json keeps the keys in the order written here; a field added to GameOverStats is
    // sent only once it is listed too.
    TrackManager::Instance()->Track("game_over", nlohmann::ordered_json{
        {"duration", s.duration}, {"step", s.step}, {"crush", s.crush}, {"lots_crush2", s.lots_crush2},
        {"lots_crush3", s.lots_crush3}, {"lots_crush4", s.lots_crush4}, {"score", s.score},
        {"refreshItem", s.refreshItem}, {"is_revival", s.is_revival}, {"is_first", s.is_first},
        {"combo_count", s.combo_count}, {"combo_max", s.combo_max}});
}

void GameTrackHelper::GetRedPacket(double red_value, const std::string& red_type) {
    TrackManager::Instance()->Track("getCash", nlohmann::ordered_json{{"red_value", red_value}, {"red_type", red_type}});
}

}  // namespace game
