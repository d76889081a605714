/*
 * Pushes arbitrary text through the program's readers. Each entry point takes one whole input,
 * offers it to several readers whatever its shape, and mostly drops the results: what counts is
 * that nothing crashes or throws past the reader. Handlers that act on a game run between
 * StartFreshGame and EndFreshGame, while the service entry points build their own GameService on
 * an in-memory store. The replay entry point also compares results, writing an accepted recording
 * out, reading it again and aborting on a difference.
 */
#include "tests/fuzz/FuzzInputs.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>

#include "app/Automation.h"
#include "app/ReplayFile.h"
#include "app/ScriptFields.h"
#include "engine/core/GameObject.h"
#include "framework/audio/AudioClipSetting.h"
#include "framework/audio/AudioDB.h"
#include "framework/settings/ConstantSetting.h"
#include "framework/time/TimeManager.h"
#include "game/GameSaveData.h"
#include "game/SettingsAssets.h"
#include "game/UserGameData.h"
#include "host/HostData.h"
#include "host/ServiceTransport.h"
#include "leaderboards/RankDataResponse.h"
#include "net/account_service/VelDataHelper.h"
#include "net/account_service/VelResponses.h"
#include "net/account_service/VelServerManager.h"
#include "net/account_service/VelServerSetting.h"
#include "net/account_service/VelUserData.h"
#include "net/game_service/CpUserData.h"
#include "net/game_service/GameInfoResponse.h"
#include "net/game_service/PlayerResponses.h"
#include "net/game_service/RedResponses.h"
#include "platform/PlatformManager.h"
#include "rewards/RedEnvelopeConfigService.h"
#include "service/Economy.h"
#include "service/GameService.h"
#include "service/server/HttpServer.h"
#include "tests/fuzz/ScriptWorld.h"

namespace fuzz {

using json = nlohmann::json;

namespace {
// Runs one script read and swallows script::Error, the expected answer to a bad field. Any other
// exception passes through and so still shows up as a failure.
template <class Read>
void Refused(Read read) {
    try {
        read();
    } catch (const script::Error&) {
    }
}

// The settings registry's path, as the game loads a shipped file.
template <class... T>
void AsSettings(std::string_view text) {
    // One owned string serves the whole fold, which parses the same text once for each T, left to
    // right.
    const std::string copy(text);
    (TamoFramework::ResManager::ParseSettings<T>(copy, "fuzz"), ...);
}

// Gives the same text to a new, default-made Response of each listed type. Both the result and the
// reason in why are ignored, since a refusal is a fine outcome for arbitrary text.
template <class... Response>
void AsAnswers(const std::string& text) {
    std::string why;
    (Response{}.ReadAnswer(text, why), ...);
}

// Reads j into a default T with a reader of its own. The filled object is thrown away; only
// getting through the read matters.
template <class T>
void Record(const json& j) {
    base::JsonReader rd("fuzz");
    T out;
    rd.Value(j, out, "");
}
}  // namespace

namespace {
// Asks for every known field without looking at which command the line holds, so a single line
// exercises the integer, number, text and list readers even when its command would use none of
// them.
void ReadCommandFields(const std::string& line) {
    // With exceptions off, malformed JSON comes back as a discarded value. That is not an object
    // either, so the one check below covers it along with arrays and bare numbers.
    const json cmd = json::parse(line, nullptr, false);
    if (!cmd.is_object()) return;
    // Refused wraps each key separately; around the whole loop, the first missing or out-of-range
    // field would keep the later keys from being read.
    for (const char* key : {"n", "slot", "row", "col", "id", "color", "index"})
        Refused([&] { script::Int(cmd, key, 0, kMaxFramesPerCommand); });
    for (const char* key : {"s", "x", "y"}) Refused([&] { script::Num(cmd, key, 0, kMaxWaitSeconds); });
    for (const char* key : {"do", "file", "name", "key"}) Refused([&] { script::Text(cmd, key); });
    for (const char* key : {"board", "slots"}) Refused([&] { script::List(cmd, key, 0, 64); });
    // Patched takes the found value itself, so it runs only if the key is present, unlike the
    // readers above, which look the key up themselves.
    if (auto it = cmd.find("save"); it != cmd.end()) Refused([&] { script::Patched(game::GameSaveData{}, *it, "save"); });
    if (auto it = cmd.find("user"); it != cmd.end()) Refused([&] { script::Patched(game::UserGameData{}, *it, "user"); });
}
}  // namespace

// Uses the text twice: first line by line through the field readers alone, then as a whole script
// on a fresh game. The first pass reaches fields the run might never come to.
void ReadScript(std::string_view text) {
    std::istringstream lines{std::string(text)};
    int count = 0;
    // The count is tested before getline, so no line past the limit is read.
    for (std::string line; count < kMaxScriptLines && std::getline(lines, line); ++count) ReadCommandFields(line);
    RunOnFreshGame(text);
}

// Tries one JSON value as every record type in turn, whether or not its shape suits them; text
// that isn't JSON stops here.
void ReadRecord(std::string_view text) {
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) return;
    Record<game::GameSaveData>(j);
    Record<game::UserGameData>(j);
    Record<game::CpUserData>(j);
    Record<MainProject::VelUserData>(j);
    Record<TamoFramework::AudioDB>(j);
}

// Passes the raw text on without parsing it first, so malformed JSON reaches the settings parser
// too.
void ReadSettings(std::string_view text) {
    AsSettings<game::GameSettings, game::BlockGroupDataService, game::BlockTypeCtrlService,
               game::RedEnvelopeConfigService, TamoFramework::AudioClipSetting, TamoFramework::ConstantSetting,
               MainProject::VelServerSetting>(text);
}

void ReadDate(std::string_view text) {
    TamoFramework::DateTime::Parse(text);
    TamoFramework::TimeManager::ParseDateHeader(text);
    TamoFramework::TimeManager::GetTime(text);
    TamoFramework::TimeManager::GetLeftTime(text);
}

namespace {
// As the account channel hands an answer on: OnSuccess when "ec" is 0, else OnFailed with its status text.
void AnswerEveryHandler(const MainProject::Json& answer) {
    using namespace MainProject;
    const std::shared_ptr<VelHttpResponse> handlers[] = {
        std::make_shared<LoginResponse>(),          std::make_shared<BindWechatResponse>(),
        std::make_shared<GetPlayerDataResponse>(),  std::make_shared<WithdrawResponse>(),
        std::make_shared<WithdrawConfigResponse>(), std::make_shared<WithdrawRecordResponse>(),
        std::make_shared<UploadUserDataResponse>(), std::make_shared<RankDataResponse>("week"),
        std::make_shared<RankWithdrawConfigResponse>(), std::make_shared<RankRewardDataResponse>(),
        std::make_shared<RankWithdrawRecordResponse>(), std::make_shared<GetCustomDataResponse>()};
    // is_object has to come first, because value() throws on anything else. A missing "ec" becomes
    // null, which does not equal 0, and neither does the string "0"; both go to OnFailed.
    const bool done = answer.is_object() && answer.value("ec", Json()) == 0;
    // dump() gives JSON text, so a status of 3 becomes 3 but a status of "busy" keeps its
    // quotation marks. Without a status the handlers get "-1".
    const std::string failure = answer.is_object() && answer.contains("status") ? answer["status"].dump() : "-1";
    // One game serves the whole loop, so the handlers run in list order against the same state.
    StartFreshGame();
    for (const auto& handler : handlers) done ? handler->OnSuccess(answer) : handler->OnFailed(failure);
    EndFreshGame();
}
}  // namespace

void ReadAccountAnswer(std::string_view text) {
    using MainProject::VelDataHelper;
    const MainProject::Json answer = MainProject::Json::parse(text, nullptr, false);
    if (answer.is_discarded()) return;
    // The list builders may expect the inside of an answer, so they get the whole and each
    // top-level value: {"ec":0,"data":[1]} makes three parts, the object, 0 and [1].
    std::vector<MainProject::Json> parts{answer};
    if (answer.is_object())
        for (const auto& [key, value] : answer.items()) parts.push_back(value);
    for (const auto& j : parts) {
        VelDataHelper::MakeWithdrawConfigs(j);
        VelDataHelper::MakeWithdrawRecords(j);
        VelDataHelper::MakeMyRankData(j);
        VelDataHelper::MakeRankDatas(j);
        VelDataHelper::MakeRankWithdrawConfigs(j);
        VelDataHelper::MakeRankWithdrawRecords(j);
        VelDataHelper::MakeRankRewardDatas(j);
    }
    MainProject::VelServerManager::Decrypt(std::string(text), true);
    AnswerEveryHandler(answer);
}

void ReadGameAnswer(std::string_view text) {
    const std::string copy(text);
    AsAnswers<game::GameInfoResponse, game::CrushRedResponse, game::CrushRedMoneyResponse,
              game::NewPlayerGetRedResponse, game::NewPlayerDoubleRedResponse, game::OnlineRedResponse,
              game::StartRedResponse, game::UploadScoreResponse, game::ClearUserResponse,
              game::AlipayRtaUserResponse, game::AlipayRtaUserRewardResponse>(copy);
    game::RankDataResponse::Parse(copy);
}

void ReadHostData(std::string_view text) {
    const std::string copy(text);
    host::ParseHostData(copy);
    // The same body is read once under a success status and once under a server error, to take in
    // both kinds of answer.
    for (int status : {200, 500}) host::ReadServiceAnswer(status, copy);
}

void ReadHostMessage(std::string_view text) {
    // Pairs of receiving object and method name; every pair gets the same text as its message.
    static constexpr std::pair<const char*, const char*> kMessages[] = {
        {"PlatformManager", "OnLogin"},          {"PlatformManager", "OnUpdateData"},
        {"PlatformManager", "OnLaunchFromGameCenter"}, {"PlatformManager", "OnWithdrawSuccess"},
        {"PlatformManager", "OnBillingSuccess"}, {"PlatformManager", "OnBillingFailed"},
        {"AdManager", "OnAdLoadStart"},          {"AdManager", "OnAdLoadSuccess"},
        {"AdManager", "OnAdLoadFailed"},         {"AdManager", "OnAdShow"},
        {"AdManager", "OnAdShowEnd"},            {"AdManager", "OnAdClose"},
        {"AdManager", "OnAdClick"}};
    const std::string copy(text);
    StartFreshGame();
    game::AppInit::InitApp();  // as the game manager does: the platform and ad objects take messages from now on
    for (const auto& message : kMessages) engine::SendMessage(message.first, message.second, copy);
    EndFreshGame();
}

void ReadServiceRequest(std::string_view text) {
    static constexpr const char* kMethods[] = {
        "getGameData",         "getUserInfo",           "requestAlipayRtaUser", "requestAlipayRtaUserReward",
        "requestBindAlipay",   "requestCrushRed",       "requestCrushRedMoney", "requestGameInfo",
        "requestNuserDoubleRed", "requestNuserGetRed",  "requestOnlineRed",     "requestRankData",
        "requestStartRed",     "requestUploadScore",    "signIn",               "requestClearUser"};
    const std::string copy(text);
    const auto quiet = [](const std::string&) {};
    // Comes before the JSON check, so the economy parser also sees text that is not JSON.
    service::ParseEconomy(copy, quiet);
    const json args = json::parse(copy, nullptr, false);
    if (args.is_discarded()) return;
    service::Options options;
    options.dbPath = ":memory:";  // nothing on disk; each input starts on an empty store
    // A fixed clock keeps an input's outcome from depending on when it is run.
    options.clockMillis = [] { return std::int64_t{1'750'000'000'000}; };
    options.log = quiet;
    service::GameService game(std::move(options));
    const std::string uid = game.Login("fuzz");
    // All methods run for one user on one store, so a later one meets what earlier ones left. The
    // method name doubles as the key, and as the names differ, no two calls share a key.
    for (const char* method : kMethods) game.Handle(uid, method, args, method);  // a grant needs its key
}

namespace {
// Builds a request from plain text: a request line, headers up to an empty line, then the body.
// Placeholders are filled in first, so they work in the path, the headers and the body alike.
// Lines are split at \n only, so a line holding just \r does not end the headers.
service::HttpRequest ParseHttpRequest(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
    // The search resumes after the inserted value, so a value that contained its own placeholder
    // would not be replaced again without end.
    for (const auto& [name, value] : values)
        for (std::size_t at = 0; (at = text.find(name, at)) != std::string::npos; at += value.size())
            text.replace(at, name.size(), value);
    std::istringstream in(text);
    service::HttpRequest req;
    req.remoteAddr = "127.0.0.1";
    std::string line;
    std::getline(in, line);
    // Takes the first two words: "POST /account HTTP/1.1" gives POST and /account, and the rest is
    // dropped. Words that are missing leave their fields empty.
    std::istringstream(line) >> req.method >> req.path;
    while (std::getline(in, line) && !line.empty()) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        // Skips the blanks after the colon, so "A:  b" gives "A" and "b". A header with nothing
        // but blanks there gets an empty value.
        const auto start = line.find_first_not_of(' ', colon + 1);
        req.headers.emplace_back(line.substr(0, colon), start == std::string::npos ? "" : line.substr(start));
    }
    // Reads the remaining characters unformatted, which keeps the body's spaces and line breaks.
    req.body.assign(std::istreambuf_iterator<char>(in), {});
    return req;
}

json Body(const service::HttpReply& reply) {
    return json::parse(reply.body, nullptr, false);
}
}  // namespace

// Logs in first, so an input can get past the login checks. The login yields a token and uid, the
// uid a ticket, and the ticket an account session; the input names them as $TOKEN, $UID, $TICKET
// and $SESSION.
void ReadHttpRequest(std::string_view text) {
    const auto quiet = [](const std::string&) {};
    service::Options options;
    options.dbPath = ":memory:";
    options.clockMillis = [] { return std::int64_t{1'750'000'000'000}; };
    options.log = quiet;
    service::GameService game(std::move(options));
    service::HttpRoutes routes(game, {});
    const json login = Body(routes.Handle({"POST", "/api/login", "127.0.0.1", {}, R"({"deviceId":"fuzz"})"}));
    const std::string token = login["data"]["token"], uid = login["data"]["uid"];
    const json ticket = game.Handle(uid, "getAccountTicket", json::object(), "").data;
    const json account = Body(routes.Handle(
        {"POST", "/account", "127.0.0.1", {}, json{{"action", "login"}, {"uid", uid}, {"ticket", ticket.value("ticket", "")}}.dump()}));
    const service::HttpRequest req = ParseHttpRequest(
        std::string(text), {{"$TOKEN", token}, {"$UID", uid}, {"$TICKET", ticket.value("ticket", "")},
                            {"$SESSION", account.value("token", "")}});
    for (int replay = 0; replay < 2; ++replay) routes.Handle(req);  // the second gets the first's answer or a refusal
}

// Checks a round trip: read, write out, read again. Text the reader refuses ends the check at
// once.
void ReadReplay(std::string_view text) {
    const auto read = replay::Read(text);
    if (!read.recording) return;
    const replay::Recording& r = *read.recording;
    std::string again = replay::HeaderLine(r.settings);
    for (const replay::Frame& f : r.frames) again += replay::FrameLine(f);
    // The end line is optional, and a recording without one must come back without one.
    if (r.end) again += replay::EndLine(*r.end);
    const auto back = replay::Read(again);
    // What the writer makes of a recording the reader took must read back the same.
    if (!back.recording || back.recording->frames.size() != r.frames.size() || back.recording->end != r.end ||
        HeaderLine(back.recording->settings) != HeaderLine(r.settings))
        std::abort();
    // Frames are compared by the lines they are written as. Indexing the second recording is sound
    // because the frame counts were found equal above.
    for (std::size_t i = 0; i < r.frames.size(); ++i)
        if (replay::FrameLine(back.recording->frames[i]) != replay::FrameLine(r.frames[i])) std::abort();
}

}  // namespace fuzz
