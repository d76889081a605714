#pragma once
// The simple (unqualified) name of a type, e.g. "AdManager" for TamoFramework::AdManager: the names that
// singletons give their scene objects and that settings files and save keys are looked up by.
#include <string_view>

namespace engine {

namespace detail {
template <class T>
constexpr std::string_view RawTypeName() {
    std::string_view f = __PRETTY_FUNCTION__;  // "... RawTypeName() [with T = ns::Name; ...]" or "[T = ns::Name]"
    auto start = f.find("T = ") + 4;
    auto end = f.find_first_of(";]", start);
    return f.substr(start, end - start);
}
}  // namespace detail

template <class T>
constexpr std::string_view TypeName() {
    std::string_view n = detail::RawTypeName<T>();
    if (auto lt = n.find('<'); lt != std::string_view::npos) n = n.substr(0, lt);
    if (auto colon = n.rfind("::"); colon != std::string_view::npos) n = n.substr(colon + 2);
    return n;
}

}  // namespace engine
