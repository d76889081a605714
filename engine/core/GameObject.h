#pragma once
// A named node of the scene: a Transform, a list of components, an active flag and a layer.
// The world owns every GameObject; code elsewhere keeps Ref<GameObject> or raw pointers for the frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class World;
class Prefab;

class GameObject final : public Object {
public:
    // A new object at the root of the active scene (or under `parent`), active.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // The same with a transform of a derived kind (RectTransform for UI objects).
    template <class TTransform>
    static GameObject* CreateWith(std::string name, Transform* parent = nullptr);
    static GameObject* CreateWithTransform(std::string name, std::unique_ptr<Transform> transform,
                                           Transform* parent = nullptr);

    // The first active object with that name, in hierarchy order; null when there is none.
    static GameObject* Find(std::string_view name);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    Transform* transform() const { return transform_; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool isDestroyed() const { return destroyMarked_; }
    // The template this object was built from (or is the master copy of); null for plain objects.
    const Prefab* prefab() const { return prefab_; }
    int sceneHandle() const;

    template <class T, class... A>
    T* AddComponent(A&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    friend class Prefab;
    GameObject(std::string name, std::unique_ptr<Transform> transform);
    Component* Attach(std::unique_ptr<Component> c);

    std::string name_;
    std::vector<std::unique_ptr<Component>> components_;  // [0] is the transform
    Transform* transform_ = nullptr;
    int layer_ = 0;
    int scene_ = 0;  // of a root object; children take their root's
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyMarked_ = false;
    bool isTemplate_ = false;  // a template's master copy: never active, never found
    std::size_t slot_ = 0;
    const Prefab* prefab_ = nullptr;
};

// Marks for destruction at the end of the frame (children too).
void Destroy(GameObject* obj);
void Destroy(Component* component);
// The object's root survives scene loads.
void DontDestroyOnLoad(GameObject* obj);
// Broadcast to every awake component.
void BroadcastApplicationPause(bool paused);
void BroadcastApplicationQuit();
// Delivers a host message to the named object's receivers; false (with a log line) when nothing took it.
bool SendMessage(std::string_view objectName, std::string_view method, const std::string& text);

// The first active and enabled component of type T in hierarchy order.
template <class T>
T* FindObjectOfType();
template <class T>
std::vector<T*> FindObjectsOfType();

}  // namespace engine

#include "engine/core/GameObject.inl"
