#pragma once
// The simulated phone host: answers the host classes and methods the game calls, shows their overlays,
// records tracking to events.jsonl, and runs game-service requests on its worker thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/EventLog.h"
#include "host/HostData.h"
#include "host/Overlays.h"
#include "host/ServiceWorker.h"
#include "platform/bridge/HostBridge.h"

namespace host {

class SimHost : public bridge::HostBridge {
public:
    struct Config {
        std::string dataDir;
        std::optional<bool> redVersion;  // --edition
        Overlays::Send send;
        Overlays::Pause pause;
        EventLog::Clock clock;
        std::function<double()> random;  // uniform in [0, 1), for video load failures
        TransportMaker service;  // none: every game-service request fails
        std::function<void(std::function<void()>)> post;  // runs work on the main loop
    };
    // The real wiring: messages and pauses go to the main loop, the wall clock, a seeded random draw.
    static Config MainLoopConfig(std::string dataDir, std::optional<bool> redVersion);

    explicit SimHost(Config config);
    ~SimHost() override;

    bridge::Result CallStatic(const std::string& className, const std::string& method, const bridge::Args& args) override;
    void CallObject(const std::string& className, const std::string& method, const bridge::Args& args,
                    std::shared_ptr<bridge::RequestCallback> callback) override;

    Overlays& overlays() { return overlays_; }
    // The withdraw page's confirm: the withdrawal of its tier on the service's worker. On success the
    // page shows it and "PlatformManager" gets "OnWithdrawSuccess" with the new balance in yuan; a refusal
    // shows its text. False when the page cannot confirm now.
    bool ConfirmWithdraw();
    EventLog& events() { return events_; }
    // The player's account ticket as the worker last fetched it (empty until then).
    std::string AccountTicket() const { return service_.AccountTicket(); }
    // {"class", "method", "args"} of every call since the last take (the newest kMaxCalls).
    static constexpr std::size_t kMaxCalls = 1000;
    std::vector<nlohmann::json> TakeCalls();

private:
    bridge::Result Platform(const std::string& method, const bridge::Args& args);
    bridge::Result Ads(const std::string& method);
    // The sign-in page's confirm: the day's sign-in on the service.
    void SignIn();
    void ShowVideo();
    void ShowAd(const std::string& type);
    void Record(const std::string& className, const std::string& method, const bridge::Args& args);
    void OfferTiers(const std::string& key);
    void SendAndReport(const std::string& object, const std::string& method, const std::string& text);
    std::string HostDataPath() const;

    Config config_;
    Overlays overlays_;
    EventLog events_;
    nlohmann::json setData_ = nlohmann::json::object();
    std::vector<nlohmann::json> calls_;
    int withdrawPages_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>();  // work posted to the main loop checks it
    ServiceWorker service_;
};

}  // namespace host
