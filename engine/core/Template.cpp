/*
 * Makes scene objects by running a template's build function on a fresh GameObject. Cloning an
 * object goes back to its template and builds anew, so changes made to the original since then are
 * not carried over. The master is built the same way, on first request, and then kept.
 */
#include "engine/core/Template.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

Prefab::Prefab(std::string name, Build build, bool active, TransformFactory makeTransform)
    : name_(std::move(name)), build_(std::move(build)), active_(active), makeTransform_(makeTransform) {}

namespace {
// A null factory gives a plain Transform.
std::unique_ptr<Transform> MakeTransform(Prefab::TransformFactory f) {
    return f ? f() : MakeComponent<Transform>();
}
}  // namespace

Prefab::~Prefab() {
    if (master_) Destroy(master_.get());
}

GameObject* Prefab::master() const {
    // Built again when the world has been reset since.
    if (!master_) {
        GameObject* m = World::Get().NewTemplateRoot(name_, MakeTransform(makeTransform_));
        m->prefab_ = this;
        if (build_) build_(*m);
        master_ = m;
    }
    return master_.get();
}

GameObject* Prefab::Instantiate(Transform* parent) const {
    GameObject* go = GameObject::CreateWithTransform(name_, MakeTransform(makeTransform_), parent);
    // Built inactive so that nothing wakes before the whole object exists.
    go->SetActive(false);
    // Links the object to its template, which is what later allows it to be cloned.
    go->prefab_ = this;
    if (build_) build_(*go);
    // With active_ false the finished object stays inactive until the caller switches it on.
    go->SetActive(active_);
    return go;
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) { return prefab.Instantiate(parent); }

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    if (!original->prefab()) {
        LogF("Instantiate: {} was not made from a template and cannot be cloned", original->name());
        return nullptr;
    }
    return original->prefab()->Instantiate(parent);
}

}  // namespace engine
