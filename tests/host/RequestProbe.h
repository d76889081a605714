#pragma once
// A request callback that keeps how the request ended and on which thread.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "platform/bridge/HostBridge.h"

namespace host_test {

// The host classes the game calls: its request object and its platform helper.
inline const std::string kRequestClass = "com.veltro.network.GameRequest";
inline const std::string kPlatformClass = "com.veltro.helper.PlatformHelper";

struct RequestProbe : bridge::RequestCallback {
    struct Outcome {
        std::thread::id thread;
        bool success = false;
        bool serverError = false;  // onFailed's first argument
        int code = 0;              // the status of onSuccess, the errCode of onFailed
        std::string text;          // the data of onSuccess, the errMsg of onFailed
    };

    void onSuccess(const std::string& data, int status, const std::string&) override {
        promise.set_value({std::this_thread::get_id(), true, false, status, data});
    }
    void onFailed(bool serverError, int errCode, const std::string& errMsg) override {
        promise.set_value({std::this_thread::get_id(), false, serverError, errCode, errMsg});
    }
    // The outcome, or a failed test when none came within the time.
    Outcome Wait(std::chrono::seconds limit = std::chrono::seconds(10)) {
        if (future.wait_for(limit) != std::future_status::ready) {
            ADD_FAILURE() << "no answer within " << limit.count() << " s";
            return {};
        }
        return future.get();
    }

    std::promise<Outcome> promise;
    std::future<Outcome> future = promise.get_future();
};

}  // namespace host_test
