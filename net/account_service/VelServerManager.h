#pragma once
// The account service's channel: the server chosen for this package, a POST of the request envelope as
// JSON, and the answer envelope read by its "ec". Requests return at once; answers arrive on the main loop
// within the time-out. An optional byte scrambler exists for each direction; the channel leaves it off.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "framework/singletons/SceneSingleton.h"
#include "net/account_service/VelHttpResponse.h"
#include "net/account_service/VelServerSetting.h"

namespace MainProject {

class VelServerManager : public TamoFramework::SceneSingleton<VelServerManager> {
public:
    static constexpr int kTimeoutSeconds = 10;
    static constexpr std::size_t kMaxAnswerBytes = 1u << 20;

    // Every request's outcome as a text line, for a diagnostic view.
    static inline engine::Event<std::string> requestCallback;
    static inline std::optional<VelServer> server;
    // The account service this run was given (the embedded one, or the separate service's): where a server
    // entry without a url posts. Empty when the run has none.
    static inline std::string serviceUrl;
    // The session of the last login: kept in memory only, never stored, never logged.
    static inline std::string token;

    // Chooses `server`: the entry for this package, else the first; none when the setting lists none.
    void Init() override;
    // The address requests go to: the server's url, or serviceUrl for an entry without one; empty when unknown.
    static std::string RequestUrl();

    static void Request(const Json& requestData, std::shared_ptr<VelHttpResponse> response);
    // Plain callbacks, no "ec" check; either may be empty.
    static void Request(const Json& requestData, std::function<void(const Json&)> responseCallback,
                        std::function<void(const std::string&)> failCallback);

    // Request byte i of N becomes B[i] XOR ((N + encryptKey + i) mod 256).
    static std::vector<std::uint8_t> Encrypt(const std::string& jsonStr, bool isEncrypt);
    // An answer is a JSON array of integers: byte j is the low 8 bits of element j XOR ((decryptKey + j) mod
    // 256). Anything else reads as no text.
    static std::string Decrypt(const std::string& str, bool isDecrypt);
    static std::string MD5Encrypt(const std::string& strText);
    // url, "?" (or "&" when url has one), then key=value pairs joined by "&" in the form's order; a form that
    // is not an object counts as empty.
    static std::string CreateGetData(const std::string& url, const Json& form);

private:
    engine::Routine RequestRoutine(Json requestData, std::shared_ptr<VelHttpResponse> response);
    engine::Routine PlainRoutine(Json requestData, std::function<void(const Json&)> responseCallback,
                                 std::function<void(const std::string&)> failCallback);
};

}  // namespace MainProject
