#include "app/Host.h"

#include <filesystem>
#include <memory>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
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

host::TransportMaker GameServiceTransport(const std::string& dataDir, const std::string& serviceUrl) {
    if (!serviceUrl.empty()) return [serviceUrl] { return host::MakeHttpTransport(serviceUrl); };
    service::Options options;
    options.dbPath = (std::filesystem::path(dataDir) / "service.db").string();
    options.economyPath = (std::filesystem::path(engine::Assets::root()) / "service.json").string();
    options.log = [](const std::string& line) { engine::Log(line); };
    return [options] { return host::MakeEmbeddedTransport(options); };
}
}  // namespace

void InstallSimHost(const std::string& dataDir, std::optional<bool> redVersion, const std::string& serviceUrl) {
    auto config = host::SimHost::MainLoopConfig(dataDir, redVersion);
    config.service = GameServiceTransport(dataDir, serviceUrl);
    Installed() = std::make_unique<host::SimHost>(std::move(config));
    game::AndroidHelper::Install(Installed().get());
    host::HostView::Create(*Installed());
}

host::SimHost* InstalledSimHost() { return Installed().get(); }
