/*
 * Creates, finds and messages game objects, leaving ownership and state changes to the World. New
 * objects are handed to World::Adopt, and activation, attachment and destruction are passed on in
 * the same way. Searches walk the World's roots depth first through the visitors in detail, where
 * a visitor returns true to stop.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(std::string name, std::unique_ptr<Transform> transform) : name_(std::move(name)) {
    // The raw pointer must be taken before the move, which leaves the unique_ptr null.
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return CreateWith<Transform>(std::move(name), parent);
}

GameObject* GameObject::CreateWithTransform(std::string name, std::unique_ptr<Transform> transform, Transform* parent) {
    return detail::AdoptObject(new GameObject(std::move(name), std::move(transform)), parent);
}

// Inactive objects are walked too but never match. The cost grows with the size of the scene.
GameObject* GameObject::Find(std::string_view name) {
    GameObject* found = nullptr;
    detail::VisitAllObjects([&](GameObject* go) {
        if (go->activeInHierarchy() && go->name() == name) found = go;
        return found != nullptr;
    });
    return found;
}

void GameObject::SetActive(bool value) { World::Get().SetActive(this, value); }

// Only the root's scene_ counts, so this climbs to the root first.
int GameObject::sceneHandle() const {
    const GameObject* go = this;
    while (go->transform_->parent()) go = go->transform_->parent()->gameObject();
    return go->scene_;
}

Component* GameObject::Attach(std::unique_ptr<Component> c) { return World::Get().Attach(this, std::move(c)); }

namespace detail {
void VisitHierarchy(const GameObject* root, bool includeInactive, const std::function<bool(GameObject*)>& visit) {
    // Explicit stack: depth first, children in sibling order.
    std::vector<GameObject*> stack{const_cast<GameObject*>(root)};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        // Skipping here leaves the children unpushed, so the whole subtree is passed over.
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (visit(go)) return;
        // Read after the visit, so children the visitor adds to this object are walked as well.
        auto& kids = go->transform()->children();
        // Pushed in reverse because the stack pops the last one first: for children A and B, A and
        // its subtree come before B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
}

void VisitAllObjects(const std::function<bool(GameObject*)>& visit) {
    bool stop = false;
    for (GameObject* root : World::Get().roots()) {
        // VisitHierarchy returns nothing, so the flag carries the visitor's stop out to the loop
        // over roots.
        VisitHierarchy(root, true, [&](GameObject* go) { return stop = visit(go); });
        if (stop) return;
    }
}

GameObject* ParentObject(const GameObject* go) {
    Transform* p = go->transform()->parent();
    return p ? p->gameObject() : nullptr;
}

GameObject* AdoptObject(GameObject* go, Transform* parent) { return World::Get().Adopt(go, parent); }
}  // namespace detail

void Destroy(GameObject* obj) { World::Get().MarkDestroy(obj); }
void Destroy(Component* component) { World::Get().MarkDestroy(component); }

void DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    while (obj->transform()->parent()) obj = obj->transform()->parent()->gameObject();
    // Only roots carry a scene, so the topmost ancestor is moved and its whole tree goes along,
    // siblings of obj included.
    World::Get().MoveToScene(obj, World::kDontDestroyScene);
}

void BroadcastApplicationPause(bool paused) {
    // The hooks are protected in Component, so the call goes through World, which is its friend.
    World::Get().Broadcast([paused](Component* c) { World::CallPause(c, paused); });
}

void BroadcastApplicationQuit() {
    World::Get().Broadcast([](Component* c) { World::CallQuit(c); });
}

bool SendMessage(std::string_view objectName, std::string_view method, const std::string& text) {
    GameObject* go = GameObject::Find(objectName);
    if (!go) {
        LogF("SendMessage: no active object named {} for {}", objectName, method);
        return false;
    }
    // Handlers are copied out before any runs, so one that adds components or registers messages
    // cannot upset the loops above. They run in component order, then in order of registration.
    std::vector<std::function<void(const std::string&)>> handlers;
    for (auto& c : go->components())
        for (auto& m : World::MessagesOf(c.get()))
            if (m.method == method) handlers.push_back(m.handler);
    if (handlers.empty()) {
        LogF("SendMessage: {} has no receiver for {}", objectName, method);
        return false;
    }
    for (auto& h : handlers) h(text);
    return true;
}

}  // namespace engine
