/*
 * Supplies an input stream with bytes from standard input in chunks, looking for a quit request
 * between short waits and reporting end of input once there is one.
 */
#include "app/StdinLines.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include "engine/core/Loop.h"
#include "engine/input/Input.h"

StdinLines::StdinLines() : std::istream(&buffer_) {}

StdinLines::Buffer::int_type StdinLines::Buffer::underflow() {
    // The timeout bounds the wait when a signal lands just before poll() starts.
    constexpr int kPollMs = 20;
    while (!engine::Input::QuitSignalPending() && !engine::Loop::quitRequested()) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        int ready = ::poll(&in, 1, kPollMs);
        // An interrupted wait is no error: the loop goes round and checks for a quit again.
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        ssize_t n = ::read(STDIN_FILENO, bytes_.data(), bytes_.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        setg(bytes_.data(), bytes_.data(), bytes_.data() + n);
        // The conversion keeps a 0xFF byte from being mistaken for end of file.
        return traits_type::to_int_type(bytes_[0]);
    }
    return traits_type::eof();
}
