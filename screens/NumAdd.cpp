/*
 * Runs a label's count-up as a coroutine that writes a number, sleeps for the interval and repeats
 * until time or value reaches the end.
 */
#include "screens/NumAdd.h"

#include <cmath>
#include <string>

#include "engine/core/Time.h"

namespace game {

engine::Routine NumAdd(engine::Ref<engine::ui::Text> label, int start, int target, float maxDuration, float interval) {
    const float begin = engine::Time::time();
    float last = begin;
    float current = static_cast<float>(start);
    while (label) {
        const float now = engine::Time::time();
        // With a target at or below start this holds on the first pass, so the target is written
        // at once.
        if (now - begin >= maxDuration || current >= static_cast<float>(target)) {
            label->SetText(std::to_string(target));
            co_return;
        }
        float step = (now - last) / maxDuration * static_cast<float>(target - start);
        // The first pass has measured next to no time, so a count from 0 to 500 opens at 1.
        if (std::fabs(step) <= 1) step = step < 0 ? -1.f : 1.f;
        current += step;
        label->SetText(std::to_string(static_cast<int>(current)));
        last = now;
        co_await engine::Seconds(interval);
    }
}

}  // namespace game
