#pragma once
// A script handed to the automation one line at a time, with the game service's answers heard before each
// line, and a move of it: the in-process runs of the reward flows.
#include <chrono>
#include <functional>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Loop.h"
#include "net/game_service/CpRequestLog.h"

namespace settled {

// Frames until every game-service request has been answered (from the host's worker thread) and heard.
inline void Settle() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        engine::Loop::Frame(1.f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while ((game::CpRequestLog::Describe()["inFlight"].size() > 0 ||
              game::CpRequestLog::Describe()["last"].empty()) &&
             std::chrono::steady_clock::now() < limit);
    for (int i = 0; i < 3; ++i) engine::Loop::Frame(1.f / 60);
}

// Hands the script over one line at a time, calling `before` ahead of each.
class Feed : public std::streambuf {
public:
    Feed(const std::vector<nlohmann::json>& lines, std::function<void(const nlohmann::json&)> before)
        : lines_(lines), before_(std::move(before)) {}

protected:
    int_type underflow() override {
        if (next_ == lines_.size()) return traits_type::eof();
        before_(lines_[next_]);
        line_ = lines_[next_++].dump() + "\n";
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(line_[0]);
    }

private:
    const std::vector<nlohmann::json>& lines_;
    std::function<void(const nlohmann::json&)> before_;
    std::size_t next_ = 0;
    std::string line_;
};

// A board with the top row full but its last square, and a single square in the first slot: the put clears
// a line (the clear packet's turn when `tempCrushCnt` is one short of it).
inline std::vector<nlohmann::json> ClearingMove(int tempCrushCnt) {
    nlohmann::json board = nlohmann::json::array();
    for (int i = 0; i < 64; ++i) board.push_back(i < 7 ? 0 : -1);
    return {{{"do", "set"}, {"save", {{"tempCrushCnt", tempCrushCnt}}}},
            {{"do", "setboard"}, {"board", board}},
            {{"do", "settray"}, {"slots", {{{"id", 1}, {"color", 0}}, nullptr, nullptr}}},
            {{"do", "put"}, {"slot", 0}, {"row", 0}, {"col", 7}}};
}

}  // namespace settled
