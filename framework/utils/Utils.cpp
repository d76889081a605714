/*
 * Runs a callback after a wait, in a routine owned by a component, and builds the suffix table
 * once, on first use.
 */
#include "framework/utils/Utils.h"

namespace TamoFramework {

namespace {
// The callback is taken by value so that it lives in the suspended coroutine until the wait ends.
engine::Routine Delayed(float time, bool unscale, std::function<void()> call) {
    if (unscale)
        co_await engine::RealSeconds(time);
    else
        co_await engine::Seconds(time);
    if (call) call();
}
}  // namespace

engine::RoutineHandle Utils::DelayInvoke(engine::Component* behaviour, float time, std::function<void()> call,
                                         bool unscale) {
    if (!behaviour) return {};
    return behaviour->StartRoutine(Delayed(time, unscale, std::move(call)));
}

const std::array<std::string, 681>& Utils::GetCombineSymbols() {
    static const std::array<std::string, 681> numberSymbols = [] {
        std::array<std::string, 681> s{"", "K", "M", "B", "T"};
        // The pairs follow the five fixed entries: a = b = 0 puts "AA" at 5, a = b = 25 puts "ZZ"
        // at 680, the last index.
        for (int a = 0; a < 26; ++a)
            for (int b = 0; b < 26; ++b)
                s[static_cast<std::size_t>(5 + 26 * a + b)] = {static_cast<char>('A' + a), static_cast<char>('A' + b)};
        return s;
    }();
    return numberSymbols;
}

}  // namespace TamoFramework
