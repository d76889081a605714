#pragma once
// Base of every account-service answer handler. VelServerManager::Request calls OnSuccess with the whole
// answer object when its "ec" is 0, else OnFailed with the failure text. The base versions log one line;
// a handler's own version calls them first.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace base {
class JsonReader;
}

namespace MainProject {

// Answers and envelopes keep their members in order (the tiers of a withdraw configuration are listed so).
using Json = nlohmann::ordered_json;

class VelHttpResponse {
public:
    explicit VelHttpResponse(const char* name) : name_(name) {}
    virtual ~VelHttpResponse() = default;

    virtual void OnSuccess(const Json& data);
    virtual void OnFailed(const std::string& errMsg);

    const char* name() const { return name_; }

    // For logs and diagnostic reports: the JSON without the session members ("token", "ticket").
    static Json Redacted(const Json& j);
    // An answer of the wrong shape changes nothing: one line with the reader's error, its size and hash.
    static void Reject(std::string_view who, const base::JsonReader& reader, const Json& data);

private:
    const char* name_;
};

}  // namespace MainProject
