/*
 * Hands each request to the host under the one class name kClass.
 */
#include "platform/GameRequest.h"

#include "platform/AndroidHelper.h"

namespace game {

void GameRequest::Call(const char* method, bridge::Args args, Callback cb) {
    AndroidHelper::CallAndroidObject(kClass, method, args, std::move(cb));
}

}  // namespace game
