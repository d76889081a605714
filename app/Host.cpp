#include "app/Host.h"

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/OutsideAnswers.h"
#include "app/RecordedHost.h"
#include "base/SplitMix64.h"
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

// In front of the simulated host in a replayable run.
std::unique_ptr<replay::RecordedHost>& Recorded() {
    static std::unique_ptr<replay::RecordedHost> recorded;
    static const engine::ResetHook hook{[] { recorded.reset(); }};
    return recorded;
}

// The embedded account service's server, with the simulated host on the embedded game service.
std::unique_ptr<service::BackgroundServer>& AccountServer() {
    static std::unique_ptr<service::BackgroundServer> server;
    static const engine::ResetHook hook{[] { server.reset(); }};
    return server;
}

// A `seed` makes the service replayable: its amounts seeded, its clock's readings outside answers. A
// `clock` (tests) stands in for the system clock.
service::Options EmbeddedService(const std::string& dataDir, std::optional<std::uint64_t> seed, const char* service,
                                 ServiceClock clock) {
    service::Options options;
    options.diceSeed = seed;
    options.clockMillis = std::move(clock);
    if (seed && !options.clockMillis) options.clockMillis = [source = std::string("clock.") + service] {
        using namespace std::chrono;
        const std::int64_t live = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        const nlohmann::json given = replay::Outside(source, live);
        return given.is_number_integer() ? given.get<std::int64_t>() : live;
    };
    options.dbPath = (std::filesystem::path(dataDir) / "service.db").string();
    options.economyPath = (std::filesystem::path(engine::Assets::root()) / "service.json").string();
    options.log = [](const std::string& line) { engine::Log(line); };
    return options;
}

host::TransportMaker GameServiceTransport(const std::string& dataDir, const std::string& serviceUrl,
                                          std::optional<std::uint64_t> seed, ServiceClock clock) {
    if (!serviceUrl.empty()) return [serviceUrl] { return host::MakeHttpTransport(serviceUrl); };
    return [options = EmbeddedService(dataDir, seed, "game", std::move(clock))] {
        return host::MakeEmbeddedTransport(options);
    };
}
}  // namespace

void InstallSimHost(const std::string& dataDir, std::optional<bool> redVersion, const std::string& serviceUrl,
                    std::optional<std::uint64_t> seed, const ServiceClock& serviceClock) {
    auto config = host::SimHost::MainLoopConfig(dataDir, redVersion);
    config.service = GameServiceTransport(dataDir, serviceUrl, seed, serviceClock);
    if (seed)
        config.random = [rng = std::make_shared<base::SplitMix64>(*seed)] {
            return static_cast<double>(rng->Next() >> 11) * 0x1.0p-53;  // 53 bits: uniform in [0, 1)
        };
    Installed() = std::make_unique<host::SimHost>(std::move(config));
    Recorded() = seed ? std::make_unique<replay::RecordedHost>(*Installed(), [host = Installed().get()] {
        return host->AccountTicket();
    }) : nullptr;
    game::AndroidHelper::Install(seed ? static_cast<bridge::HostBridge*>(Recorded().get()) : Installed().get());
    host::HostView::Create(*Installed());
    // The embedded account service speaks HTTP on the loopback too, so the game's client really talks HTTP;
    // it shares the game service's storage, and so its ledger.
    AccountServer().reset();
    if (serviceUrl.empty())
        AccountServer() =
            std::make_unique<service::BackgroundServer>(EmbeddedService(dataDir, seed, "account", serviceClock));
}

void StopEmbeddedAccountService() { AccountServer().reset(); }

host::SimHost* InstalledSimHost() { return Installed().get(); }

std::string EmbeddedAccountServiceUrl() {
    const std::string base = AccountServer() ? AccountServer()->Url() : "";
    return base.empty() ? "" : base + "/account";
}
