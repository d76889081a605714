#pragma once
// A host that records every call and answers from a table, installed for one test. Requests on the host's
// request object are answered from `replies` (inside the call, or from a worker thread that has finished
// when the call returns); a request without a reply keeps its callback in the call for the test to answer.
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/AndroidHelper.h"
#include "platform/bridge/HostBridge.h"

namespace game_test {

struct HostCall {
    std::string className, method;
    bridge::Args args;
    std::shared_ptr<bridge::RequestCallback> callback;
};

// onSuccess(data, status, msg), or with `failed` onFailed(true, status, msg).
struct Reply {
    std::string data;
    int status = 0;
    std::string msg;
    bool failed = false;
    bool fromThread = false;

    static Reply Ok(std::string data, int status = 0, std::string msg = "") { return {std::move(data), status, std::move(msg), false, false}; }
    static Reply Fail(int errCode, std::string errMsg) { return {"", errCode, std::move(errMsg), true, false}; }
    Reply FromThread() && {
        fromThread = true;
        return std::move(*this);
    }
};

class FakeHost : public bridge::HostBridge {
public:
    std::vector<HostCall> calls;
    std::map<std::string, bridge::Result> answers;  // by method
    std::map<std::string, Reply> replies;           // by request method

    FakeHost() { game::AndroidHelper::Install(this); }
    ~FakeHost() override { game::AndroidHelper::Install(nullptr); }

    bridge::Result CallStatic(const std::string& className, const std::string& method, const bridge::Args& args) override {
        calls.push_back({className, method, args, nullptr});
        auto it = answers.find(method);
        return it == answers.end() ? bridge::Result{} : it->second;
    }
    void CallObject(const std::string& className, const std::string& method, const bridge::Args& args,
                    std::shared_ptr<bridge::RequestCallback> callback) override {
        calls.push_back({className, method, args, callback});
        auto it = replies.find(method);
        if (it == replies.end() || !callback) return;
        auto answer = [callback, reply = it->second] {
            if (reply.failed)
                callback->onFailed(true, reply.status, reply.msg);
            else
                callback->onSuccess(reply.data, reply.status, reply.msg);
        };
        if (it->second.fromThread)
            std::thread(answer).join();
        else
            answer();
    }

    // The calls of `method`, in order.
    std::vector<HostCall> Of(const std::string& method) const {
        std::vector<HostCall> out;
        for (const auto& c : calls)
            if (c.method == method) out.push_back(c);
        return out;
    }
    // The first text argument of each call of `method`.
    std::vector<std::string> Texts(const std::string& method) const {
        std::vector<std::string> out;
        for (const auto& c : Of(method)) out.push_back(std::get<std::string>(c.args.at(0)));
        return out;
    }
};

}  // namespace game_test
