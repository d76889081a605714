#pragma once
// Reading outside JSON (settings files, stored records, scripts) without exceptions and without undefined
// behaviour: a missing key keeps its default; a value of the wrong type or out of range leaves its default
// and is an error naming its path ("groups[2].row"). Numbers are range-checked before any conversion, lists
// and texts have a bound. Errors are kept as lines for the caller to log; the first is `error()`.
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/EnumNames.h"

namespace base {

class JsonReader;

// Bounds on what outside input may make us hold.
inline constexpr std::size_t kMaxJsonList = 4096;
inline constexpr std::size_t kMaxJsonText = 64 * 1024;

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsTextMap : std::false_type {};
template <class T>
struct IsTextMap<std::map<std::string, T>> : std::true_type {};
}  // namespace detail

class JsonReader {
public:
    using json = nlohmann::json;
    static constexpr std::size_t kMaxErrors = 16;

    // `source` opens every error line: the settings type, the record or the kind of message being read.
    // Every integer read by Value lies within ±maxInteger (records: counters that cannot overflow).
    explicit JsonReader(std::string_view source, std::int64_t maxInteger = INT64_MAX)
        : source_(source), maxInteger_(maxInteger) {}

    bool ok() const { return errors_.empty(); }
    const std::string& error() const { return ok() ? none_ : errors_.front(); }
    // One line per wrong value, the first kMaxErrors of them.
    const std::vector<std::string>& errors() const { return errors_; }
    // Every wrong value so far, past the kMaxErrors kept (a caller compares counts around a part it reads).
    std::size_t failures() const { return failures_; }
    void Fail(const std::string& path, std::string_view what) {
        ++failures_;
        if (errors_.size() < kMaxErrors) errors_.push_back(source_ + ": " + path + ": " + std::string(what));
    }
    // For callers that refuse a body whole through json exceptions (a script's record patch).
    void ThrowIfFailed(const json& at) const {
        if (!ok()) throw json::other_error::create(501, error(), &at);
    }

    // The root object of `text`, or null (with the error set).
    const json* Root(std::string_view text) {
        doc_ = json::parse(text.begin(), text.end(), nullptr, false);
        if (doc_.is_discarded()) {
            Fail("file", "is not valid JSON");
            return nullptr;
        }
        return Root(doc_);
    }
    const json* Root(const json& doc) {
        if (doc.is_object()) return &doc;
        Fail("file", "is not a JSON object");
        return nullptr;
    }

    // Each reader leaves `out` unchanged when the key is absent or its value wrong; `at` is the path of
    // `obj`, ending in '.' (or empty at the root).
    template <class T>
    void Field(const json& obj, const char* key, T& out, const std::string& at) {
        if (auto it = obj.find(key); it != obj.end()) Value(*it, out, at + key);
    }
    void Int(const json& obj, const char* key, int& out, const std::string& at, int lo = INT32_MIN,
             int hi = INT32_MAX) {
        if (auto it = obj.find(key); it != obj.end()) Integer(*it, out, at + key, lo, hi);
    }

    // The array (object) under key, or null when absent (or wrong, with the error set).
    const json* Array(const json& obj, const char* key, const std::string& at) {
        const json* list = Typed(obj, key, at, &json::is_array, "expected an array");
        if (list && list->size() > kMaxJsonList) {
            Fail(at + key, "has more than " + std::to_string(kMaxJsonList) + " entries");
            return nullptr;
        }
        return list;
    }
    const json* Object(const json& obj, const char* key, const std::string& at) {
        return Typed(obj, key, at, &json::is_object, "expected an object");
    }
    // Calls read(element, path of the element ending in '.') for each object of the array under key, in
    // order; an element that is not an object is an error and is skipped.
    template <class Read>
    void Objects(const json& obj, const char* key, const std::string& at, Read read) {
        const json* list = Array(obj, key, at);
        for (std::size_t i = 0; list && i < list->size(); ++i) {
            const std::string path = at + key + "[" + std::to_string(i) + "]";
            if ((*list)[i].is_object())
                read((*list)[i], path + ".");
            else
                Fail(path, "expected an object");
        }
    }

    // Integers of any width, floats, bools, texts, enumerations with a base::EnumTable (by name or stored
    // value), vectors, arrays, text-keyed maps, records with ReadFields (BP_RECORD) and any type with a
    // ReadJson(JsonReader&, const json&, T&, path) found by argument-dependent look-up.
    template <class T>
    void Value(const json& v, T& out, const std::string& path) {
        if constexpr (std::is_same_v<T, bool>) {
            if (!v.is_boolean()) return Fail(path, "expected true or false");
            out = v.get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            using L = std::numeric_limits<T>;
            const T lo = std::cmp_less(L::min(), -maxInteger_) ? static_cast<T>(-maxInteger_) : L::min();
            const T hi = std::cmp_greater(L::max(), maxInteger_) ? static_cast<T>(maxInteger_) : L::max();
            Integer(v, out, path, lo, hi);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!v.is_number()) return Fail(path, "expected a number");
            const double d = v.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
                return Fail(path, "number out of range");
            out = static_cast<T>(d);
        } else if constexpr (std::is_enum_v<T>) {
            Enum(v, out, path);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!v.is_string()) return Fail(path, "expected a string");
            if (v.get_ref<const std::string&>().size() > kMaxJsonText) return Fail(path, "text too long");
            out = v.get<std::string>();
        } else if constexpr (detail::IsVector<T>::value) {
            if (!List(v, path, kMaxJsonList)) return;
            T read(v.size());
            for (std::size_t i = 0; i < v.size(); ++i) Value(v[i], read[i], Index(path, i));
            out = std::move(read);
        } else if constexpr (detail::IsArray<T>::value) {
            if (!List(v, path, out.size())) return;
            for (std::size_t i = 0; i < v.size(); ++i) Value(v[i], out[i], Index(path, i));
        } else if constexpr (detail::IsTextMap<T>::value) {
            if (!v.is_object()) return Fail(path, "expected an object");
            if (v.size() > kMaxJsonList) return Fail(path, "has too many entries");
            T read;
            for (auto it = v.begin(); it != v.end(); ++it) Value(it.value(), read[it.key()], path + "." + it.key());
            out = std::move(read);
        } else if constexpr (requires { T::ReadFields(*this, v, out, path); }) {
            if (!v.is_object()) return Fail(path, "expected an object");
            T::ReadFields(*this, v, out, path.empty() ? path : path + ".");
        } else {
            ReadJson(*this, v, out, path);
        }
    }

    // An integer within lo..hi, checked on the JSON number itself so nothing out of range is ever converted.
    template <class T>
    void Integer(const json& v, T& out, const std::string& path, T lo, T hi) {
        if (!v.is_number_integer()) return Fail(path, "expected an integer");
        const bool inRange = v.is_number_unsigned() ? InRange(v.get<std::uint64_t>(), lo, hi)
                                                     : InRange(v.get<std::int64_t>(), lo, hi);
        if (!inRange) return Fail(path, "integer out of range " + std::to_string(lo) + ".." + std::to_string(hi));
        out = v.is_number_unsigned() ? static_cast<T>(v.get<std::uint64_t>()) : static_cast<T>(v.get<std::int64_t>());
    }

private:
    template <class N, class T>
    static bool InRange(N n, T lo, T hi) { return std::cmp_greater_equal(n, lo) && std::cmp_less_equal(n, hi); }
    template <class E>
    void Enum(const json& v, E& out, const std::string& path) {
        for (const auto& [value, name] : EnumTable<E>::entries) {
            const auto stored = static_cast<std::underlying_type_t<E>>(value);
            const bool byName = v.is_string() && v.get_ref<const std::string&>() == name;
            const bool byValue = v.is_number_integer() && (v.is_number_unsigned()
                                                               ? std::cmp_equal(v.get<std::uint64_t>(), stored)
                                                               : std::cmp_equal(v.get<std::int64_t>(), stored));
            if (byName || byValue) {
                out = value;
                return;
            }
        }
        Fail(path, "not a value of the enumeration");
    }
    bool List(const json& v, const std::string& path, std::size_t max) {
        if (!v.is_array()) Fail(path, "expected an array");
        else if (v.size() > max) Fail(path, "has more than " + std::to_string(max) + " entries");
        else return true;
        return false;
    }
    static std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }
    const json* Typed(const json& obj, const char* key, const std::string& at, bool (json::*is)() const noexcept,
                      std::string_view what) {
        auto it = obj.find(key);
        if (it == obj.end()) return nullptr;
        if (!((*it).*is)()) {
            Fail(at + key, what);
            return nullptr;
        }
        return &*it;
    }

    std::string source_;
    std::int64_t maxInteger_;
    std::vector<std::string> errors_;
    std::size_t failures_ = 0;
    std::string none_;
    json doc_;
};

}  // namespace base
