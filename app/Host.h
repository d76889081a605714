#pragma once
// The phone host the run uses: the simulated host (default) or none (--host none, the desktop paths).
#include <optional>
#include <string>

namespace host {
class SimHost;
}

// Installs the simulated host behind the game's host bridge, with its view in the window. Its game service
// runs in-process on service.db in the data directory, or is the one at `serviceUrl`.
void InstallSimHost(const std::string& dataDir, std::optional<bool> redVersion, const std::string& serviceUrl = "");
// The installed simulated host, or nullptr.
host::SimHost* InstalledSimHost();
