#pragma once
// The readers of outside input, one entry per fuzz target. Each takes any bytes; reading must end without a
// crash, an escaping exception or undefined behaviour. The libFuzzer targets (tools/fuzz) and the corpus
// test of the normal build call these same functions.
#include <string_view>

namespace fuzz {

// A script: each of its first lines through every command field reader and the `set` command's record
// patches, then the whole through the command executor on a fresh game (tests/fuzz/ScriptWorld.h).
void ReadScript(std::string_view text);
// A stored record's text as each record of the save file.
void ReadRecord(std::string_view text);
// A settings asset's text as each settings type.
void ReadSettings(std::string_view text);
// A date text as a stored date key, a Date header and a time stamp.
void ReadDate(std::string_view text);
// An account-service answer through each of its parsers, whole and member by member, as a scrambled answer,
// and through every answer handler of a fresh game.
void ReadAccountAnswer(std::string_view text);

// A game-service answer through each answer handler's reader and the leaderboard parser.
void ReadGameAnswer(std::string_view text);
// A host.json text, and an HTTP answer of the service as the host reads it.
void ReadHostData(std::string_view text);
// A host message to the platform and the ad objects of a fresh game, by each of their message names.
void ReadHostMessage(std::string_view text);
// A service economy file, and a request's arguments through every request handler of the service.
void ReadServiceRequest(std::string_view text);
// An HTTP request to the service's routes: "METHOD PATH", header lines, a blank line, the body. $TOKEN,
// $UID, $TICKET and $SESSION read as the values of a player logged in on both services, so that a request
// can get past its session check.
void ReadHttpRequest(std::string_view text);
// A recording; one that reads is written again and must read back as it was.
void ReadReplay(std::string_view text);

struct Target {
    const char* name;  // its corpus folder: tests/fuzz/corpus/<name>
    void (*read)(std::string_view);
};
inline constexpr Target kTargets[] = {
    {"script", ReadScript}, {"records", ReadRecord},       {"settings", ReadSettings},
    {"dates", ReadDate},    {"account", ReadAccountAnswer}, {"gameservice", ReadGameAnswer},
    {"hostdata", ReadHostData}, {"hostmessages", ReadHostMessage}, {"service", ReadServiceRequest},
    {"http", ReadHttpRequest}, {"replays", ReadReplay}};

}  // namespace fuzz
