#pragma once
// The identity of a component's exact type, stamped when it is added, so that GetComponent<T> finds a
// T by comparing ids. Whether one kind is another (a base) cannot be listed in the language, so that
// answer is worked out once per pair of kinds, kept, and never asked of the object model again.
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;

using ComponentKind = const void*;

namespace detail {
template <class T>
inline constexpr char kKindTag = 0;

// For kind T: the exact kinds seen so far and whether each is a T.
template <class T>
inline std::vector<std::pair<ComponentKind, bool>> kKnownKinds;
}  // namespace detail

template <class T>
constexpr ComponentKind KindOf() {
    return &detail::kKindTag<std::remove_cv_t<T>>;
}

}  // namespace engine
