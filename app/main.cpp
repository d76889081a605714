// blockpuzzle: flags, logging, registrations, then the frame loop.
#include <cstdio>
#include <filesystem>

#include "app/Options.h"
#include "app/Registry.h"
#include "app/Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/net/Http.h"
#include "engine/store/DataDir.h"
#include "framework/time/TimeManager.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "blockpuzzle: %s\n%s", error.c_str(), UsageText().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    std::string dataDir = ResolveDataDir(*options);
    engine::LogSink::OpenFile((std::filesystem::path(dataDir) / "blockpuzzle.log").string());
    if (options->seed) engine::Random::Seed(*options->seed);
    engine::LogF("blockpuzzle starting; data in {}", dataDir);
    engine::DataDir::Set(dataDir);
    if (options->timeUrl) TamoFramework::TimeManager::SetTimeSourceUrl(*options->timeUrl);

    RegisterAll();
    RegisterScenes();
    TamoFramework::TimeManager::Instance()->Init();
    engine::SceneManager::RunScene(LaunchScene());
    engine::Loop::RunHeadless(options->frames);
    engine::Http::Shutdown();
    engine::Log("blockpuzzle: bye");
    return 0;
}
