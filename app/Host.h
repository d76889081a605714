#pragma once
// The phone host the run uses: the simulated host (default) or none (--host none, the desktop paths).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace host {
class SimHost;
}

// Unix ms for the embedded service; empty: the system clock. Tests pass one they can move past cooldowns.
using ServiceClock = std::function<std::int64_t()>;

// Installs the simulated host behind the game's host bridge, with its view in the window. Its game service
// runs in-process on service.db in the data directory, or is the one at `serviceUrl`. A `seed` makes the run
// replayable: it fixes the host's and the in-process services' random draws, and the services' clocks are
// recorded or replayed (app/ServiceClocks.h).
void InstallSimHost(const std::string& dataDir, std::optional<bool> redVersion, const std::string& serviceUrl = "",
                    std::optional<std::uint64_t> seed = std::nullopt, const ServiceClock& serviceClock = {});
// Stops the embedded account service's server before the program's statics go: its requests use them.
void StopEmbeddedAccountService();
// The installed simulated host, or nullptr.
host::SimHost* InstalledSimHost();
// The embedded account service's POST /account URL on its loopback port (waiting up to 2 s for it to
// listen); empty with --service or without the simulated host.
std::string EmbeddedAccountServiceUrl();
