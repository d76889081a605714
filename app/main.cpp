// blockpuzzle: flags, logging, registrations, then the frame loop.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/DemoScene.h"
#include "app/Automation.h"
#include "app/DumpOnSignal.h"
#include "app/Host.h"
#include "app/Options.h"
#include "app/Recorder.h"
#include "app/Registry.h"
#include "app/ReplayOptions.h"
#include "app/Replayer.h"
#include "app/Scenes.h"
#include "framework/text/TextTable.h"
#include "framework/ui/FocusNavigator.h"
#include "app/StdinLines.h"
#include "base/SplitMix64.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/net/Http.h"
#include "engine/render/Font.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/window/WindowRunner.h"
#include "engine/store/DataDir.h"
#include "framework/anim/UIFps.h"
#include "framework/time/TimeManager.h"
#include "game/UserGameDataManager.h"
#include "net/account_service/VelServerManager.h"

// Runs the program from flags to exit status. A replay first puts its recorded settings over the
// flags, so everything after works from one set of options. Then come data directory, log and
// seed, the renderer, recording or playback, the registrations and services, and the first scene,
// after which a script, the headless loop or the window loop drives the frames. The order matters,
// since several steps read what earlier ones set. Status 2 means unusable arguments or files, 1 a
// missing renderer, failed script or failed screenshot.
int main(int argc, char** argv) {
    std::string error;
    auto options = ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "blockpuzzle: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    std::optional<replay::Recording> replayed;
    if (!options->replay.empty()) {
        replayed = ReadRecordingFile(options->replay, error);
        if (!replayed) {
            std::fprintf(stderr, "blockpuzzle: %s\n", error.c_str());
            return 2;
        }
        // Done before the data directory, seed, screen or language are used, so no later step sees
        // the command line's own values for what the recording keeps.
        UseRecordedSettings(replayed->settings, *options);
    }
    std::string dataDir = ResolveDataDir(*options);
    // Has to be asked before the log file is opened below, since that file is put in the same
    // directory and would make it non-empty.
    const bool freshData = std::filesystem::is_empty(dataDir);
    // A replay's game is played again for real: in a directory of its own, never over the player's.
    if (replayed && !freshData) {
        std::fprintf(stderr, "blockpuzzle: a replay plays in an empty data directory; give one with --data-dir\n");
        return 2;
    }
    if (replayed && !replayed->settings.fresh)
        std::fprintf(stderr, "blockpuzzle: recorded over an earlier game's data: the replay may go another way\n");
    const bool replayable = replayed || !options->record.empty();
    // Fixes the seed explicitly even when none was given, because the simulated host is handed
    // this same option further down.
    if (replayable) options->seed = options->seed.value_or(base::SplitMix64::kDefaultSeed);
    engine::LogSink::OpenFile((std::filesystem::path(dataDir) / "blockpuzzle.log").string());
    if (options->seed) engine::Random::Seed(*options->seed);
    engine::LogF("blockpuzzle starting; data in {}", dataDir);
    engine::DataDir::Set(dataDir);
    if (!options->dumpFile.empty()) InstallDumpOnSignal(options->dumpFile);
    // The network clock's answers come when they come: a replayable run keeps to the device's.
    if (options->timeUrl || replayable) TamoFramework::TimeManager::SetTimeSourceUrl(options->timeUrl.value_or(""));
    engine::Audio::OpenInBackground();

    if (options->safeArea)
        engine::Screen::SimulateInsets(static_cast<float>(options->safeArea->first), static_cast<float>(options->safeArea->second));
    // Only headless runs set the screen here; with a window the size travels in the window
    // options. It must precede the offscreen renderer and RecordedSettings, which both read the
    // screen's size.
    if (options->headless && options->sizeGiven) engine::Screen::Set(options->windowWidth, options->windowHeight);
    // The backend first: with no display the run stops here, before anything is loaded or saved.
    std::unique_ptr<engine::Renderer> renderer;
    // Three cases: a window, an offscreen target when a headless run must produce a screenshot,
    // and otherwise a renderer that needs no picture.
    if (!options->headless) {
        engine::WindowOptions window;
        window.width = options->windowWidth;
        window.height = options->windowHeight;
        window.backend = options->renderer;
        renderer = engine::MakeWindowRenderer(window);
    } else if (!options->screenshot.empty()) {
        renderer = engine::MakeOffscreenRenderer(engine::Screen::width(), engine::Screen::height());
    } else {
        renderer = engine::MakeNullRenderer();
    }
    if (!renderer) return 1;  // the backend said why in one line
    engine::RenderSystem::Install(std::move(renderer));
    engine::Input::Install();
    TamoFramework::FocusNavigator::Install();
    // The standard-input script reader polls for the quit signal, so this has to be in place
    // before a script runs.
    engine::Input::InstallSignalHandlers();
    if (!options->font.empty()) engine::Font::SetDefaultPath(options->font);

    // Before the host: its services' first clock readings belong to the recording.
    if (!options->record.empty() && !replay::Recorder::Start(options->record, RecordedSettings(*options, freshData))) {
        std::fprintf(stderr, "blockpuzzle: cannot write the recording %s\n", options->record.c_str());
        return 2;
    }
    int frames = options->frames;
    if (replayed) {
        // Same rule as in Replayer::Start: the end line's frame, else the last recorded frame,
        // else 0. It is worked out here because the recording is moved away below.
        const int left = replayed->end.value_or(replayed->frames.empty() ? 0 : replayed->frames.back().f);
        if (!replayed->end) std::fprintf(stderr, "blockpuzzle: the recording was cut short; it plays to frame %d\n", left);
        // A negative count means no limit was set. With 500 recorded frames, -1 gives 500, 200
        // stays 200, and 900 is cut to 500.
        frames = frames < 0 ? left : std::min(frames, left);
        replay::Replayer::Start(std::move(*replayed));
    }

    TamoFramework::TextTable::SetLanguage(options->language);
    RegisterAll();
    RegisterScenes();
    // The seed is passed on only for a recorded or replayed run; otherwise the host gets none. The
    // demo runs without the host.
    if (options->simHost && !options->demo)
        InstallSimHost(dataDir, options->redVersion, options->serviceUrl,
                       replayable ? options->seed : std::nullopt);
    // The account service is the separate service's /account route, or the embedded one on its loopback port.
    MainProject::VelServerManager::serviceUrl =
        options->serviceUrl.empty() ? EmbeddedAccountServiceUrl() : options->serviceUrl + "/account";
    TamoFramework::TimeManager::Instance()->Init();
    if (options->habit) game::UserGameDataManager::Instance()->data.operationHabit = *options->habit;
    // This flag can only switch the patterns on; without it the player's data stays as it is.
    if (options->patterns) game::UserGameDataManager::Instance()->data.colourPatterns = true;
    if (options->fps) TamoFramework::UIFps::Instance()->Init();
    // The demo replaces the launch scene altogether, so the first-scene option has no effect with
    // it.
    engine::SceneManager::RunScene(options->demo ? demo::DemoScene() : LaunchScene(options->firstScene));
    int status = 0;
    if (!options->script.empty()) {
        std::ifstream file;
        StdinLines stdinLines;
        // A script named "-" comes from standard input, and any other name is opened as a file.
        if (options->script != "-") {
            file.open(options->script);
            if (!file) {
                engine::LogF("blockpuzzle: cannot read the script {}", options->script);
                return 2;
            }
        }
        // A script takes precedence over both loops, and the frame count is not passed to it. A
        // result above zero becomes exit status 1, but the shutdown below still runs.
        if (RunScript(options->script == "-" ? static_cast<std::istream&>(stdinLines) : file, std::cout) > 0) status = 1;
    } else if (options->headless) {
        engine::Loop::RunHeadless(frames);
    } else {
        // The window loop is also told whether the run is recorded or replayed.
        engine::WindowRunner::Run(frames, replayable);
    }
    // Reached after each of the three ways of running, before anything is shut down.
    replay::Recorder::Finish();
    // Must come before the render system shuts down, as the picture is taken from it. A failed
    // save changes the status but does not cut the shutdown short.
    if (!options->screenshot.empty()) {
        if (engine::RenderSystem::SaveScreenshot(options->screenshot))
            engine::LogF("screenshot written to {}", options->screenshot);
        else
            status = 1;
    }
    engine::RenderSystem::Shutdown();
    engine::Http::Shutdown();
    StopEmbeddedAccountService();
    engine::Log("blockpuzzle: bye");
    return status;
}
