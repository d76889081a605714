#pragma once
// The direct channel to the game service: a POST of a JSON object to the service's base URL followed by an
// api path, answered by a JSON object. Each direction has an optional byte scrambler, which the channel
// itself leaves off.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Routine.h"
#include "framework/singletons/SceneSingleton.h"

namespace game {

class CpNetworkManager : public TamoFramework::SceneSingleton<CpNetworkManager> {
public:
    static constexpr const char* kServerUrl = "https://game.veltro.example";
    // The scrambler's addend; the service uses the same one.
    static constexpr std::uint8_t kScrambleAddend = 0x5A;
    static constexpr int kTimeoutSeconds = 10;

    // The base URL, without a trailing slash (tests point it at a local server).
    std::string _serverUrl = kServerUrl;

    using ResponseCallback = std::function<void(const nlohmann::json&)>;
    using FailCallback = std::function<void(const std::string&)>;

    // Starts the exchange and returns at once; either callback may be empty. An answer that is not a JSON
    // object reaches neither.
    void Request(const std::string& api, const nlohmann::json& requestData, ResponseCallback responseCallback,
                 FailCallback failCallback);

    // The UTF-8 bytes of the text; scrambled: byte i XOR ((N + i + K) mod 256), N the byte count.
    static std::vector<std::uint8_t> Encrypt(const std::string& jsonStr, bool isEncrypt);
    // Unchanged, or read from a JSON array of integers: byte j is the element's low 8 bits XOR ((j + K) mod
    // 256). Anything but such an array reads as no text.
    static std::string Decrypt(const std::string& str, bool isDecrypt);

private:
    engine::Routine DoRequestRoutine(std::string api, nlohmann::json requestData, ResponseCallback responseCallback,
                                     FailCallback failCallback);
};

}  // namespace game
