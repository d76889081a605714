#pragma once
// What the game asks of the phone's host: static calls by class and method name, and instance requests on
// the host's request object that answer later through a callback, possibly from another thread.
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace bridge {

using Arg = std::variant<bool, int, double, std::string>;
using Args = std::vector<Arg>;

// The answer of a static call: nothing (void methods), a bool or a text.
using Result = std::variant<std::monostate, bool, std::string>;

class RequestCallback {
public:
    virtual ~RequestCallback() = default;
    virtual void onSuccess(const std::string& data, int status, const std::string& msg) = 0;
    virtual void onFailed(bool serverError, int errCode, const std::string& errMsg) = 0;
};

class HostBridge {
public:
    virtual ~HostBridge() = default;
    virtual Result CallStatic(const std::string& className, const std::string& method, const Args& args) = 0;
    // An instance method of the object of `className`; the callback is the last argument.
    virtual void CallObject(const std::string& className, const std::string& method, const Args& args,
                            std::shared_ptr<RequestCallback> callback) = 0;
};

}  // namespace bridge
