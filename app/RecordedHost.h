#pragma once
// The host of a recorded or replayed run: every call goes on to the simulated host, and the answers of its
// static calls are outside answers (app/OutsideAnswers.h): some are snapshots the host's worker thread keeps
// fresh, so when the game reads them is no guide to what it reads.
#include <functional>
#include <string>

#include "platform/bridge/HostBridge.h"

namespace replay {

class RecordedHost : public bridge::HostBridge {
public:
    // `liveTicket`: the host's own account ticket, or empty while it has none yet.
    RecordedHost(bridge::HostBridge& host, std::function<std::string()> liveTicket)
        : host_(host), liveTicket_(std::move(liveTicket)) {}
    bridge::Result CallStatic(const std::string& className, const std::string& method, const bridge::Args& args) override;
    void CallObject(const std::string& className, const std::string& method, const bridge::Args& args,
                    std::shared_ptr<bridge::RequestCallback> callback) override {
        host_.CallObject(className, method, args, std::move(callback));
    }

private:
    std::string WithLiveTicket(const std::string& recorded) const;

    bridge::HostBridge& host_;
    std::function<std::string()> liveTicket_;
};

}  // namespace replay
