/*
 * Parses the account service's JSON answers into typed records. Each list parser fills a local
 * result through one JsonReader, stops at the first error, and then either returns the whole
 * result or reports the answer through VelHttpResponse::Reject and returns nullopt. EachObject
 * holds that pattern for arrays, while the two parsers keyed by member name spell it out
 * themselves. HandleCustomData differs: it returns nothing and passes its values straight to the
 * platform.
 */
#include "net/account_service/VelDataHelper.h"

#include "base/JsonReader.h"
#include "platform/PlatformManager.h"

namespace MainProject {

namespace {
using Plain = nlohmann::json;

// Runs read(reader, element, path) over each object of the array; none on any error.
template <class T, class Read>
std::optional<std::vector<T>> EachObject(const char* who, const Json& arr, Read read) {
    base::JsonReader r(who);
    std::vector<T> out;
    // The failure recorded here also keeps the loop below from starting, since its condition tests
    // r.ok() first.
    if (!arr.is_array() || arr.size() > base::kMaxJsonList)
        r.Fail("", "expected an array of at most 4096 objects");
    for (std::size_t i = 0; r.ok() && i < arr.size(); ++i) {
        // The path prefix names the element in error messages: a bad cash in the third record is
        // reported at "[2].cash".
        const std::string at = "[" + std::to_string(i) + "].";
        if (!arr[i].is_object()) {
            r.Fail(at, "expected an object");
            break;
        }
        // The element is filled in place at the end of the list; a half-read one is never seen, as
        // the list is dropped on error. The lambdas below take a Plain and so get a converted
        // copy, while ReadRankRow takes the Json itself and keeps its member order.
        read(r, arr[i], at, out.emplace_back());
    }
    if (r.ok()) return out;
    VelHttpResponse::Reject(who, r, arr);
    return std::nullopt;
}

// The row's members in their order, so a null nickname takes the player id read before it.
void ReadRankRow(base::JsonReader& r, const Json& row, const std::string& at, VelRankData& d) {
    // Walks the members instead of looking them up by name, because the guest name depends on what
    // came earlier. A Plain object sorts its keys, which would put "nickname" before "playerid"
    // and lose the id. Members with other names are skipped.
    for (const auto& [key, value] : row.items()) {
        const Plain v(value);
        if (key == "playerid")
            r.Value(v, d.playerId, at + key);
        else if (key == "nickname" && v.is_null())
            d.nickName = "游客" + std::to_string(d.playerId);
        else if (key == "nickname")
            r.Value(v, d.nickName, at + key);
        else if (key == "avatarurl")
            r.Value(v, d.avatarUrl, at + key);
        else if (key == "rankIndex")
            r.Value(v, d.index, at + key);
        else if (key == "value")
            r.Value(v, d.value, at + key);
    }
}

// Reads a single row with the same reader as the lists; the empty path prefix makes errors name
// just the member.
std::optional<VelRankData> RankRow(const char* who, const Json& obj) {
    base::JsonReader r(who);
    VelRankData d;
    ReadRankRow(r, obj, "", d);
    if (r.ok()) return d;
    VelHttpResponse::Reject(who, r, obj);
    return std::nullopt;
}
}  // namespace

std::optional<std::vector<game::VelWithdrawConfig>> VelDataHelper::MakeWithdrawConfigs(const Json& obj) {
    base::JsonReader r("withdrawConfig");
    std::vector<game::VelWithdrawConfig> out;
    // A failure here leaves r not ok, so the loop is skipped and control falls through to the
    // Reject at the end.
    if (!obj.is_object() || obj.size() > base::kMaxJsonList) r.Fail("", "expected an object of tiers");
    for (auto it = obj.begin(); r.ok() && it != obj.end(); ++it) {
        const std::string at = it.key() + ".";
        if (!it.value().is_object()) {
            r.Fail(at, "expected an object");
            break;
        }
        const Plain tier(it.value());
        auto& c = out.emplace_back();
        // The tier's id comes from its key in the answer, not from a member inside the tier.
        c.id = it.key();
        r.Field(tier, "cash", c.cash, at);
        r.Field(tier, "logindaylimit", c.loginDayLimit, at);
        r.Field(tier, "videonumlimit", c.videoNumLimit, at);
        r.Field(tier, "levellimit", c.levelLimit, at);
    }
    if (r.ok()) return out;
    VelHttpResponse::Reject("withdrawConfig", r, obj);
    return std::nullopt;
}

std::optional<std::vector<game::VelWithdrawRecord>> VelDataHelper::MakeWithdrawRecords(const Json& arr) {
    return EachObject<game::VelWithdrawRecord>(
        "withdrawRecord", arr,
        [](base::JsonReader& r, const Plain& e, const std::string& at, game::VelWithdrawRecord& rec) {
            r.Field(e, "orderid", rec.orderId, at);
            r.Field(e, "status", rec.status, at);
            r.Field(e, "cash", rec.cash, at);
            r.Field(e, "insertTime", rec.insertTime, at);
        });
}

std::optional<VelRankData> VelDataHelper::MakeRankData(const Json& obj) {
    // A value that is not an object gives nothing without a Reject, so ReadRankRow can rely on
    // having members to walk.
    if (!obj.is_object()) return std::nullopt;
    return RankRow("rankData", obj);
}

std::optional<VelRankData> VelDataHelper::MakeMyRankData(const Json& obj) {
    // find returns end() for a missing member and also for a value that is not an object, so both
    // count as having no row for the player.
    auto mine = obj.find("mine");
    return mine == obj.end() ? std::nullopt : MakeRankData(*mine);
}

std::optional<std::vector<VelRankData>> VelDataHelper::MakeRankDatas(const Json& obj) {
    auto rows = obj.find("data");
    // An answer without "data" is an empty board, not an error: the caller gets an empty list and
    // replaces its old rows. A malformed "data" gives nullopt, and the old rows stay.
    if (rows == obj.end()) return std::vector<VelRankData>{};
    return EachObject<VelRankData>("rankData.data", *rows, ReadRankRow);
}

std::optional<std::map<std::string, std::vector<VelRankWithdrawConfig>>>
VelDataHelper::MakeRankWithdrawConfigs(const Json& obj) {
    base::JsonReader r("rankWithdrawConfig");
    std::map<std::string, std::vector<VelRankWithdrawConfig>> out;
    if (!obj.is_object() || obj.size() > base::kMaxJsonList) r.Fail("", "expected an object of boards");
    for (auto it = obj.begin(); r.ok() && it != obj.end(); ++it) {
        const Plain board(it.value());
        if (!board.is_array() || board.size() > base::kMaxJsonList) {
            r.Fail(it.key(), "expected an array");
            break;
        }
        // The entry is created before its bands are read, so a board with an empty array is still
        // present in the map, with no bands.
        auto& bands = out[it.key()];
        for (std::size_t i = 0; r.ok() && i < board.size(); ++i) {
            // The path holds the board and the band: a wrong cash in the second band of board "x"
            // is reported at "x[1].cash".
            const std::string at = it.key() + "[" + std::to_string(i) + "].";
            if (!board[i].is_object()) {
                r.Fail(at, "expected an object");
                break;
            }
            auto& b = bands.emplace_back();
            r.Field(board[i], "degree", b.degree, at);
            r.Field(board[i], "startIndex", b.startIndex, at);
            r.Field(board[i], "endIndex", b.endIndex, at);
            r.Field(board[i], "cash", b.cash, at);
            r.Field(board[i], "title", b.title, at);
        }
    }
    if (r.ok()) return out;
    VelHttpResponse::Reject("rankWithdrawConfig", r, obj);
    return std::nullopt;
}

std::optional<std::vector<game::VelRankWithdrawRecord>> VelDataHelper::MakeRankWithdrawRecords(
    const Json& arr) {
    return EachObject<game::VelRankWithdrawRecord>(
        "rankWithdrawRecord", arr,
        [](base::JsonReader& r, const Plain& e, const std::string& at, game::VelRankWithdrawRecord& rec) {
            r.Field(e, "orderid", rec.orderId, at);
            r.Field(e, "status", rec.status, at);
            r.Field(e, "rankName", rec.rankName, at);
            r.Field(e, "rankIndex", rec.rankIndex, at);
            r.Field(e, "cash", rec.cash, at);
            r.Field(e, "recordDate", rec.recordDate, at);
            r.Field(e, "insertTime", rec.insertTime, at);
        });
}

std::optional<std::vector<VelRankRewardData>> VelDataHelper::MakeRankRewardDatas(const Json& arr) {
    return EachObject<VelRankRewardData>(
        "rankReward", arr,
        [](base::JsonReader& r, const Plain& e, const std::string& at, VelRankRewardData& d) {
            r.Field(e, "rankName", d.rankName, at);
            r.Field(e, "rankIndex", d.rankIndex, at);
            r.Field(e, "rankValue", d.rankValue, at);
            r.Field(e, "cash", d.reward, at);
            r.Field(e, "recordDate", d.recordDate, at);
            r.Field(e, "validDay", d.validDate, at);
            // The flag arrives as a number and is read into an int first; 1 means valid, and 0 or
            // another number means not valid.
            int valid = 0;
            r.Field(e, "isValid", valid, at);
            d.isValid = valid == 1;
        });
}

void VelDataHelper::HandleCustomData(const Json& obj) {
    base::JsonReader r("customData");
    const Plain data(obj);
    auto* platform = game::PlatformManager::Instance();
    int flag = 0;
    // Members are recognised by name, not by the request that asked for them, so one handler
    // serves the answers to different custom-data requests. Absent members leave the platform's
    // data as it was.
    if (data.contains("late")) {
        r.Int(data, "late", flag, "");
        if (r.ok()) platform->SetData("kNativePress", flag);
    }
    if (data.contains("realname")) {
        r.Int(data, "realname", flag, "");
        if (r.ok()) platform->SetData("kRealName", flag);
    }
    // Forwarded as JSON text without being interpreted here, so its shape is left to the reader of
    // "kAdConfig".
    if (data.contains("adid")) platform->SetData("kAdConfig", data["adid"].dump());
    if (!r.ok()) VelHttpResponse::Reject("customData", r, obj);
}

}  // namespace MainProject
