/*
 * Splits tracking into three layers: GameTrackHelper names the events and their parameters,
 * TrackManager turns them into text, and a TrackHelperBase delivers it to a host class. The
 * manager owns one helper at a time, which must be set before the first event on a host, or that
 * event is lost.
 */
#pragma once
// Analytics: events as a JSON array [name] or [name, {params}], user property increments as a JSON object,
// handed to the host's tracking class. Without a host (desktop) the texts go to the log.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/singletons/Singleton.h"

namespace game {

class TrackHelperBase {
public:
    // TrackManager deletes helpers through this base, so the destructor has to be virtual.
    virtual ~TrackHelperBase() = default;
    virtual void Track(const std::string& s) = 0;
    virtual void UserAdd(const std::string& s) = 0;

protected:
    virtual std::string AndroidClass() const = 0;
};

class TrackHelper : public TrackHelperBase {
public:
    void Track(const std::string& s) override;
    void UserAdd(const std::string& s) override;

protected:
    std::string AndroidClass() const override { return "com.tamo.plugin.mgr.TrackManager"; }
};

// Changes only the target: the inherited Track and UserAdd ask AndroidClass() on each call and so
// reach the class named here.
class CpTrackHelper : public TrackHelper {
protected:
    std::string AndroidClass() const override { return "com.veltro.utils.TrackManager"; }
};

class TrackManager : public TamoFramework::Singleton<TrackManager> {
public:
    std::unique_ptr<TrackHelperBase> _trackHelper;

    // Takes ownership; a helper set earlier is destroyed.
    void Init(std::unique_ptr<TrackHelperBase> trackHelper) { _trackHelper = std::move(trackHelper); }
    void Track(const std::string& eid, const std::optional<nlohmann::ordered_json>& eventObj = std::nullopt);
    void UserAdd(const nlohmann::ordered_json& json);
};

// The game's catalogue of tracked events.
struct GameTrackHelper {
    // Everything starts at zero or false, and GameOver sends all fields, so a value left unset is
    // reported as such.
    struct GameOverStats {
        int duration = 0, step = 0, crush = 0, lots_crush2 = 0, lots_crush3 = 0, lots_crush4 = 0, score = 0,
            refreshItem = 0;
        bool is_revival = false, is_first = false;
        int combo_count = 0, combo_max = 0;
    };

    static void Track(const std::string& eid) { TrackManager::Instance()->Track(eid); }
    static void Guide(int guide_step);
    static void GameOver(const GameOverStats& s);
    static void GetRedPacket(double red_value, const std::string& red_type);
    static void RewardVideoTimes(int n) { UserAdd("reward_video_times", n); }
    static void InterstitialTimes(int n) { UserAdd("interstitial_times", n); }
    static void SplashTimes(int n) { UserAdd("splash_times", n); }
    static void TotalGame(int n) { UserAdd("total_game", n); }

private:
    // One key per call: TotalGame(1) sends {"total_game":1}.
    static void UserAdd(const char* key, int n) { TrackManager::Instance()->UserAdd({{key, n}}); }
};

}  // namespace game
