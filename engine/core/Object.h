#pragma once
// Base of everything that lives in the scene, and the weak handle others keep to it.
#include <memory>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
struct Anchor {
    Object* target;
};
}  // namespace detail

class Object {
public:
    Object() : anchor_(std::make_shared<detail::Anchor>(detail::Anchor{this})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { anchor_->target = nullptr; }

private:
    std::shared_ptr<detail::Anchor> anchor_;
    template <class T>
    friend class Ref;
};

// Weak handle: reads null once the object it points at has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: a null Ref is written as nullptr
    Ref(T* p) : anchor_(p ? static_cast<const Object*>(p)->anchor_ : nullptr), ptr_(p) {}  // NOLINT
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : anchor_(o.anchor_), ptr_(o.ptr_) {}  // NOLINT

    T* get() const { return anchor_ && anchor_->target ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { *this = Ref(); }

private:
    std::shared_ptr<detail::Anchor> anchor_;
    T* ptr_ = nullptr;
    template <class U>
    friend class Ref;
};

template <class T>
Ref(T*) -> Ref<T>;

}  // namespace engine
