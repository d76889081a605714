#pragma once
// Standard input for a script that gives up as soon as a quit signal arrives: a read waits in poll() with
// a short timeout instead of blocking, so SIGTERM or Ctrl-C never waits for the next line.
#include <array>
#include <istream>
#include <streambuf>

class StdinLines : public std::istream {
public:
    StdinLines();

private:
    class Buffer : public std::streambuf {
    protected:
        int_type underflow() override;

    private:
        std::array<char, 4096> bytes_{};
    };
    Buffer buffer_;
};
