/*
 * One State, shared by the whole process, holds the answers by source. Outside appends to a
 * source's list while recording and walks it by the index in `next` while replaying. ReplayAnswers
 * switches to replaying, and the reset hook switches back. Each function holds the mutex, because
 * services call in from their own threads.
 */
#include "app/OutsideAnswers.h"

#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/Reset.h"

namespace replay {
namespace {

struct State {
    std::mutex mutex;
    bool replaying = false;
    Answers answers;                          // kept (recording) or to come (replay)
    std::map<std::string, std::size_t> next;  // replay: the next answer of each source
};

State& S() {
    static State s;
    static const engine::ResetHook hook{[] {
        std::lock_guard lock(s.mutex);
        s.replaying = false;
        s.answers.clear();
        s.next.clear();
    }};
    return s;
}

}  // namespace

nlohmann::json Outside(const std::string& source, nlohmann::json live) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    auto& answers = s.answers[source];
    if (!s.replaying) {
        answers.push_back(live);
        return live;
    }
    std::size_t& next = s.next[source];
    if (next < answers.size()) return answers[next++];
    // The increment makes the log line appear once: with 3 recorded answers, the fourth call
    // compares 3 with 3 and logs, the fifth compares 4 and stays quiet.
    if (next++ == answers.size()) engine::LogF("replay: more answers of {} than recorded; the live ones follow", source);
    return live;
}

void ReplayAnswers(Answers recorded) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.replaying = true;
    s.answers = std::move(recorded);
    s.next.clear();
}

bool replaying() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.replaying;
}

Answers TakeAnswers() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    Answers out;
    if (!s.replaying) out.swap(s.answers);
    return out;
}

}  // namespace replay
