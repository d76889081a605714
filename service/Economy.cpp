/*
 * Turns the text of service.json into an Economy by starting from the built-in defaults and
 * overwriting what reads well. ReadEconomy fetches the text and hands it to ParseEconomy, which
 * passes each section through Section to the reader for its struct; the score targets come last,
 * straight from the root. Problems gather in a JsonReader and are logged once its part is read.
 * The `at` argument handed down the readers only builds the names in those messages, such as
 * "boards.rewards[2].minRank".
 */
#include "service/Economy.h"

#include <fstream>
#include <set>
#include <sstream>

#include "base/JsonReader.h"

namespace service {

namespace {
using json = nlohmann::json;
using Log = std::function<void(const std::string&)>;

constexpr std::int64_t kMaxMilli = 1'000'000'000;  // a million yuan: far above any packet
constexpr int kMaxCount = 1'000'000;
constexpr int kMaxSeconds = 7 * 24 * 3600;

// An absent key leaves `out` as it was, which is how a default survives a file that does not
// mention it.
void Milli(base::JsonReader& r, const json& obj, const char* key, std::int64_t& out, const std::string& at) {
    if (auto it = obj.find(key); it != obj.end()) r.Integer<std::int64_t>(*it, out, at + key, 0, kMaxMilli);
}

void Range(base::JsonReader& r, const json& obj, MoneyRange& out, const std::string& at) {
    // Both ends are read into a copy so that a pair in the wrong order changes neither. An end the
    // file leaves out keeps its default and is compared too: with defaults 100 to 500, a lone
    // minMilli of 600 is refused and the range stays 100 to 500.
    MoneyRange read = out;
    Milli(r, obj, "minMilli", read.minMilli, at);
    Milli(r, obj, "maxMilli", read.maxMilli, at);
    if (read.minMilli > read.maxMilli) return r.Fail(at + "minMilli", "is above maxMilli");
    out = read;
}

void ReadPacket(base::JsonReader& r, const json& obj, Packet& out, const std::string& at) {
    Range(r, obj, out.amount, at);
    r.Int(obj, "dailyLimit", out.dailyLimit, at, 0, kMaxCount);
    r.Int(obj, "cooldownSeconds", out.cooldownSeconds, at, 0, kMaxSeconds);
}

// A list is taken whole or not at all: one wrong entry keeps the default list.
template <class T, class Read>
void List(base::JsonReader& r, const json& obj, const char* key, std::vector<T>& out, const std::string& at,
          Read read) {
    const json* list = r.Array(obj, key, at);
    if (!list) return;
    // The reader's errors may already hold some from earlier fields of the section, so only growth
    // from here on counts against this list.
    const std::size_t errorsBefore = r.errors().size();
    std::vector<T> items;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string path = at + key + "[" + std::to_string(i) + "].";
        if (!(*list)[i].is_object()) {
            r.Fail(path, "expected an object");
            // Going on after a bad entry reports every wrong entry in one run, although the list
            // is already lost.
            continue;
        }
        // Each entry starts from a default-constructed T, not from the default list's entry at
        // that index, so a key Milli does not find stays 0 here.
        read((*list)[i], items.emplace_back(), path);
    }
    // An empty array adds no error and therefore replaces the default with an empty list.
    if (r.errors().size() == errorsBefore) out = std::move(items);
}

// A reached target is kept under its sort, so each sort names one target.
void ReadTargets(base::JsonReader& r, const json& root, std::vector<ScoreTarget>& out) {
    // Lives outside the lambda so that it spans all entries of the list.
    std::set<int> sorts;
    List(r, root, "scoreTargets", out, "", [&](const json& o, ScoreTarget& t, const std::string& at) {
        r.Int(o, "sort", t.sort, at, 0, kMaxCount);
        // A sort still at its initial 0 counts like any other, so two such targets clash. The
        // clash is an error of the list, which makes List drop all the new targets.
        if (!sorts.insert(t.sort).second) r.Fail(at + "sort", "repeats an earlier target's");
        r.Int(o, "score", t.score, at, 1, INT32_MAX);
        Milli(r, o, "maxMilli", t.maxMilli, at);
        r.Field(o, "withdrawId", t.withdrawId, at);
    });
}

void ReadGame(base::JsonReader& r, const json& o, GameParams& g, const std::string& at) {
    r.Int(o, "refreshItems", g.refreshItems, at, 0, 1000);
    r.Int(o, "itemVideoLimit", g.itemVideoLimit, at, 0, 1000);
    r.Int(o, "itemsPerVideo", g.itemsPerVideo, at, 0, 1000);
    r.Int(o, "declinedDoublesForAd", g.declinedDoublesForAd, at, 0, 1000);
    r.Int(o, "declinedStartsForAd", g.declinedStartsForAd, at, 0, 1000);
    r.Int(o, "revivalsPerGame", g.revivalsPerGame, at, 0, 1000);
    r.Int(o, "settingsCloseInterstitial", g.settingsCloseInterstitial, at, 0, 3);
    r.Int(o, "showOnlineRed", g.showOnlineRed, at, 0, 1);
}

void ReadBoards(base::JsonReader& r, const json& o, Boards& b, const std::string& at) {
    r.Int(o, "size", b.size, at, 1, 1000);
    r.Field(o, "rule", b.rule, at);
    // The pairs hold pointers into b, so copying them in the loop still writes the real flags.
    for (auto [key, flag] : {std::pair{"showWeek", &b.showWeek},
                             {"showBest", &b.showBest},
                             {"showWithdraw", &b.showWithdraw},
                             {"showRule", &b.showRule},
                             {"showReward", &b.showReward},
                             {"showBands", &b.showBands},
                             {"showLastWeek", &b.showLastWeek}})
        r.Int(o, key, *flag, at, 0, 1);
    List(r, o, "rewards", b.rewards, at, [&](const json& e, RewardBand& band, const std::string& path) {
        r.Int(e, "minRank", band.minRank, path, 1, 1000);
        r.Int(e, "maxRank", band.maxRank, path, 1, 1000);
        Milli(r, e, "milli", band.milli, path);
        // Tested after both ranks are read. A band from 10 to 4 fails here and, through List,
        // keeps the whole default reward list.
        if (band.minRank > band.maxRank) r.Fail(path + "minRank", "is above maxRank");
    });
}

void ReadNewPlayer(base::JsonReader& r, const json& o, NewPlayerPacket& n, const std::string& at) {
    Range(r, o, n.amount, at);
    r.Int(o, "autoGet", n.autoGet, at, 0, 1);
    r.Int(o, "autoGetSeconds", n.autoGetSeconds, at, 0, 600);
    r.Int(o, "popDouble", n.popDouble, at, 0, 1);
    r.Int(o, "doubleAutoGetSeconds", n.doubleAutoGetSeconds, at, 0, 600);
    r.Int(o, "adForDouble", n.adForDouble, at, 0, 1);
}

void ReadClearPacket(base::JsonReader& r, const json& o, ClearPacket& c, const std::string& at) {
    // ClearPacket derives from Packet, so the shared fields are filled through the base and only
    // its own two are read here.
    ReadPacket(r, o, c, at);
    r.Int(o, "show", c.show, at, 0, 1);
    // The lower bound is 1 because a packet every 0 clears would have no meaning.
    r.Int(o, "clearsPerPacket", c.clearsPerPacket, at, 1, 1000);
}

void ReadPlausibility(base::JsonReader& r, const json& o, Plausibility& p, const std::string& at) {
    r.Int(o, "maxScore", p.maxScore, at, 1, INT32_MAX);
    r.Int(o, "maxPointsPerStep", p.maxPointsPerStep, at, 1, 1'000'000);
    r.Int(o, "maxPointsPerSecond", p.maxPointsPerSecond, at, 1, 1'000'000);
}

void ReadCampaign(base::JsonReader& r, const json& o, Campaign& c, const std::string& at) {
    r.Int(o, "enabled", c.enabled, at, 0, 1);
    r.Int(o, "maxAccountDays", c.maxAccountDays, at, 0, 3650);
    Milli(r, o, "rewardMilli", c.rewardMilli, at);
}

void ReadSignIn(base::JsonReader& r, const json& o, SignInSeries& s, const std::string& at) {
    r.Int(o, "days", s.days, at, 1, 3650);
}

template <class T>
using Reader = void (*)(base::JsonReader&, const json&, T&, const std::string&);

// Each section has its own reader, so a wrong value in one never stops another from being read.
template <class T>
void Section(const json& root, const char* key, T& out, Reader<T> read, const Log& log) {
    base::JsonReader r("service.json");
    // `out` already holds the defaults and is written field by field, so good values of a section
    // stay even when another value in it is wrong. The key and dot become the prefix of its
    // messages, as in "startRed.dailyLimit".
    if (const json* obj = r.Object(root, key, "")) read(r, *obj, out, std::string(key) + ".");
    for (const std::string& e : r.errors()) log(e + "; the default is kept");
}
}  // namespace

Economy ParseEconomy(const std::string& text, const Log& log) {
    Economy e;
    base::JsonReader top("service.json");
    const json* root = top.Root(std::string_view(text));
    // Without a usable root no section is tried, and the untouched e is the complete built-in
    // economy.
    if (!root) {
        log(top.error() + "; the built-in economy is used");
        return e;
    }
    Section<Packet>(*root, "startRed", e.startRed, ReadPacket, log);
    Section<Packet>(*root, "onlineRed", e.onlineRed, ReadPacket, log);
    Section<ClearPacket>(*root, "crushRed", e.crushRed, ReadClearPacket, log);
    Section<NewPlayerPacket>(*root, "newPlayer", e.newPlayer, ReadNewPlayer, log);
    Section<GameParams>(*root, "game", e.game, ReadGame, log);
    Section<Plausibility>(*root, "plausibility", e.plausibility, ReadPlausibility, log);
    Section<Boards>(*root, "boards", e.boards, ReadBoards, log);
    Section<Campaign>(*root, "campaign", e.campaign, ReadCampaign, log);
    Section<SignInSeries>(*root, "signIn", e.signIn, ReadSignIn, log);
    // The targets are an array at the top level, so they bypass Section, which expects an object,
    // and need a reader and a log loop of their own.
    base::JsonReader targets("service.json");
    ReadTargets(targets, *root, e.targets);
    for (const std::string& line : targets.errors()) log(line + "; the default is kept");
    return e;
}

Economy ReadEconomy(const std::string& path, const Log& log) {
    std::ifstream in(path, std::ios::binary);
    // An empty path and a file that does not open end the same way: one log line and a
    // default-constructed Economy.
    if (path.empty() || !in) {
        log("service economy: cannot read \"" + path + "\"; the built-in economy is used");
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseEconomy(text.str(), log);
}

}  // namespace service
