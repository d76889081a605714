// Every method answers exactly the keys the client reads, each with the JSON type the client reads it as.
#include "service/GameService.h"
#include "tests/service/ServiceFixture.h"

namespace service_test {
namespace {
using nlohmann::json;

// Yuan is kept apart from Int because an amount must arrive as a JSON float even when it is whole:
// 1.0 passes as Yuan and 1 does not.
enum class Type { Int, Yuan, Text, Bool, Array, Object };

// The number checks look at how the value is stored, not at its size, so 0 and 0.0 are different
// types here.
bool Is(const json& v, Type t) {
    switch (t) {
        case Type::Int:
            return v.is_number_integer();
        case Type::Yuan:
            return v.is_number_float();
        case Type::Text:
            return v.is_string();
        case Type::Bool:
            return v.is_boolean();
        case Type::Array:
            return v.is_array();
        case Type::Object:
            return v.is_object();
    }
    // Reached only by a value outside the enum. Leaving out a default case lets the compiler warn
    // when a new Type has no branch.
    return false;
}

// One value the answer must hold. The path is a JSON pointer, so a 0 after a list means its first
// element, while the 1 in /withdrawConfig/1/cash is a member name, because withdrawConfig is an
// object.
struct Key {
    const char* pointer;  // "/kjhb_data/remain_num"; a top-level key has one step
    Type type;
};

// One request and its full answer. An object such as kjhb_data needs a row of its own besides its
// members, since only rows with one step count as top-level keys. An empty key list says that the
// answer must be empty.
struct Method {
    const char* name;
    // Written as {} this is a JSON null, which the test turns into an empty object before the
    // call.
    json args;
    std::vector<Key> keys;
};

// The columns that the rows of the four ranking lists have in common. They are kept out of
// kMethods, where only the list's own columns, such as score or money, are named.
const std::vector<Key> kRow = {
    {"/uid", Type::Text}, {"/uname", Type::Text}, {"/pic", Type::Text}, {"/sort", Type::Int}};

// In call order: offers come before what they pay, the account wipe comes last.
const std::vector<Method> kMethods = {
    {"getUserInfo",
     {},
     {{"/uid", Type::Text},
      {"/uname", Type::Text},
      {"/pic", Type::Text},
      {"/bindWechat", Type::Bool},
      {"/bindAlipay", Type::Bool},
      {"/isOld", Type::Bool}}},
    {"getGameData",
     {},
     {{"/totalCash", Type::Yuan},
      {"/nuserRed", Type::Object},
      {"/nuserRed/isNuserRed", Type::Int},
      {"/nuserRed/amount", Type::Yuan},
      {"/nuserRed/isAutoGet", Type::Int},
      {"/nuserRed/autoGetTime", Type::Int},
      {"/nuserRed/isPopDouble", Type::Int},
      {"/nuserRed/doubleAutoGetTime", Type::Int},
      {"/nuserRed/isAdForDouble", Type::Int}}},
    {"signIn", {}, {{"/sign_today", Type::Bool}, {"/sign_finish", Type::Bool}}},
    {"requestGameInfo",
     {},
     {{"/history_highest_score", Type::Int},
      {"/highest_score", Type::Int},
      {"/money", Type::Yuan},
      {"/tx_money", Type::Yuan},
      {"/is_show_xchb", Type::Int},
      {"/xchb_num", Type::Int},
      {"/kjhb_data", Type::Object},
      {"/kjhb_data/remain_num", Type::Int},
      {"/kjhb_data/max_money", Type::Yuan},
      {"/zxhb_data", Type::Object},
      {"/zxhb_data/remain_num", Type::Int},
      {"/zxhb_data/max_money", Type::Yuan},
      {"/zxhb_data/time", Type::Int},
      {"/sign_today", Type::Bool},
      {"/sign_finish", Type::Bool},
      {"/game_param_mrcsdjsl", Type::Int},
      {"/game_param_mrkksphqdjcs", Type::Int},
      {"/game_param_mkycspkhddsgdjjl", Type::Int},
      {"/game_param_ncwdjfbtcycgg", Type::Int},
      {"/game_param_lxncwlqkjhbtycgg", Type::Int},
      {"/game_param_mjkfhcs", Type::Int},
      {"/game_param_gbszymsftccp", Type::Int},
      {"/game_param_sfzszxhb", Type::Int},
      {"/jishutixian_config", Type::Array},
      {"/jishutixian_config/0/sort", Type::Int},
      {"/jishutixian_config/0/score", Type::Int},
      {"/jishutixian_config/0/max_tixi_money", Type::Yuan},
      {"/jishutixian_config/0/is_reach", Type::Int},
      {"/jishutixian_config/0/withdraw_id", Type::Text}}},
    {"requestUploadScore",
     {{"score", 120}, {"scoreType", 2}, {"gameTime", 60}, {"step", 12}, {"frequency", 4}},
     {{"/game_type", Type::Int}}},
    {"requestCrushRedMoney", {}, {{"/money", Type::Yuan}, {"/double_money", Type::Yuan}}},
    {"requestCrushRed",
     {{"isDouble", 0}},
     {{"/money", Type::Yuan}, {"/user_money", Type::Yuan}, {"/is_limit", Type::Int}}},
    {"requestRankData",
     {},
     {{"/lsat_score", Type::Int},
      {"/user_max_score", Type::Int},
      {"/week_surplus_time", Type::Int},
      {"/guizhe_text", Type::Text},
      {"/is_show_zb", Type::Int},
      {"/is_show_gfb", Type::Int},
      {"/is_show_txb", Type::Int},
      {"/is_show_hbtx", Type::Int},
      {"/is_show_wfgz", Type::Int},
      {"/is_show_jlyl", Type::Int},
      {"/is_show_szzjbd", Type::Int},
      {"/last_week_reward", Type::Object},
      {"/last_week_reward/money", Type::Yuan},
      {"/last_week_reward/sort", Type::Int},
      {"/last_week_reward/ext_time", Type::Int},
      {"/phb_reward_config", Type::Array},
      {"/phb_reward_config/0/min_rank_num", Type::Int},
      {"/phb_reward_config/0/max_rank_num", Type::Int},
      {"/phb_reward_config/0/money", Type::Yuan},
      {"/week_raning_list", Type::Array},
      {"/week_raning_list/0/score", Type::Int},
      {"/ganfen_raning_list", Type::Array},
      {"/ganfen_raning_list/0/score", Type::Int},
      {"/tixi_raning_list", Type::Array},
      {"/tixi_raning_list/0/money", Type::Yuan},
      {"/last_week_ranking_list", Type::Array},
      {"/last_week_ranking_list/0/money", Type::Yuan},
      {"/last_week_ranking_list/0/score", Type::Int}}},
    {"requestNuserGetRed", {}, {{"/money", Type::Yuan}, {"/did", Type::Text}, {"/user_money", Type::Yuan}}},
    {"requestNuserDoubleRed", {}, {{"/money", Type::Yuan}, {"/user_money", Type::Yuan}}},
    {"requestOnlineRed",
     {},
     {{"/money", Type::Yuan},
      {"/reward_money", Type::Yuan},
      {"/next_max_money", Type::Yuan},
      {"/remain_num", Type::Int},
      {"/time", Type::Int}}},
    {"requestStartRed", {}, {{"/money", Type::Yuan}, {"/reward_money", Type::Yuan}}},
    {"requestBindAlipay", {}, {}},
    {"requestAlipayRtaUser", {}, {{"/is_rta_target", Type::Bool}}},
    {"requestAlipayRtaUserReward", {}, {{"/money", Type::Yuan}}},
    {"getAccountTicket", {}, {{"/uid", Type::Text}, {"/ticket", Type::Text}}},
    {"reportVideo", {}, {{"/videonum", Type::Int}}},
    {"getWithdrawConfig",
     {},
     {{"/withdrawConfig", Type::Object},
      {"/withdrawConfig/1/cash", Type::Int},
      {"/withdrawConfig/1/logindaylimit", Type::Int},
      {"/withdrawConfig/1/videonumlimit", Type::Int},
      {"/withdrawConfig/1/levellimit", Type::Int}}},
    {"requestClearUser", {}, {}},
};

class AnswerKeysTest : public ServiceTest {};

// Walks kMethods once with one player and the same service, so each call sees what the earlier
// ones left behind. The calls before the loop prepare the boards that a new player would find
// empty.
TEST_P(AnswerKeysTest, EveryMethodAnswersTheKeysTheClientReadsWithTheirTypes) {
    // The campaign must still be open to the player after the clock has moved on by a week, or
    // requestAlipayRtaUserReward in the table would be refused. A limit of 7 days would already be
    // over then.
    Start(R"({"campaign": {"maxAccountDays": 30}})");
    // The upload below takes its arguments from kMethods[4], which is requestUploadScore when
    // counting from 0. A row added above it in the table moves that index.
    const std::string uid = Login("device"), other = Login("other");
    // Last week's board holds the player, the withdrawn board the other one.
    Call(uid, "requestUploadScore", kMethods[4].args);
    // The account must be bound before the reward is asked for, since an unbound one is refused.
    Call(other, "requestBindAlipay");
    Call(other, "requestAlipayRtaUserReward");
    // Moves the uploaded score into last week's board. The table uploads again before it reads the
    // ranking, so this week's board has a row too.
    now_ += 7 * kDayMs;
    // Carries the id from the new player's packet to the doubling request, which is refused
    // without the right one. This is why requestNuserGetRed must stand before
    // requestNuserDoubleRed in the table.
    std::string did;
    for (const Method& m : kMethods) {
        json args = m.args.is_null() ? json::object() : m.args;
        if (std::string(m.name) == "requestNuserDoubleRed") args["did"] = did;
        const service::Answer a = Call(uid, m.name, args);
        if (std::string(m.name) == "requestNuserGetRed") did = a.data.value("did", "");
        // ASSERT ends the test here, because the answer's data cannot be checked and later rows
        // may depend on this call.
        ASSERT_EQ(a.status, service::status::kDone) << m.name << ": " << a.msg;
        std::size_t topLevel = 0;
        for (const Key& k : m.keys) {
            const json::json_pointer at(k.pointer);
            // A pointer with one step has the empty root as its parent. /sign_today counts 1,
            // while /kjhb_data/remain_num has the parent /kjhb_data and counts 0.
            topLevel += at.parent_pointer().empty() ? 1 : 0;
            // Must be an ASSERT: the lookup on the next line is made on a constant value and needs
            // the key to exist.
            ASSERT_TRUE(a.data.contains(at)) << m.name << " lacks " << k.pointer << " in " << a.data;
            EXPECT_TRUE(Is(a.data[at], k.type)) << m.name << k.pointer << " = " << a.data[at];
        }
        // The listed top-level keys were all found, so an equal count leaves no room for another
        // one. signIn, for example, must have exactly 2. Inside nested objects only the listed
        // keys are checked.
        EXPECT_EQ(a.data.size(), topLevel) << m.name << " answers keys the client does not read: " << a.data;
        for (const char* list :
             {"/week_raning_list", "/ganfen_raning_list", "/tixi_raning_list", "/last_week_ranking_list"}) {
            // For any other method the loop over the lists ends on its first pass.
            if (std::string(m.name) != "requestRankData") break;
            // Joins list, index and column, for example /week_raning_list/0/uid. Only the first
            // row of each list is checked, so each list needs at least one entry.
            for (const Key& k : kRow)
                EXPECT_TRUE(Is(a.data[json::json_pointer(std::string(list) + "/0" + k.pointer)], k.type))
                    << list << k.pointer;
        }
    }
}

// The keys and types must be the same whichever store holds the data, so the whole table runs on
// each.
INSTANTIATE_TEST_SUITE_P(, AnswerKeysTest, OnEachStore(), StoreName);

}  // namespace
}  // namespace service_test
