#pragma once
// Template members of GameObject and Component; included at the end of GameObject.h.
#include <functional>
#include <type_traits>

#include "engine/core/Component.h"

namespace engine {

namespace detail {
// Walks the object and its descendants (depth first, hierarchy order) until `visit` returns true.
void VisitHierarchy(const GameObject* root, bool includeInactive, const std::function<bool(GameObject*)>& visit);
// Walks every object of the loaded scenes in hierarchy order until `visit` returns true.
void VisitAllObjects(const std::function<bool(GameObject*)>& visit);
GameObject* ParentObject(const GameObject* go);
GameObject* AdoptObject(GameObject* go, Transform* parent);

// `c` as a T, or null.
template <class T>
T* AsKind(Component* c) {
    static_assert(std::is_base_of_v<Component, T>, "components are found by kinds of component");
    const ComponentKind kind = c->kind();
    if (kind == KindOf<T>()) return static_cast<T*>(c);
    if constexpr (std::is_final_v<T>) {
        return nullptr;
    } else {
        if (!kind) return dynamic_cast<T*>(c);  // a transform made by hand
        auto& known = kKnownKinds<std::remove_cv_t<T>>;
        for (const auto& [k, is] : known)
            if (k == kind) return is ? static_cast<T*>(c) : nullptr;
        const bool is = dynamic_cast<T*>(c) != nullptr;  // the first time this pair of kinds meets
        known.emplace_back(kind, is);
        return is ? static_cast<T*>(c) : nullptr;
    }
}
}  // namespace detail

template <class TTransform>
GameObject* GameObject::CreateWith(std::string name, Transform* parent) {
    return CreateWithTransform(std::move(name), MakeComponent<TTransform>(), parent);
}

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
    return static_cast<T*>(Attach(MakeComponent<T>(std::forward<A>(args)...)));
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = detail::AsKind<T>(c.get()); t && !c->destroyMarked_) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = detail::AsKind<T>(c.get()); t && !c->destroyMarked_) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    detail::VisitHierarchy(this, includeInactive, [&](GameObject* go) { return (found = go->GetComponent<T>()); });
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    detail::VisitHierarchy(this, includeInactive, [&](GameObject* go) {
        for (auto* t : go->GetComponents<T>()) out.push_back(t);
        return false;
    });
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (auto* go = const_cast<GameObject*>(this); go; go = detail::ParentObject(go))
        if (auto* t = go->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* FindObjectOfType() {
    T* found = nullptr;
    detail::VisitAllObjects([&](GameObject* go) {
        if (!go->activeInHierarchy()) return false;
        for (auto* t : go->GetComponents<T>())
            if (t->enabled()) return (found = t) != nullptr;
        return false;
    });
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    detail::VisitAllObjects([&](GameObject* go) {
        if (go->activeInHierarchy())
            for (auto* t : go->GetComponents<T>())
                if (t->enabled()) out.push_back(t);
        return false;
    });
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace engine
