/*
 * The signal handler only raises an atomic flag. The Render phase clears it with exchange and
 * appends one dump line, so several signals landing before the same Render phase share a single
 * line.
 */
#include "app/DumpOnSignal.h"

#include <atomic>
#include <csignal>
#include <fstream>

#include "app/Automation.h"
#include "engine/core/Loop.h"

namespace {
std::atomic<bool> asked{false};

extern "C" void OnDumpSignal(int) { asked = true; }
}  // namespace

void InstallDumpOnSignal(const std::string& path) {
    engine::Loop::AddPhase(engine::LoopPhase::Render, [path] {
        if (!asked.exchange(false)) return;
        std::ofstream(path, std::ios::app) << DumpState().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                                           << '\n';
    });
    std::signal(SIGUSR1, OnDumpSignal);
}
