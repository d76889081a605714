#pragma once
// The common machinery of every game-service answer. The host calls onSuccess / onFailed on whatever thread
// it uses; the answer is read and stored on the main loop (at once when the host calls from there, else
// handed over first), and its listeners hear of it one frame later through CpHttpResponseHelper, never
// inside the host's call.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/JsonReader.h"
#include "engine/core/Routine.h"
#include "framework/singletons/SceneSingleton.h"
#include "platform/bridge/HostBridge.h"

namespace game {

class CpHttpResponse : public bridge::RequestCallback, public std::enable_shared_from_this<CpHttpResponse> {
public:
    // Answers above this are refused unread.
    static constexpr std::size_t kMaxAnswerBytes = 256 * 1024;

    // The host method that sent it (for the request log); empty when no host was asked.
    std::string method;

    void onSuccess(const std::string& data, int status, const std::string& msg) final;
    void onFailed(bool serverError, int errCode, const std::string& errMsg) final;

    enum class Verdict { Ok, Null, Bad };
    // Parses `data` and reads it into this object through Read; `why` says what made it Bad.
    Verdict ReadAnswer(const std::string& data, std::string& why);

    // The hash of an answer that is logged in place of its text.
    static std::uint64_t BodyHash(std::string_view body);

protected:
    // The class name that opens its log lines.
    virtual std::string_view Name() const = 0;
    // Reads the answer's payload into the response itself; a wrong value fails `r` and nothing is stored.
    virtual void Read(base::JsonReader& /*r*/, const nlohmann::json& /*data*/) {}
    // Writes what Read found into the player data (main loop).
    virtual void Store() {}
    // Raises the response's event (main loop, one frame after Store).
    virtual void Announce() {}
    // What a failure does after its log line and toast.
    virtual void OnFailure() {}
    // Grant requests show the server's message of a failure or an unreadable answer as a toast.
    virtual bool ToastsFailures() const { return false; }

    // The success on the main loop: read, log, store, then announce one frame later.
    virtual void Succeed(const std::string& data, int status, const std::string& msg);
    void Failed(bool serverError, int errCode, const std::string& errMsg);
    // The success log line, or for an unreadable answer its status, size and hash (never its text).
    void LogAnswer(Verdict verdict, const std::string& data, int status, const std::string& msg,
                   const std::string& why);
    // Runs `action` with this response kept alive, one frame later on the main loop.
    void Later(std::function<void(CpHttpResponse&)> action);
};

// For requests whose answer nobody reads: the two log lines only.
class DefaultResponse : public CpHttpResponse {
protected:
    std::string_view Name() const override { return "DefaultResponse"; }
};

class CpHttpResponseHelper : public TamoFramework::SceneSingleton<CpHttpResponseHelper> {
public:
    // Runs `action` on the main loop one frame later; safe from any thread (from another thread the frame
    // counts from the one in which the main loop takes it over).
    static void Call(std::function<void()> action);
    // Runs `action` on the main loop: at once when called there, else at the start of the next frame.
    static void OnMainLoop(std::function<void()> action);
    static bool IsMainThread();

private:
    engine::Routine DoCallRoutine(std::function<void()> action);
};

}  // namespace game
