#pragma once
// The service's economy, read from service.json. Every amount is integer thousandths of a yuan ("…Milli").
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace service {

struct MoneyRange {
    std::int64_t minMilli = 0;
    std::int64_t maxMilli = 0;
    friend bool operator==(const MoneyRange&, const MoneyRange&) = default;
};

struct Packet {
    MoneyRange amount;
    int dailyLimit = 0;
    int cooldownSeconds = 0;  // from one taken to the next (the clear packet: to its next offer)
    friend bool operator==(const Packet&, const Packet&) = default;
};

// The packet offered every few line-clearing moves.
struct ClearPacket : Packet {
    int show = 1;
    int clearsPerPacket = 3;
    friend bool operator==(const ClearPacket&, const ClearPacket&) = default;
};

struct ScoreTarget {
    int sort = 0;
    int score = 0;
    std::int64_t maxMilli = 0;
    std::string withdrawId;
    friend bool operator==(const ScoreTarget&, const ScoreTarget&) = default;
};

struct RewardBand {
    int minRank = 0;
    int maxRank = 0;
    std::int64_t milli = 0;
    friend bool operator==(const RewardBand&, const RewardBand&) = default;
};

// What the game is told at the start of a game, passed through as given.
struct GameParams {
    int refreshItems = 2;               // game_param_mrcsdjsl
    int itemVideoLimit = 3;             // game_param_mrkksphqdjcs
    int itemsPerVideo = 1;              // game_param_mkycspkhddsgdjjl
    int declinedDoublesForAd = 3;       // game_param_ncwdjfbtcycgg
    int declinedStartsForAd = 2;        // game_param_lxncwlqkjhbtycgg
    int revivalsPerGame = 1;            // game_param_mjkfhcs
    int settingsCloseInterstitial = 2;  // game_param_gbszymsftccp
    int showOnlineRed = 1;              // game_param_sfzszxhb
    friend bool operator==(const GameParams&, const GameParams&) = default;
};

struct NewPlayerPacket {
    MoneyRange amount{300, 300};
    int autoGet = 1;
    int autoGetSeconds = 3;
    int popDouble = 1;
    int doubleAutoGetSeconds = 5;
    int adForDouble = 1;
    friend bool operator==(const NewPlayerPacket&, const NewPlayerPacket&) = default;
};

// An uploaded score must be reachable in its moves and its time.
struct Plausibility {
    int maxScore = 10'000'000;
    int maxPointsPerStep = 1000;
    int maxPointsPerSecond = 400;
    friend bool operator==(const Plausibility&, const Plausibility&) = default;
};

struct Boards {
    int size = 100;
    std::vector<RewardBand> rewards{{1, 1, 50'000}, {2, 3, 20'000}, {4, 10, 5'000}, {11, 100, 1'000}};
    std::string rule = "每周一00:00至周日24:00按本周最高分排名，前100名瓜分现金奖励。";
    int showWeek = 1, showBest = 1, showWithdraw = 1, showRule = 1, showReward = 1, showBands = 1,
        showLastWeek = 1;
    friend bool operator==(const Boards&, const Boards&) = default;
};

// Players bound to the payment account within their first days are the campaign's targets, rewarded once.
struct Campaign {
    int enabled = 1;
    int maxAccountDays = 7;
    std::int64_t rewardMilli = 300;
    friend bool operator==(const Campaign&, const Campaign&) = default;
};

// A sign-in a day; the series is complete after this many days signed.
struct SignInSeries {
    int days = 7;
    friend bool operator==(const SignInSeries&, const SignInSeries&) = default;
};

struct Economy {
    Packet startRed{{100, 500}, 3, 0};
    Packet onlineRed{{50, 300}, 10, 300};
    ClearPacket crushRed{{{10, 100}, 50, 0}};
    NewPlayerPacket newPlayer;
    std::vector<ScoreTarget> targets{
        {1, 1000, 300, "score_1000"}, {2, 3000, 1000, "score_3000"}, {3, 8000, 3000, "score_8000"}};
    GameParams game;
    Plausibility plausibility;
    Boards boards;
    Campaign campaign;
    SignInSeries signIn;
    friend bool operator==(const Economy&, const Economy&) = default;
};

// The economy of `path`; a missing or unreadable file gives the defaults, a wrong value its field's default,
// each with one line to `log`.
Economy ReadEconomy(const std::string& path, const std::function<void(const std::string&)>& log);
Economy ParseEconomy(const std::string& text, const std::function<void(const std::string&)>& log);

}  // namespace service
