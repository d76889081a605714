#pragma once
// The phone host the run uses: the simulated host (default) or none (--host none, the desktop paths).
#include <optional>
#include <string>

namespace host {
class SimHost;
}

// Installs the simulated host behind the game's host bridge, with its view in the window.
void InstallSimHost(const std::string& dataDir, std::optional<bool> redVersion);
// The installed simulated host, or nullptr.
host::SimHost* InstalledSimHost();
