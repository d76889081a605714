#include "app/Host.h"

#include <filesystem>
#include <memory>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "host/HostView.h"
#include "host/SimHost.h"
#include "platform/AndroidHelper.h"
#include "service/server/BackgroundServer.h"

namespace {
std::unique_ptr<host::SimHost>& Installed() {
    static std::unique_ptr<host::SimHost> installed;
    static const engine::ResetHook hook{[] { installed.reset(); }};
    return installed;
}

// The embedded account service's server, with the simulated host on the embedded game service.
std::unique_ptr<service::BackgroundServer>& AccountServer() {
    static std::unique_ptr<service::BackgroundServer> server;
    static const engine::ResetHook hook{[] { server.reset(); }};
    return server;
}

service::Options EmbeddedService(const std::string& dataDir, ServiceClock clock) {
    service::Options options;
    options.clockMillis = std::move(clock);
    options.dbPath = (std::filesystem::path(dataDir) / "service.db").string();
    options.economyPath = (std::filesystem::path(engine::Assets::root()) / "service.json").string();
    options.log = [](const std::string& line) { engine::Log(line); };
    return options;
}

host::TransportMaker GameServiceTransport(const std::string& dataDir, const std::string& serviceUrl,
                                          ServiceClock clock) {
    if (!serviceUrl.empty()) return [serviceUrl] { return host::MakeHttpTransport(serviceUrl); };
    return [options = EmbeddedService(dataDir, std::move(clock))] { return host::MakeEmbeddedTransport(options); };
}
}  // namespace

void InstallSimHost(const std::string& dataDir, std::optional<bool> redVersion, const std::string& serviceUrl,
                    const ServiceClock& serviceClock) {
    auto config = host::SimHost::MainLoopConfig(dataDir, redVersion);
    config.service = GameServiceTransport(dataDir, serviceUrl, serviceClock);
    Installed() = std::make_unique<host::SimHost>(std::move(config));
    game::AndroidHelper::Install(Installed().get());
    host::HostView::Create(*Installed());
    // The embedded account service speaks HTTP on the loopback too, so the game's client really talks HTTP;
    // it shares the game service's storage, and so its ledger.
    AccountServer().reset();
    if (serviceUrl.empty()) AccountServer() = std::make_unique<service::BackgroundServer>(EmbeddedService(dataDir, serviceClock));
}

host::SimHost* InstalledSimHost() { return Installed().get(); }

std::string EmbeddedAccountServiceUrl() {
    const std::string base = AccountServer() ? AccountServer()->Url() : "";
    return base.empty() ? "" : base + "/account";
}
