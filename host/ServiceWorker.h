#pragma once
// The host's one thread to the game service: logs the device in, runs the game's requests in order and
// answers each through its callback from this thread, and keeps the player's snapshot (getUserInfo,
// getGameData) fresh for the main loop, which must never wait on the service.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "host/ServiceTransport.h"
#include "platform/bridge/HostBridge.h"

namespace host {

class ServiceWorker {
public:
    // The device's id is kept in `deviceIdPath`, made on the first run. No maker: every request fails.
    // `arrived` runs on the worker once the player's data is first fetched, so the host can say so.
    ServiceWorker(TransportMaker makeTransport, std::string deviceIdPath, std::function<void()> arrived = {});
    // Cuts short the request under way; requests still queued get no answer, as when the app is killed.
    ~ServiceWorker();
    ServiceWorker(const ServiceWorker&) = delete;
    ServiceWorker& operator=(const ServiceWorker&) = delete;

    // `args` by name; the answer comes later, from the worker thread. `key`: the idempotency key; empty, a
    // fresh one.
    void Request(std::string method, nlohmann::json args, std::shared_ptr<bridge::RequestCallback> callback,
                 std::string key = "");

    // The answers' payload texts as last fetched; empty until the first fetch.
    std::string UserInfo() const;
    std::string GameData() const;
    // The player's account-service ticket as last fetched (fetched with the snapshots); empty until then.
    std::string AccountTicket() const;

private:
    void Run();
    // Logs in unless done; what went wrong, or nothing.
    std::optional<TransportError> EnsureLogin();
    void Perform(const std::string& method, const nlohmann::json& args, const std::string& key,
                 bridge::RequestCallback& callback);
    void Refresh();

    TransportMaker makeTransport_;
    std::function<void()> arrived_;
    std::unique_ptr<ServiceTransport> transport_;  // set once on the worker, under the mutex
    std::string deviceIdPath_;
    bool loggedIn_ = false;  // worker thread only

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::string userInfo_, gameData_, accountTicket_;

    std::thread thread_;  // last: starts once the rest is ready
};

}  // namespace host
