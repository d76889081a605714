// blockpuzzle-loadtest: blockpuzzle-service instances on one store under many players at once over loopback,
// optionally killed with SIGKILL and restarted at random moments; then every ledger checked exactly.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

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

// Reads the first three fields of /proc/loadavg. If the file cannot be opened the three stay
// empty, so the line still prints, without numbers.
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

// Prints each kind of request and all of them; the throughput and p99 of all.
std::pair<double, double> Report(loadtest::Tally& tally, double seconds) {
    std::vector<double> all;
    long failures = 0;
    for (int i = 0; i < loadtest::kOps; ++i) {
        // A reference, so Percentile below reorders the tally itself; the samples are copied into
        // `all` first, and neither the counts nor later percentiles depend on their order.
        auto& ms = tally.ms[i];
        all.insert(all.end(), ms.begin(), ms.end());
        failures += tally.failures[i];
        std::cout << fmt::format("  {:<8} {:>8} answered {:>8.1f}/s  p50 {:6.2f} ms  p99 {:6.2f} ms  {} unanswered\n",
                                 loadtest::OpName(static_cast<loadtest::Op>(i)), ms.size(),
                                 static_cast<double>(ms.size()) / seconds, Percentile(ms, 0.5), Percentile(ms, 0.99),
                                 tally.failures[i]);
    }
    // The rate counts answered requests only; the failures are summed apart and never enter the
    // rate or the percentiles.
    const double perSecond = static_cast<double>(all.size()) / seconds, p99 = Percentile(all, 0.99);
    std::cout << fmt::format("  all      {:>8} answered {:>8.1f}/s  p50 {:6.2f} ms  p99 {:6.2f} ms  {} unanswered\n",
                             all.size(), perSecond, Percentile(all, 0.5), p99, failures);
    return {perSecond, p99};
}

struct Setup {
    loadtest::InstanceSpec spec;
    std::string store;  // the SQLite file or the URL, for the ledger check
    // Clients are per instance: PlayRound multiplies them by the instance count, so 8 clients on 4
    // instances make 32. Players are the total for a run, whatever the number of instances.
    int players = 200, clients = 8;
    double seconds = 10;
    bool kill = false;
};

// The rate and p99 cover all kinds of request together, and `exact` holds only when the ledger
// check found no fault.
struct Outcome {
    double perSecond = 0, p99 = 0;
    bool exact = false;
};

// One run: the instances started, the players logged in and playing, then every ledger checked. Nothing
// when an instance or a login failed.
std::optional<Outcome> PlayRound(const Setup& s, int instances, std::uint64_t seed) {
    std::cout << fmt::format("loadtest: {} instance(s) on {}, {} players, {} clients, {} s{}, seed {}\n", instances,
                             s.spec.database.empty() ? "SQLite" : "PostgreSQL", s.players, s.clients * instances,
                             s.seconds, s.kill ? ", kill -9" : "", seed);
    std::cout << "  load before: " << LoadAverage() << "\n";
    // Declared before the traffic and the killer thread, which both hold references to it, so it
    // outlives them.
    loadtest::Instances procs(s.spec, instances);
    for (int i = 0; i < instances; ++i)
        if (!procs.Start(i)) return std::nullopt;
    loadtest::Traffic traffic(procs, s.players, s.clients * instances, seed);
    if (!traffic.LogIn()) {
        std::cerr << "loadtest: a player could not log in\n";
        return std::nullopt;
    }

    // Tells the killer thread to finish. It is atomic because this thread clears it while the
    // killer reads it.
    std::atomic<bool> playing{true};
    int kills = 0;
    std::thread killer;
    if (s.kill)
        killer = std::thread([&] {
            // Seeded like the traffic, so a seed repeats the sequence of pauses and victims,
            // though not the exact moment at which a kill meets a request.
            std::mt19937_64 rng(seed);
            while (playing) {
                // Between 300 and 1499 ms of play before each kill.
                std::this_thread::sleep_for(std::chrono::milliseconds(300 + rng() % 1200));
                // The load may have ended during the sleep; without this second look one more
                // instance would be killed after the run.
                if (!playing) break;
                const int i = static_cast<int>(rng() % instances);
                procs.Kill(i);
                ++kills;
                // The instance stays down for 50 to 299 ms, while the clients go on playing
                // against whatever is left.
                std::this_thread::sleep_for(std::chrono::milliseconds(50 + rng() % 250));
                // The result is not looked at here: the loop after the run starts every instance
                // again and gives up on the round if one fails.
                procs.Start(i);
            }
        });
    const auto start = std::chrono::steady_clock::now();
    loadtest::Tally tally = traffic.Run(s.seconds);
    // The time measured around Run, not the time asked for, is what the rates are divided by.
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    playing = false;
    // Joining comes before anything else touches the instances, so no kill or restart can overlap
    // the checks, and it makes the plain `kills` counter readable here. Without --kill the thread
    // was never started and is not joinable.
    if (killer.joinable()) killer.join();
    std::cout << "  load after:  " << LoadAverage() << "\n";
    Outcome outcome;
    std::tie(outcome.perSecond, outcome.p99) = Report(tally, elapsed);

    loadtest::LedgerCheck check;
    for (int i = 0; i < instances; ++i)
        if (!procs.Start(i)) return std::nullopt;  // the one the killer left down
    // Grants still without an answer are settled before the ledgers are compared; one that stays
    // open counts as a fault, since its ledger entry could not be matched to an answer.
    if (!traffic.Settle()) check.faults.push_back("a grant stayed unanswered");
    // This check is handed the instances, so it must come before they are stopped; the store
    // itself is read after the stop, when they no longer write to it.
    check.Answers(traffic, procs);
    procs.Stop();
    check.Store(traffic, s.store);
    std::cout << fmt::format("  kills: {}\n", kills);
    std::cout << fmt::format("  ledgers: {} players, {} grants answered, {} paying {:.3f} yuan, {} replayed: {}\n",
                             s.players, check.grants, check.paying, static_cast<double>(check.paidMilli) / 1000,
                             check.replayed, check.faults.empty() ? "exact" : "WRONG");
    for (const auto& fault : check.faults) std::cout << "    " << fault << "\n";
    outcome.exact = check.faults.empty();
    return outcome;
}

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the mean of the
// middle two: {100, 140} gives 120.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

// Exits with 0 when every ledger is exact, 1 when a ledger is wrong, and 2 when the run could not
// be set up or a round could not be completed. Errors in the arguments leave through CLI11 with
// its own codes.
int main(int argc, char** argv) {
    CLI::App app{"Several service instances on one store under load, then every ledger checked.", "blockpuzzle-loadtest"};
    Setup setup;
    std::string dataDir;
    // A `compare` of 0 means no comparison. The range check applies only to a value given on the
    // command line, so the default passes.
    int instances = 1, compare = 0, rounds = 2;
    // Random unless --seed replaces it; PlayRound prints the value, so a run can be repeated with
    // it.
    std::uint64_t seed = std::random_device{}();
    app.add_option("--service", setup.spec.program, "the blockpuzzle-service program")
        ->required()
        ->check(CLI::ExistingFile);
    app.add_option("--data", dataDir, "where the run makes its scratch folder")->required();
    app.add_option("--db", setup.spec.database, "a postgresql:// URL; without it the instances share a SQLite file");
    app.add_option("--instances", instances, "service processes")->capture_default_str()->check(CLI::Range(1, 16));
    app.add_option("--compare", compare, "alternates runs of 1 and of this many instances and prints the ratio")
        ->check(CLI::Range(2, 16));
    app.add_option("--rounds", rounds, "pairs of runs for --compare")->capture_default_str()->check(CLI::Range(1, 20));
    app.add_option("--seconds", setup.seconds, "how long the players play")
        ->capture_default_str()
        ->check(CLI::Range(0.5, 600.0));
    app.add_option("--players", setup.players, "players")->capture_default_str()->check(CLI::Range(1, 100000));
    app.add_option("--clients", setup.clients, "client threads per instance, each waiting for its answer")
        ->capture_default_str()
        ->check(CLI::Range(1, 256));
    app.add_option("--instance-cores", setup.spec.coresEach,
                   "gives each instance cores of its own, as a machine of its own would: instance i runs on "
                   "cores i·K … (i+1)·K − 1 (tools/loadtest puts the database and the players on the others)")
        ->check(CLI::Range(1, 64));
    app.add_flag("--kill", setup.kill, "kill -9 a random instance at random moments and restart it");
    app.add_option("--seed", seed, "of the players' choices and the kills");
    CLI11_PARSE(app, argc, argv);
    // With --compare the plan ignores --instances, but the core check still takes the larger of
    // the two.
    const int most = std::max(instances, compare);
    // At least one core must be left over: 4 instances of 2 cores each need 8, so a machine with 8
    // is refused and one with 9 is accepted.
    if (setup.spec.coresEach * most >= static_cast<int>(std::thread::hardware_concurrency())) {
        std::cerr << "loadtest: " << most << " instances of " << setup.spec.coresEach
                  << " cores leave none for the database and the players on this machine\n";
        return 2;
    }

    // A folder of this run's own, removed when its ledgers check out and kept (with the instances' logs)
    // when not.
    std::filesystem::create_directories(dataDir);
    // mkdtemp replaces the six X's in place, so after the call this string holds the name of the
    // folder really made.
    std::string run = (std::filesystem::path(dataDir) / "run-XXXXXX").string();
    if (!::mkdtemp(run.data())) {
        std::cerr << "loadtest: cannot make a folder in " << dataDir << "\n";
        return 2;
    }
    setup.spec.dataDir = run;
    setup.spec.economy = (std::filesystem::path(run) / "service.json").string();
    // The stream is a temporary, closed at the end of the statement, so the whole file is written
    // before the first instance starts.
    std::ofstream(setup.spec.economy) << kEconomy;
    // The ledger check opens this store directly, so without --db it must be the very file the
    // instances write in the run's folder.
    setup.store = setup.spec.database.empty() ? (std::filesystem::path(run) / "service.db").string()
                                              : setup.spec.database;

    // Each run has players of its own (their devices carry its seed), so a ledger check sees only its run.
    std::vector<int> plan = {instances};
    if (compare) {
        plan.clear();
        // Runs alternate instead of coming in blocks: 2 rounds against 4 instances give 1, 4, 1,
        // 4, so a slow drift in the machine's load falls on both sides of the ratio.
        for (int r = 0; r < rounds; ++r) plan.insert(plan.end(), {1, compare});
    }
    std::vector<double> one, many;
    double worstP99 = 0;
    bool exact = true;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        // Adding the index gives each run its own seed, and thereby its own players in the shared
        // store.
        const auto outcome = PlayRound(setup, plan[i], seed + i);
        // Leaves the run's folder in place, as a wrong ledger does.
        if (!outcome) return 2;
        // A wrong ledger does not end the plan: the remaining runs still take place, and the exit
        // code tells of it at the end.
        exact = exact && outcome->exact;
        (plan[i] == 1 ? one : many).push_back(outcome->perSecond);
        if (plan[i] != 1) worstP99 = std::max(worstP99, outcome->p99);
    }
    if (compare)
        std::cout << fmt::format("compare: {} instances {:.1f}/s against 1 instance {:.1f}/s (medians of {} runs): "
                                 "ratio {:.2f}, worst p99 of {} instances {:.2f} ms\n",
                                 compare, Median(many), Median(one), rounds, Median(many) / Median(one), compare,
                                 worstP99);
    if (!exact) {
        std::cout << "  the instances' logs are in " << run << "\n";
        return 1;
    }
    std::filesystem::remove_all(run);
    return 0;
}
