/*
 * Reads the simulated host's data all or nothing: ParseHostData returns the whole object or the
 * defaults. ReadHostData gives it a bounded read of the file and applies the override last, so
 * that holds even when the file is missing or rejected.
 */
#include "host/HostData.h"

#include <fstream>
#include <sstream>

#include "base/JsonReader.h"
#include "engine/core/Log.h"

namespace host {

namespace {
using json = nlohmann::json;

// A missing key passes; only a present one of the wrong type fails.
void Check(base::JsonReader& reader, const json& root, const char* key, bool (json::*is)() const noexcept,
           const char* what) {
    auto it = root.find(key);
    if (it != root.end() && !((*it).*is)()) reader.Fail(key, what);
}
}  // namespace

HostData ParseHostData(const std::string& text) {
    base::JsonReader reader("host.json");
    HostData out;
    if (text.size() > kMaxHostDataBytes) {
        reader.Fail("file", "is larger than 64 KiB");
    } else if (const json* root = reader.Root(std::string_view(text))) {
        for (const char* key : {"kChannel", "kPid", "kNickname", "kAvatarUrl"})
            Check(reader, *root, key, &json::is_string, "expected a string");
        Check(reader, *root, "kIsRedVersion", &json::is_boolean, "expected true or false");
        Check(reader, *root, "videoFailRate", &json::is_number, "expected a number");
        // Read only once the types have passed, since value() throws on a string, for example.
        const double rate = reader.ok() ? root->value("videoFailRate", 0.0) : 0.0;
        if (rate < 0 || rate > 1) reader.Fail("videoFailRate", "expected 0 to 1");
        if (reader.ok()) {
            out.data = *root;
            // The rate moves to its own field; keys not checked above stay in data as they are.
            out.data.erase("videoFailRate");
            out.videoFailRate = rate;
        }
    }
    if (!reader.ok()) {
        engine::LogF("{}; the host data takes its defaults", reader.error());
        return {};
    }
    return out;
}

HostData ReadHostData(const std::string& path, const std::optional<bool>& redVersion) {
    std::ifstream in(path, std::ios::binary);
    HostData out;
    if (in) {
        // One byte over the limit is enough for ParseHostData to refuse a larger file without
        // loading the rest.
        std::string text(kMaxHostDataBytes + 1, '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(in.gcount()));
        out = ParseHostData(text);
    }
    if (redVersion) out.data["kIsRedVersion"] = *redVersion;
    return out;
}

}  // namespace host
