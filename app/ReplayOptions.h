#pragma once
// Between the flags and recordings: what a recording keeps of the run's flags, and a replay's run made of it.
#include <optional>
#include <string>

#include "app/Options.h"
#include "app/ReplayFile.h"

// The settings of the run being recorded; the screen as it stands now.
replay::Settings RecordedSettings(const Options& options, bool freshData);
// A recording's settings in place of the flags they stand for.
void UseRecordedSettings(const replay::Settings& settings, Options& options);
// The recording in the file; nothing, with one line in `error`, when it cannot be played.
std::optional<replay::Recording> ReadRecordingFile(const std::string& path, std::string& error);
