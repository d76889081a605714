/*
 * Reads single typed values from the host data cached by PlatformManager, falling back when a key
 * is absent or of another type. Reads asking for a reload replace the whole cache, so other keys
 * are refreshed too.
 */
#include "platform/PlatformDataHelper.h"

#include "platform/PlatformManager.h"

namespace game {

namespace {
std::string ReadString(const char* key, bool reload, const char* fallback) {
    const auto v = PlatformManager::Instance()->GetData(key, reload);
    return v && v->is_string() ? v->get<std::string>() : fallback;
}
}  // namespace

std::string PlatformDataHelper::GetChannel() { return ReadString("kChannel", false, "default"); }
std::string PlatformDataHelper::GetPid() { return ReadString("kPid", false, "000"); }
std::string PlatformDataHelper::GetNickname() { return ReadString("kNickname", true, "游客"); }
std::string PlatformDataHelper::GetAvatarUrl() { return ReadString("kAvatarUrl", true, kDefaultAvatarUrl); }

bool PlatformDataHelper::IsRedVersion() {
    const auto v = PlatformManager::Instance()->GetData("kIsRedVersion", false);
    // Absent flags and those of another type, such as text, count as true.
    if (!v) return true;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() == 1;  // flags sent as numbers are true only for 1
    return true;
}

}  // namespace game
