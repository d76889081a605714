/*
 * Carries an answer from the host's thread to the player data. onSuccess and onFailed move to the
 * main loop, where Succeed parses, logs and stores, then schedules Announce, and Failed logs,
 * toasts and runs OnFailure. Each hand-over holds a shared pointer to the response, so it outlives
 * the host's own reference.
 */
#include "net/game_service/CpHttpResponse.h"

#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "framework/popup/GameTips.h"
#include "net/game_service/CpRequestLog.h"

namespace game {

namespace {
// Static initialisation runs on the thread that runs the main loop.
const std::thread::id mainThread = std::this_thread::get_id();
}  // namespace

// The strings are copied into the closure because it may run after the host's call has returned
// and its arguments are gone. The response must be owned by a shared_ptr, or shared_from_this
// throws.
void CpHttpResponse::onSuccess(const std::string& data, int status, const std::string& msg) {
    CpHttpResponseHelper::OnMainLoop([self = shared_from_this(), data, status, msg] { self->Succeed(data, status, msg); });
}

void CpHttpResponse::onFailed(bool serverError, int errCode, const std::string& errMsg) {
    CpHttpResponseHelper::OnMainLoop(
        [self = shared_from_this(), serverError, errCode, errMsg] { self->Failed(serverError, errCode, errMsg); });
}

// The size is checked before parsing, so an oversized text costs no parse. The parser runs with
// exceptions off and marks broken text as discarded. Read may have filled some fields before it
// fails; the Bad verdict is what keeps them from being stored.
CpHttpResponse::Verdict CpHttpResponse::ReadAnswer(const std::string& data, std::string& why) {
    if (data.size() > kMaxAnswerBytes) {
        why = "over " + std::to_string(kMaxAnswerBytes) + " bytes";
        return Verdict::Bad;
    }
    const nlohmann::json doc = nlohmann::json::parse(data, nullptr, false);
    if (doc.is_discarded()) {
        why = "not JSON";
        return Verdict::Bad;
    }
    if (doc.is_null()) return Verdict::Null;
    base::JsonReader r(Name());
    if (const nlohmann::json* root = r.Root(doc)) Read(r, *root);
    if (r.ok()) return Verdict::Ok;
    why = r.error();
    return Verdict::Bad;
}

std::uint64_t CpHttpResponse::BodyHash(std::string_view body) {
    std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
    // The unsigned char matters: a signed one would extend bytes of 0x80 and up into the high bits
    // and change the hash. An empty body gives the starting value.
    for (unsigned char c : body) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

void CpHttpResponse::LogAnswer(Verdict verdict, const std::string& data, int status, const std::string& msg,
                               const std::string& why) {
    if (verdict == Verdict::Bad)
        engine::LogF("{} onSuccess => unreadable answer ({}) status:{} size:{} hash:{:016x}", Name(), why, status,
                     data.size(), BodyHash(data));
    else
        engine::LogF("{} onSuccess => data:{} status:{} msg:{}", Name(), data, status, msg);
    // A null answer is recorded as "ok" too; only Bad counts as "unreadable".
    if (!method.empty()) CpRequestLog::Finished(method, verdict == Verdict::Bad ? "unreadable" : "ok", status);
}

void CpHttpResponse::Succeed(const std::string& data, int status, const std::string& msg) {
    std::string why;
    const Verdict verdict = ReadAnswer(data, why);
    LogAnswer(verdict, data, status, msg, why);
    if (verdict == Verdict::Bad && ToastsFailures() && !msg.empty()) TamoFramework::GameTips::Instance()->PopTips(msg);
    // A null answer stops here without a toast: it was logged, but there is nothing to store or
    // announce.
    if (verdict != Verdict::Ok) return;
    Store();
    // Store has finished by the time Announce runs, so listeners find the new data in place.
    Later([](CpHttpResponse& self) { self.Announce(); });
}

void CpHttpResponse::Failed(bool serverError, int errCode, const std::string& errMsg) {
    engine::LogF("{} onFailed => serverError:{} errCode:{} errMsg:{}", Name(), serverError ? "True" : "False", errCode,
                 errMsg);
    if (!method.empty()) CpRequestLog::Finished(method, "failed", errCode);
    if (ToastsFailures()) TamoFramework::GameTips::Instance()->PopTips(errMsg);
    OnFailure();
}

void CpHttpResponse::Later(std::function<void(CpHttpResponse&)> action) {
    CpHttpResponseHelper::Call([self = shared_from_this(), action = std::move(action)] { action(*self); });
}

bool CpHttpResponseHelper::IsMainThread() { return std::this_thread::get_id() == mainThread; }

void CpHttpResponseHelper::OnMainLoop(std::function<void()> action) {
    if (IsMainThread())
        action();
    else
        engine::MainThread::Post(std::move(action));
}

void CpHttpResponseHelper::Call(std::function<void()> action) {
    // Another thread posts the whole call again, so the singleton and its routine are touched only
    // on the main loop.
    if (!IsMainThread()) return engine::MainThread::Post([action = std::move(action)] { Call(action); });
    Instance()->StartRoutine(Instance()->DoCallRoutine(std::move(action)));
}

// The action is taken by value so that the coroutine keeps its own copy across the wait.
engine::Routine CpHttpResponseHelper::DoCallRoutine(std::function<void()> action) {
    co_await engine::NextFrame();
    if (action) action();
}

}  // namespace game
