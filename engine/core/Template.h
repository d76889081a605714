#pragma once
// Scene-object templates: a named build function instead of a stored object graph. An instance is built
// fresh by the function; the master copy (built once, never active, outside every scene) lets callers look
// at a template's components without making an instance.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

class Prefab {
public:
    using Build = std::function<void(GameObject& root)>;
    // Makes the root's transform; null: a plain Transform (UI templates pass a RectTransform maker).
    using TransformFactory = std::unique_ptr<Transform> (*)();
    Prefab(std::string name, Build build, bool active = true, TransformFactory makeTransform = nullptr);
    ~Prefab();

    const std::string& name() const { return name_; }
    bool active() const { return active_; }
    GameObject* master() const;
    GameObject* Instantiate(Transform* parent) const;

private:
    std::string name_;
    Build build_;
    bool active_;
    TransformFactory makeTransform_;
    mutable Ref<GameObject> master_;
};

// The instance keeps the template's active state and name; under `parent` with its local placement.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
// `original` must be a template's master copy or an instance of one: the clone is built from the template.
// Anything else logs a line and gives null.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);

}  // namespace engine
