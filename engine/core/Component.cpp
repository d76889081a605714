/*
 * Forwards a component's requests to its game object and to the World, which owns the enabling
 * logic and the routine scheduler. Delayed calls are ordinary routines, so they go through
 * StartRoutine and share its rules.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }

void Component::SetEnabled(bool value) { World::Get().SetEnabled(this, value); }

bool Component::isActiveAndEnabled() const { return enableCalled_; }

RoutineHandle Component::StartRoutine(Routine routine) {
    // Like the engine this stands in for: an inactive object cannot start routines.
    if (!gameObject_->activeInHierarchy() || destroyMarked_) {
        LogF("StartRoutine: {} is inactive or destroyed; the routine does not run", gameObject_->name());
        // The caller gets a default handle, and the routine's body is dropped.
        return {};
    }
    return World::Get().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { World::Get().routines().Stop(handle); }
void Component::StopAllRoutines() { World::Get().routines().StopAll(this); }

namespace {
// Parameters are taken by value so that they live in the coroutine frame; references would dangle
// once Invoke returns.
Routine DelayedCall(std::function<void()> action, float seconds) {
    co_await Seconds(seconds);
    action();
}
}  // namespace

RoutineHandle Component::Invoke(std::function<void()> action, float seconds) {
    return StartRoutine(DelayedCall(std::move(action), seconds));
}

// Nothing checks for duplicates: a method registered twice has both handlers called.
void Component::OnMessage(std::string method, std::function<void(const std::string&)> handler) {
    messages_.push_back({std::move(method), std::move(handler)});
}

}  // namespace engine
