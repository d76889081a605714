// The account service's player data, profile uploads, boards and custom data, and the figures its
// withdrawal rules read: login days, videos watched, level. Every figure is counted here, never taken
// from the client.
#include <algorithm>

#include "service/Args.h"
#include "service/Handlers.h"

namespace service {

namespace {
using json = nlohmann::json;

constexpr const char* kLoginDays = "loginDays";
constexpr const char* kLoginStreak = "loginStreak";
constexpr const char* kVideos = "videos";
// Both limits are compared with the string's size, so they count bytes, not characters.
constexpr std::size_t kMaxNickname = 64;
constexpr std::size_t kMaxAvatarUrl = 1024;
constexpr int kMaxRows = 100;

// The JSON held in the text argument `name`, or null (with the refusal set).
json TextJson(Args& args, const char* name) {
    // The argument is a text that itself contains JSON, so it is parsed a second time here; 4096
    // bounds that text in bytes.
    const std::string text = args.Text(name, 4096);
    if (!args.ok()) return nullptr;
    // With exceptions off, malformed JSON yields a discarded value, which is neither array nor
    // object, so the callers' type checks refuse it.
    return json::parse(text, nullptr, false);
}

Answer Bad(const std::string& what) {
    return Refuse(status::kBadRequest, "请求有误：" + what);
}

// Leaves the counter's day as it was. For the login days this matters: a count added by the test
// call does not mark today as counted, so a real login today still adds its own.
void AddToCounter(Request& r, const char* name, int count) {
    Counter c = r.tx.ReadCounter(r.player.id, name);
    c.count += count;
    c.atMs = r.nowMs;
    r.tx.WriteCounter(r.player.id, name, c);
}

// Adds "count" to the counter and answers its new count under `key`.
Answer AddForTest(Request& r, const char* method, const char* counter, const char* key) {
    Args args(method, r.args);
    const int count = args.Int("count", 0, 100'000);
    if (!args.ok()) return args.Refusal();
    AddToCounter(r, counter, count);
    return {status::kDone, "", {{key, r.tx.ReadCounter(r.player.id, counter).count}}};
}

// The stored streak is not cleared when a day is missed, so it is judged on reading. A streak of 4
// last counted on Tuesday reads as 4 on Tuesday and Wednesday, and as 0 from Thursday until the
// next login.
int ContinuousLoginDays(const Request& r) {
    const Counter streak = r.tx.ReadCounter(r.player.id, kLoginStreak);
    return streak.day == r.Today() || streak.day == r.calendar.DayBefore(r.nowMs) ? streak.count : 0;
}

// The amounts taken at the cash tiers: the game counts a tier as taken by its amount, so a score target's
// payout (which may match a tier's amount) stays out.
json WithdrawnCash(const Request& r) {
    const auto& tiers = r.economy.withdrawTiers;
    json cash = json::array();
    for (const Withdrawal& w : r.tx.Withdrawals(r.player.id, Withdrawal::Kind::Cash))
        if (std::any_of(tiers.begin(), tiers.end(), [&](const WithdrawTier& t) { return t.id == w.degree; }))
            cash.push_back(Fen(w.amount));
    return {{"cash", cash}};
}

// The value for one requested field name, always of the calling player. An unknown name gives
// null, which AccountPlayerData leaves out of its answer.
json PlayerValue(const Request& r, const std::string& key) {
    const PlayerId id = r.player.id;
    if (key == "nickname") return r.player.name;
    if (key == "avatarurl") return r.player.pic;
    if (key == "totalcash") return Fen(r.tx.Balance(id));
    if (key == "videonum") return VideosWatched(r);
    if (key == "loginday") return LoginDays(r);
    if (key == "continuousloginday") return ContinuousLoginDays(r);
    if (key == "totalpay") return Fen(r.tx.Withdrawn(id));
    if (key == "withdrawalrecord") return WithdrawnCash(r);
    if (key == "maxlevel") return Level(r);
    return nullptr;
}

// A board by the account service's name; each row's value as that board counts it.
struct Board {
    std::vector<BoardRow> rows;
    std::int64_t mine = 0;
};

// Gives the rows and the player's own value together, because the player may have a value without
// being among the top rows. An unknown name gives no board.
std::optional<Board> FindBoard(const Request& r, const std::string& name) {
    const int size = r.economy.boards.size;
    const PlayerId id = r.player.id;
    if (name == "weekScore")
        return Board{r.tx.WeekBoard(r.ThisWeek(), size), r.tx.WeekBest(id, r.ThisWeek())};
    if (name == "lastWeekScore") {
        // The same week key serves the rows and the player's own best, so both speak of one week.
        const std::string week = r.calendar.PreviousWeek(r.nowMs);
        return Board{r.tx.WeekBoard(week, size), r.tx.WeekBest(id, week)};
    }
    if (name == "bestScore") return Board{r.tx.BestBoard(size), r.tx.BestScore(id)};
    if (name == "totalpay") {
        Board b{r.tx.WithdrawBoard(size), Fen(r.tx.Withdrawn(id))};
        // The player's own total went through Fen above; the rows need the same conversion to be
        // comparable with it.
        for (BoardRow& row : b.rows) row.value = Fen(row.value);
        return b;
    }
    return std::nullopt;
}

json RankRow(PlayerId id, const std::string& name, const std::string& pic, int index, std::int64_t value) {
    return {{"playerid", id}, {"nickname", name}, {"avatarurl", pic}, {"rankIndex", index}, {"value", value}};
}
}  // namespace

// Counts at most one login per calendar day, however often it is called. With a streak of 3 last
// counted on Monday, a login on Tuesday makes it 4, while one on Wednesday starts again at 1; the
// total of days grows by one in either case.
void CountLoginDay(StoreTx& tx, PlayerId id, const Calendar& calendar, std::int64_t nowMs) {
    Counter days = tx.ReadCounter(id, kLoginDays);
    const std::string today = calendar.Day(nowMs);
    // Must come before the streak is touched: a second login today would find the streak's day
    // equal to today, not yesterday, and reset it to 1.
    if (days.day == today) return;
    Counter streak = tx.ReadCounter(id, kLoginStreak);
    streak.count = streak.day == calendar.DayBefore(nowMs) ? streak.count + 1 : 1;
    tx.WriteCounter(id, kLoginStreak, Counter{today, streak.count, nowMs});
    tx.WriteCounter(id, kLoginDays, Counter{today, days.count + 1, nowMs});
}

int LoginDays(const Request& r) {
    return r.tx.ReadCounter(r.player.id, kLoginDays).count;
}

int VideosWatched(const Request& r) {
    return r.tx.ReadCounter(r.player.id, kVideos).count;
}

// The level is not stored; it is the number of targets the player has reached.
int Level(const Request& r) {
    return static_cast<int>(r.tx.ReachedTargets(r.player.id).size());
}

// The ticket is bound to this exact decimal text of the id, so the login must send the same text
// back as "uid". An empty ticket means that none could be signed.
Answer GetAccountTicket(Request& r) {
    const std::string uid = std::to_string(r.player.id);
    const std::string ticket = r.tickets.Issue(uid, r.nowMs);
    if (ticket.empty()) return Refuse(status::kUnavailable, "服务暂不可用，请稍后再试");
    return {status::kDone, "", {{"uid", uid}, {"ticket", ticket}}};
}

// Each call counts as exactly one video; the request's arguments are not read, so a client cannot
// name a number.
Answer ReportVideo(Request& r) {
    AddToCounter(r, kVideos, 1);
    return {status::kDone, "", {{"videonum", VideosWatched(r)}}};
}

Answer AccountPlayerData(Request& r) {
    Args args("getPlayerData", r.args);
    const json keys = TextJson(args, "info");
    if (!args.ok()) return args.Refusal();
    if (!keys.is_array()) return Bad("info 应为字段名的列表");
    json data = json::object();
    // Entries that are not texts and unknown names are skipped without a refusal: ["videonum",
    // "abc"] answers "videonum" alone. A repeated name just sets the same member again.
    for (const json& key : keys)
        if (key.is_string())
            if (json value = PlayerValue(r, key.get<std::string>()); !value.is_null())
                data[key.get<std::string>()] = std::move(value);
    return {status::kDone, "", {{"data", data}}};
}

// The service has no messaging-app accounts to merge: the binding keeps the player as they are.
Answer AccountBindWechat(Request& r) {
    Args args("bindWxOpenid", r.args);
    args.Text("openid", 128);
    if (!args.ok()) return args.Refusal();
    return {};
}

// The service is the authority for ranks: a rank upload is answered and not kept.
Answer AccountUpdatePlayerData(Request& r) {
    // Tested before the arguments are read, since "info" is required below and a rank upload
    // without it would be refused.
    if (r.args.contains("rankInfo")) return {};
    Args args("updatePlayerData", r.args);
    const json info = TextJson(args, "info");
    if (!args.ok()) return args.Refusal();
    if (!info.is_object()) return Bad("info 应为对象");
    // Starts from the stored profile, so a member that is absent keeps its value. The write comes
    // after the loop: a good nickname next to an overlong avatar URL changes neither.
    std::string name = r.player.name, pic = r.player.pic;
    for (const auto& [key, value] : info.items()) {
        const bool isName = key == "nickname";
        if (!isName && key != "avatarurl") continue;
        // The type test has to come first, because get_ref throws on a value that is not a string.
        if (!value.is_string() ||
            value.get_ref<const std::string&>().size() > (isName ? kMaxNickname : kMaxAvatarUrl))
            return Bad(key + " 过长或不是文本");
        (isName ? name : pic) = value.get<std::string>();
    }
    r.tx.SetProfile(r.player.id, name, pic);
    return {};
}

Answer AccountRankGet(Request& r) {
    Args args("rankGet", r.args);
    const std::string name = args.Text("rankName", 64);
    if (!args.ok()) return args.Refusal();
    // Without a range the answer has no rows, only the player's own. As soon as one of the two
    // members is present, both are required.
    int begin = 1, length = 0;
    if (r.args.contains("beginIndex") || r.args.contains("length")) {
        begin = args.Int("beginIndex", 1, kMaxRows * 10);
        length = args.Int("length", 0, kMaxRows);
        if (!args.ok()) return args.Refusal();
    }
    const auto board = FindBoard(r, name);
    if (!board) return Bad("没有这个排行榜");
    json rows = json::array();
    // Rank 0 stands for a player outside the board; the loop replaces this row when it meets the
    // player.
    json mine = RankRow(r.player.id, r.player.name, r.player.pic, 0, board->mine);
    // Walks the whole board, not just the wanted range, so that the player's rank is found outside
    // it too. Ranks start at 1: begin 11 with length 10 gives ranks 11 to 20.
    for (std::size_t i = 0; i < board->rows.size(); ++i) {
        const BoardRow& row = board->rows[i];
        const int index = static_cast<int>(i) + 1;
        json item = RankRow(row.id, row.name, row.pic, index, row.value);
        // Copied before the next line moves the item away.
        if (row.id == r.player.id) mine = item;
        if (index >= begin && index < begin + length) rows.push_back(std::move(item));
    }
    return {status::kDone, "", {{"rankName", name}, {"data", rows}, {"mine", mine}}};
}

// Custom data: no delay before the native ad's press, no real-name check, no ad configuration of its own.
Answer AccountLate(Request&) {
    return {status::kDone, "", {{"late", 0}, {"realname", 0}}};
}

Answer AccountAdId(Request&) {
    return {status::kDone, "", {{"adid", json::object()}}};
}

Answer TestAddVideos(Request& r) {
    return AddForTest(r, "testAddVideos", kVideos, "videonum");
}

// Raises the total of days alone; the streak is a separate counter and stays as it is.
Answer TestAddLoginDays(Request& r) {
    return AddForTest(r, "testAddLoginDays", kLoginDays, "loginday");
}

// The lower bound of 0 means that this call can add money but not take it away.
Answer TestCredit(Request& r) {
    Args args("testCredit", r.args);
    const int milli = args.Int("milli", 0, 100'000'000);
    if (!args.ok()) return args.Refusal();
    return {status::kDone, "", {{"money", Yuan(r.Credit(milli, "test"))}}};
}

}  // namespace service
