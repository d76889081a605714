#include "app/Host.h"

#include <memory>

#include "engine/core/Reset.h"
#include "host/HostView.h"
#include "host/SimHost.h"
#include "platform/AndroidHelper.h"

namespace {
std::unique_ptr<host::SimHost>& Installed() {
    static std::unique_ptr<host::SimHost> installed;
    static const engine::ResetHook hook{[] { installed.reset(); }};
    return installed;
}
}  // namespace

void InstallSimHost(const std::string& dataDir, std::optional<bool> redVersion) {
    Installed() = std::make_unique<host::SimHost>(host::SimHost::MainLoopConfig(dataDir, redVersion));
    game::AndroidHelper::Install(Installed().get());
    host::HostView::Create(*Installed());
}

host::SimHost* InstalledSimHost() { return Installed().get(); }
