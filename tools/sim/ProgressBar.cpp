/*
 * Counts finished steps and repaints a single stderr line in place. The constructor draws 0%, and
 * Finish belongs after the last Advance.
 */
#include "ProgressBar.h"

#include <algorithm>
#include <cstdio>
#include <utility>

// A total below 1 becomes 1, since it is a divisor.
ProgressBar::ProgressBar(std::string label, std::int64_t total)
    : label_(std::move(label)), total_(std::max<std::int64_t>(1, total)) {
    Draw();
}

void ProgressBar::Advance() {
    ++done_;
    // With 1000 games, steps 1 to 9 draw nothing and step 10 draws 1%.
    if (static_cast<int>(done_ * 100 / total_) != shownPercent_) Draw();
}

void ProgressBar::Finish() {
    std::fputc('\n', stderr);
}

void ProgressBar::Draw() {
    constexpr int kWidth = 40;
    shownPercent_ = static_cast<int>(done_ * 100 / total_);
    int filled = static_cast<int>(done_ * kWidth / total_);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kWidth, '.');
    std::fprintf(stderr, "\r%-8s [%s] %3d%% %lld/%lld games", label_.c_str(), bar.c_str(), shownPercent_,
                 static_cast<long long>(done_), static_cast<long long>(total_));
    std::fflush(stderr);
}
