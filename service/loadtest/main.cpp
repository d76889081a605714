// blockpuzzle-loadtest: blockpuzzle-service instances on one store under many players at once over loopback,
// optionally killed with SIGKILL and restarted at random moments; then every ledger checked exactly.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

#include <stdlib.h>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "service/loadtest/Instances.h"
#include "service/loadtest/LedgerCheck.h"
#include "service/loadtest/Traffic.h"

namespace {

// Grants that never wait and never run out, so every one pays and the ledger has an entry for each.
constexpr const char* kEconomy =
    R"({"startRed": {"minMilli": 1, "maxMilli": 900, "dailyLimit": 1000000, "cooldownSeconds": 0}})";

std::string LoadAverage() {
    std::string one, five, fifteen;
    std::ifstream("/proc/loadavg") >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen + " on " + std::to_string(std::thread::hardware_concurrency()) + " cores";
}

double Percentile(std::vector<double>& ms, double p) {
    if (ms.empty()) return 0;
    const auto at = static_cast<std::size_t>(p * static_cast<double>(ms.size() - 1));
    std::nth_element(ms.begin(), ms.begin() + static_cast<long>(at), ms.end());
    return ms[at];
}

void Report(loadtest::Tally& tally, double seconds) {
    std::vector<double> all;
    long failures = 0;
    for (int i = 0; i < loadtest::kOps; ++i) {
        auto& ms = tally.ms[i];
        all.insert(all.end(), ms.begin(), ms.end());
        failures += tally.failures[i];
        std::cout << fmt::format("  {:<8} {:>8} answered {:>8.1f}/s  p50 {:6.2f} ms  p99 {:6.2f} ms  {} unanswered\n",
                                 loadtest::OpName(static_cast<loadtest::Op>(i)), ms.size(),
                                 static_cast<double>(ms.size()) / seconds, Percentile(ms, 0.5), Percentile(ms, 0.99),
                                 tally.failures[i]);
    }
    std::cout << fmt::format("  all      {:>8} answered {:>8.1f}/s  p50 {:6.2f} ms  p99 {:6.2f} ms  {} unanswered\n",
                             all.size(), static_cast<double>(all.size()) / seconds, Percentile(all, 0.5),
                             Percentile(all, 0.99), failures);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Several service instances on one store under load, then every ledger checked.", "blockpuzzle-loadtest"};
    std::string program, dataDir, database;
    int instances = 1, players = 200, clients = 8;
    double seconds = 10;
    bool kill = false;
    std::uint64_t seed = std::random_device{}();
    app.add_option("--service", program, "the blockpuzzle-service program")->required()->check(CLI::ExistingFile);
    app.add_option("--data", dataDir, "where the run makes its scratch folder")->required();
    app.add_option("--db", database, "a postgresql:// URL; without it the instances share a SQLite file");
    app.add_option("--instances", instances, "service processes")->capture_default_str()->check(CLI::Range(1, 16));
    app.add_option("--seconds", seconds, "how long the players play")->capture_default_str()->check(CLI::Range(0.5, 600.0));
    app.add_option("--players", players, "players")->capture_default_str()->check(CLI::Range(1, 100000));
    app.add_option("--clients", clients, "client threads per instance, each waiting for its answer")
        ->capture_default_str()
        ->check(CLI::Range(1, 256));
    app.add_flag("--kill", kill, "kill -9 a random instance at random moments and restart it");
    app.add_option("--seed", seed, "of the players' choices and the kills");
    CLI11_PARSE(app, argc, argv);

    // A folder of this run's own, removed when its ledgers check out and kept (with the instances' logs)
    // when not.
    std::filesystem::create_directories(dataDir);
    std::string run = (std::filesystem::path(dataDir) / "run-XXXXXX").string();
    if (!::mkdtemp(run.data())) {
        std::cerr << "loadtest: cannot make a folder in " << dataDir << "\n";
        return 2;
    }
    dataDir = run;
    const std::string economy = (std::filesystem::path(dataDir) / "service.json").string();
    std::ofstream(economy) << kEconomy;
    const std::string store = database.empty() ? (std::filesystem::path(dataDir) / "service.db").string() : database;

    std::cout << fmt::format("loadtest: {} instance(s) on {}, {} players, {} clients, {} s{}, seed {}\n", instances,
                             database.empty() ? "SQLite" : "PostgreSQL", players, clients * instances, seconds,
                             kill ? ", kill -9" : "", seed);
    std::cout << "  load before: " << LoadAverage() << "\n";
    loadtest::Instances procs({program, dataDir, database, economy}, instances);
    for (int i = 0; i < instances; ++i)
        if (!procs.Start(i)) return 2;
    loadtest::Traffic traffic(procs, players, clients * instances, seed);
    if (!traffic.LogIn()) {
        std::cerr << "loadtest: a player could not log in\n";
        return 2;
    }

    std::atomic<bool> playing{true};
    int kills = 0;
    std::thread killer;
    if (kill)
        killer = std::thread([&] {
            std::mt19937_64 rng(seed);
            while (playing) {
                std::this_thread::sleep_for(std::chrono::milliseconds(300 + rng() % 1200));
                if (!playing) break;
                const int i = static_cast<int>(rng() % instances);
                procs.Kill(i);
                ++kills;
                std::this_thread::sleep_for(std::chrono::milliseconds(50 + rng() % 250));
                procs.Start(i);
            }
        });
    const auto start = std::chrono::steady_clock::now();
    loadtest::Tally tally = traffic.Run(seconds);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    playing = false;
    if (killer.joinable()) killer.join();
    std::cout << "  load after:  " << LoadAverage() << "\n";
    Report(tally, elapsed);

    loadtest::LedgerCheck check;
    for (int i = 0; i < instances; ++i)
        if (!procs.Start(i)) return 2;  // the one the killer left down
    if (!traffic.Settle()) check.faults.push_back("a grant stayed unanswered");
    check.Answers(traffic, procs);
    procs.Stop();
    check.Store(traffic, store);
    std::cout << fmt::format("  kills: {}\n", kills);
    std::cout << fmt::format("  ledgers: {} players, {} grants answered, {} paying {:.3f} yuan, {} replayed: {}\n",
                             players, check.grants, check.paying, static_cast<double>(check.paidMilli) / 1000,
                             check.replayed, check.faults.empty() ? "exact" : "WRONG");
    for (const auto& fault : check.faults) std::cout << "    " << fault << "\n";
    if (!check.faults.empty()) {
        std::cout << "  the instances' logs are in " << dataDir << "\n";
        return 1;
    }
    std::filesystem::remove_all(dataDir);
    return 0;
}
