/*
 * Owns the game objects and drives the lifecycle of their components. Adopt and Attach register
 * objects and components, and activation changes pass through RefreshActivation, which runs the
 * Awake, OnEnable and OnDisable hooks down the hierarchy. Enabling queues a component for
 * RunStarts, and the two update passes skip it until it has started. Destruction has two stages:
 * MarkDestroy only flags and queues, while FlushDestroyed runs the closing hooks and frees memory.
 * Freed entries become null in the lists, and Compact later closes the gaps and renumbers the
 * slots.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

World& World::Get() {
    static World world;
    return world;
}

void World::DestroyAll() {
    for (auto& o : objects_)
        if (o && !o->transform()->parent()) MarkDestroy(o.get());
    FlushDestroyed();
    objects_.clear();
    roots_.clear();
    updatables_.clear();
    startQueue_.clear();
    activeScene = 1;
    nextSceneHandle = 2;
}

namespace {
Transform* ParentOf(const GameObject* go) { return go->transform()->parent(); }
}  // namespace

GameObject* World::Adopt(GameObject* go, Transform* parent) {
    go->slot_ = objects_.size();
    objects_.emplace_back(go);
    Transform* t = go->transform_;
    t->gameObject_ = go;
    t->awoken_ = true;
    t->updatable_ = false;
    if (parent) {
        t->parent_ = parent;
        parent->children_.push_back(t);
    } else {
        roots_.push_back(go);
        go->scene_ = activeScene;
    }
    RefreshActivation(go);
    return go;
}

// A template is kept out of roots_, and RefreshActivation does not activate it, so attaching
// components to it runs no Awake or OnEnable.
GameObject* World::NewTemplateRoot(std::string name, std::unique_ptr<Transform> transform) {
    auto* go = new GameObject(std::move(name), std::move(transform));
    go->isTemplate_ = true;
    go->slot_ = objects_.size();
    objects_.emplace_back(go);
    go->transform_->gameObject_ = go;
    go->transform_->updatable_ = false;
    return go;
}

Component* World::Attach(GameObject* go, std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = go;
    go->components_.push_back(std::move(c));
    if (raw->updatable_) {
        raw->slot_ = updatables_.size();
        updatables_.push_back(raw);
    }
    if (go->activeInHierarchy_) {
        raw->awoken_ = true;
        raw->Awake();
        // Awake may have switched the object off, disabled or destroyed the component, or already
        // caused it to be enabled, so each condition is tested again. On an inactive object, Awake
        // waits for Activate.
        if (go->activeInHierarchy_ && raw->enabled_ && !raw->enableCalled_ && !raw->destroyMarked_)
            EnableComponent(raw);
    }
    return raw;
}

void World::EnableComponent(Component* c) {
    // The flag is set before the hook, so an OnEnable that disables its own component gets the
    // matching OnDisable. startQueued_ keeps a component that is switched off and on again from
    // being queued twice.
    c->enableCalled_ = true;
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        startQueue_.push_back(c);
    }
    c->OnEnable();
}

void World::DisableComponent(Component* c) {
    c->enableCalled_ = false;
    c->OnDisable();
}

void World::SetActive(GameObject* go, bool value) {
    if (go->activeSelf_ == value) return;
    go->activeSelf_ = value;
    RefreshActivation(go);
}

void World::SetEnabled(Component* c, bool value) {
    if (c->enabled_ == value) return;
    c->enabled_ = value;
    GameObject* go = c->gameObject_;
    // On an inactive object only the enabled_ flag changes; Activate reads it later.
    if (!go || !go->activeInHierarchy_ || c->destroyMarked_) return;
    if (value && !c->enableCalled_)
        EnableComponent(c);
    else if (!value && c->enableCalled_)
        DisableComponent(c);
}

void World::RefreshActivation(GameObject* go) {
    Transform* parent = ParentOf(go);
    // An object is active only if its own flag and its whole chain of parents allow it. Switching
    // on a child under an inactive parent therefore runs no hooks until the parent is activated.
    bool want = !go->isTemplate_ && go->activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
    if (want == go->activeInHierarchy_) return;
    if (want)
        Activate(go);
    else
        Deactivate(go);
}

void World::Activate(GameObject* go) {
    go->activeInHierarchy_ = true;
    // Hooks may add components or change activation; indices and re-checks keep the walk sound.
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
        if (!go->activeInHierarchy_) return;
        Component* c = go->components_[i].get();
        if (c->destroyMarked_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (go->activeInHierarchy_ && c->enabled_ && !c->enableCalled_ && !c->destroyMarked_) EnableComponent(c);
    }
    RefreshChildren(go);
}

void World::Deactivate(GameObject* go) {
    go->activeInHierarchy_ = false;
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        // Routines stop when the object goes inactive, even for a disabled component; SetEnabled
        // alone does not stop them.
        routines_.StopAll(c);
        if (c->enableCalled_) DisableComponent(c);
        if (go->activeInHierarchy_) return;  // a hook turned it back on; that activation handled the rest
    }
    RefreshChildren(go);
}

void World::RefreshChildren(GameObject* go) {
    // Hooks may reparent children during the walk, so walk a snapshot (on the stack when small).
    const auto& live = go->transform_->children_;
    std::array<Transform*, 16> small{};
    std::vector<Transform*> large;
    Transform* const* kids = small.data();
    if (live.size() <= small.size()) {
        std::copy(live.begin(), live.end(), small.begin());
    } else {
        large = live;
        kids = large.data();
    }
    // n is read before the first hook runs and so matches the snapshot. A child that a hook has
    // moved to another parent is skipped.
    for (std::size_t i = 0, n = live.size(); i < n; ++i)
        if (kids[i]->parent_ == go->transform_) RefreshActivation(kids[i]->gameObject_);
}

void World::MarkDestroy(GameObject* go) {
    if (!go || go->destroyMarked_) return;
    // The whole subtree is flagged at once, but only its top is queued, since freeing that object
    // frees those below it.
    detail::VisitHierarchy(go, true, [](GameObject* o) {
        o->destroyMarked_ = true;
        return false;
    });
    destroyQueue_.push_back(go);
}

void World::MarkDestroy(Component* c) {
    if (!c || c->destroyMarked_) return;
    if (c == c->gameObject_->transform_) {
        LogF("Destroy: the transform of {} cannot be destroyed alone", c->gameObject_->name_);
        return;
    }
    c->destroyMarked_ = true;
    destroyComponentQueue_.push_back(c);
}

void World::FlushDestroyed() {
    // Hooks may mark more objects while this runs. The swaps below let those marks collect in
    // fresh queues for the next round, and the limit of 64 ends a chain of hooks that keeps
    // destroying.
    for (int round = 0; round < 64 && (!destroyQueue_.empty() || !destroyComponentQueue_.empty()); ++round) {
        std::vector<Component*> comps;
        comps.swap(destroyComponentQueue_);
        for (Component* c : comps) {
            GameObject* go = c->gameObject_;
            if (go->destroyMarked_) continue;  // goes with its object below
            routines_.StopAll(c);
            if (c->enableCalled_) DisableComponent(c);
            if (c->awoken_) c->OnDestroy();
            // The entry is nulled rather than erased, because erasing would shift the slots of the
            // components after it.
            if (c->updatable_) updatables_[c->slot_] = nullptr;
            if (c->startQueued_) std::erase(startQueue_, c);
            auto it = std::find_if(go->components_.begin(), go->components_.end(),
                                   [c](auto& p) { return p.get() == c; });
            if (it != go->components_.end()) go->components_.erase(it);
            needsCompact_ = true;
        }

        std::vector<GameObject*> queue;
        queue.swap(destroyQueue_);
        // Only the top-most marked objects: freeing one frees its subtree.
        std::erase_if(queue, [](GameObject* go) {
            Transform* p = ParentOf(go);
            return p && p->gameObject()->destroyMarked_;
        });
        // The closing hooks run for the whole queue before the next loop frees anything, so a hook
        // can still reach other objects doomed in the same round.
        for (GameObject* go : queue) {
            if (go->activeInHierarchy_) Deactivate(go);
            detail::VisitHierarchy(go, true, [this](GameObject* o) {
                for (std::size_t i = 0; i < o->components_.size(); ++i) {
                    Component* c = o->components_[i].get();
                    routines_.StopAll(c);
                    if (c->awoken_ && c->updatable_) c->OnDestroy();
                }
                return false;
            });
        }
        for (GameObject* go : queue) {
            go->transform_->DetachFromParent();
            Free(go);
        }
    }
    Compact();
}

void World::Free(GameObject* go) {
    // Children are freed first, while this object's child list still exists. Resetting the entry
    // in objects_ deletes the object, so it must not be used after that.
    for (Transform* k : go->transform_->children_) Free(k->gameObject_);
    for (auto& c : go->components_) {
        if (c->updatable_ && c->slot_ < updatables_.size() && updatables_[c->slot_] == c.get())
            updatables_[c->slot_] = nullptr;
        if (c->startQueued_) std::erase(startQueue_, c.get());
    }
    objects_[go->slot_].reset();
    needsCompact_ = true;
}

void World::Compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    // Removing the nulls moves later entries forward, so slots are renumbered: in [A, null, C], C
    // goes from slot 2 to 1.
    std::erase(updatables_, nullptr);
    for (std::size_t i = 0; i < updatables_.size(); ++i) updatables_[i]->slot_ = i;
    std::erase(objects_, nullptr);
    for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
}

void World::DestroyScene(int sceneHandle) {
    std::vector<GameObject*> doomed;
    for (GameObject* r : roots_)
        if (r->scene_ == sceneHandle) doomed.push_back(r);
    // Only roots are compared with the scene handle; their children go with them.
    for (GameObject* r : doomed) MarkDestroy(r);
    FlushDestroyed();
}

void World::RunStarts() {
    std::vector<Component*> batch;
    // The queue is swapped out, so components enabled by a Start in this batch wait for the next
    // call.
    batch.swap(startQueue_);
    for (Component* c : batch) c->startQueued_ = false;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Component* c = batch[i];
        // Components freed meanwhile were erased from startQueue_, not from this batch: check the object.
        if (!c || c->started_ || c->destroyMarked_ || !c->enableCalled_) continue;
        if (c->gameObject_->destroyMarked_) continue;
        // Set before the call, so a component that is switched off and on inside its own Start is
        // not queued again.
        c->started_ = true;
        c->Start();
    }
}

void World::RunUpdates() {
    // The count is fixed at the start, so components attached during the pass get their first
    // Update in a later one.
    for (std::size_t i = 0, n = updatables_.size(); i < n; ++i) {
        Component* c = updatables_[i];
        if (c && c->started_ && c->enableCalled_ && !c->destroyMarked_ && !c->gameObject_->destroyMarked_)
            c->Update();
    }
}

void World::RunLateUpdates() {
    for (std::size_t i = 0, n = updatables_.size(); i < n; ++i) {
        Component* c = updatables_[i];
        if (c && c->started_ && c->enableCalled_ && !c->destroyMarked_ && !c->gameObject_->destroyMarked_)
            c->LateUpdate();
    }
}

void World::Broadcast(const std::function<void(Component*)>& hook) {
    for (std::size_t i = 0, n = updatables_.size(); i < n; ++i) {
        Component* c = updatables_[i];
        // Neither enabled_ nor started_ is tested, so the hook also reaches disabled components on
        // active objects.
        if (c && c->awoken_ && !c->destroyMarked_ && c->gameObject_->activeInHierarchy_) hook(c);
    }
}

}  // namespace engine
