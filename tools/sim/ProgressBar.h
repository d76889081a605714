#pragma once
// A one-line progress bar on stderr, redrawn only when its percentage changes so long runs stay cheap.
#include <cstdint>
#include <string>

class ProgressBar {
public:
    ProgressBar(std::string label, std::int64_t total);
    void Advance();
    // Ends the line, so later messages start on their own.
    void Finish();

private:
    void Draw();

    std::string label_;
    std::int64_t total_;
    std::int64_t done_ = 0;
    int shownPercent_ = -1;
};
