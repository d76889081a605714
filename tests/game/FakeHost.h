#pragma once
// A host that records every call and answers from a table, installed for one test.
#include <map>
#include <string>
#include <vector>

#include "platform/AndroidHelper.h"
#include "platform/bridge/HostBridge.h"

namespace game_test {

struct HostCall {
    std::string className, method;
    bridge::Args args;
};

class FakeHost : public bridge::HostBridge {
public:
    std::vector<HostCall> calls;
    std::map<std::string, bridge::Result> answers;  // by method

    FakeHost() { game::AndroidHelper::Install(this); }
    ~FakeHost() override { game::AndroidHelper::Install(nullptr); }

    bridge::Result CallStatic(const std::string& className, const std::string& method, const bridge::Args& args) override {
        calls.push_back({className, method, args});
        auto it = answers.find(method);
        return it == answers.end() ? bridge::Result{} : it->second;
    }
    void CallObject(const std::string& className, const std::string& method, const bridge::Args& args,
                    std::shared_ptr<bridge::RequestCallback>) override {
        calls.push_back({className, method, args});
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
