/*
 * Turns platform operations into static calls on the host class named by AndroidClass(), which is
 * virtual, so the same code serves both helpers. Answers come back as JSON text: GetData hands it
 * on unparsed, while GetUserInfo and GetGameData parse into a local record and overwrite the one
 * held by CpDataManager only when the reader reports no error.
 */
#include "platform/PlatformHelper.h"

#include "base/JsonReader.h"
#include "engine/core/Log.h"
#include "net/game_service/CpAnswerFields.h"
#include "net/game_service/CpDataManager.h"
#include "platform/AndroidHelper.h"

namespace game {

namespace {
using json = nlohmann::json;

// Integers are tested before is_number, which also accepts them: 7 travels as an int, 7.5 as a
// double. A JSON null reaches the last line and becomes the text "null".
bridge::Arg ToArg(const json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer()) return v.get<int>();
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return v.get<std::string>();
    return v.dump();  // objects and arrays travel as their text
}

// The host's answer of `method`, or nothing when it is empty.
std::optional<std::string> Answer(const std::string& cls, const char* method, const char* logPrefix) {
    auto text = AndroidHelper::CallAndroidStaticString(cls, method);
    if (!text || text->empty()) return std::nullopt;
    engine::Log(logPrefix + *text);
    return text;
}
}  // namespace

void PlatformHelper::Call(const char* method, const bridge::Args& args) {
    AndroidHelper::CallAndroidStatic(AndroidClass(), method, args);
}

std::string PlatformHelper::GetData() {
    // No answer becomes an empty text, which PlatformManager::GetData reads as an empty object.
    return AndroidHelper::CallAndroidStaticString(AndroidClass(), "getData").value_or("");
}

void PlatformHelper::SetData(const std::string& key, const json& val) {
    AndroidHelper::CallAndroidStatic(AndroidClass(), "setData", {key, ToArg(val)});
}

CpPlatformHelper::CpPlatformHelper() { instance = this; }
CpPlatformHelper::~CpPlatformHelper() {
    // A replacement is constructed before PlatformManager::Init destroys the old helper, so the
    // old one must not clear a pointer that already names its successor.
    if (instance == this) instance = nullptr;
}

UserInfo CpPlatformHelper::GetUserInfo() {
    UserInfo& cached = CpDataManager::Instance()->data.info;
    const auto text = Answer(AndroidClass(), "getUserInfo", "UserInfo=>");
    if (!text) return cached;
    base::JsonReader r("getUserInfo");
    UserInfo info;  // a key the host leaves out clears its field
    if (const json* root = r.Root(std::string_view(*text))) {
        r.Field(*root, "uid", info.uid, "");
        r.Field(*root, "uname", info.uname, "");
        r.Field(*root, "pic", info.pic, "");
        r.Field(*root, "bindWechat", info.bindWechat, "");
        r.Field(*root, "bindAlipay", info.bindAlipay, "");
        r.Field(*root, "isOld", info.isOld, "");
    }
    // Some fields may already be filled when a later one fails, so the half-read local record is
    // dropped whole.
    if (!r.ok()) {
        engine::LogF("{}; the cached user info is kept", r.error());
        return cached;
    }
    return cached = info;
}

GameData CpPlatformHelper::GetGameData() {
    GameData& cached = CpDataManager::Instance()->data.game;
    const auto text = Answer(AndroidClass(), "getGameData", "GameData=>");
    if (!text) return cached;
    base::JsonReader r("getGameData");
    // Starts from the cached copy so that fields not read here survive; the two reset below end up
    // empty when the host omits them.
    GameData game = cached;
    game.totalCash = 0;
    game.nuserRedData = {};
    if (const json* root = r.Root(std::string_view(*text))) {
        r.Field(*root, "totalCash", game.totalCash, "");
        if (const json* red = r.Object(*root, "nuserRed", "")) {
            NuserRedData& n = game.nuserRedData;
            ReadFlag(r, *red, "isNuserRed", n.isNuserRed, "nuserRed.");
            r.Field(*red, "amount", n.amount, "nuserRed.");
            ReadFlag(r, *red, "isAutoGet", n.isAutoGet, "nuserRed.");
            r.Int(*red, "autoGetTime", n.autoGetTime, "nuserRed.");
            ReadFlag(r, *red, "isPopDouble", n.isPopDouble, "nuserRed.");
            r.Int(*red, "doubleAutoGetTime", n.doubleAutoGetTime, "nuserRed.");
            ReadFlag(r, *red, "isAdForDouble", n.isAdForDouble, "nuserRed.");
        }
    }
    if (!r.ok()) {
        engine::LogF("{}; the cached game data is kept", r.error());
        return cached;
    }
    return cached = game;
}

}  // namespace game
