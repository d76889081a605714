#pragma once
// The debug log: one line per event, to stderr and to the log file once one is opened. The file rotates
// at its size limit (name, name.1, name.2) so a long session cannot fill the disk.
#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

void Log(std::string_view line);

template <class... A>
void LogF(fmt::format_string<A...> f, A&&... args) {
    Log(fmt::format(f, std::forward<A>(args)...));
}

namespace LogSink {
// Opens (appends to) a log file beside stderr; returns false with a line on stderr when it cannot.
bool OpenFile(const std::string& path, std::uintmax_t maxBytes = 1 << 20);
void Close();
// Tests capture lines here; the captor runs in addition to the normal sinks. Empty function removes it.
void SetCaptor(std::function<void(std::string_view)> captor);
void SetQuiet(bool quiet);  // no stderr (tests)
}  // namespace LogSink

}  // namespace engine
