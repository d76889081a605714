#pragma once
// Reading outside JSON without exceptions: a missing key keeps its default, a value of the wrong type is
// an error naming its path ("groups[2].row"), and the first error is the one kept.
#include <nlohmann/json.hpp>

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

namespace base {

class JsonReader {
public:
    using json = nlohmann::json;

    // `source` opens every error line: the settings type or the kind of message being read.
    explicit JsonReader(std::string_view source) : source_(source) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    void Fail(const std::string& path, std::string_view what) {
        if (error_.empty()) error_ = source_ + ": " + path + ": " + std::string(what);
    }
    // For callers that report through json exceptions (the settings registry catches them).
    void ThrowIfFailed(const json& at) const {
        if (!ok()) throw json::other_error::create(501, error_, &at);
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

    // Each reader leaves `out` unchanged when the key is absent; `at` is the path of `obj`, ending in '.'.
    void Int(const json& obj, const char* key, int& out, const std::string& at) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_number_integer()) return Fail(at + key, "expected an integer");
        auto v = it->get<std::int64_t>();
        if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX))
            return Fail(at + key, "integer out of range");
        if (v < INT_MIN || v > INT_MAX) return Fail(at + key, "integer out of range");
        out = static_cast<int>(v);
    }
    void String(const json& obj, const char* key, std::string& out, const std::string& at) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_string()) return Fail(at + key, "expected a string");
        out = it->get<std::string>();
    }
    // The array (object) under key, or null when absent (or wrong, with the error set).
    const json* Array(const json& obj, const char* key, const std::string& at) {
        return Typed(obj, key, at, &json::is_array, "expected an array");
    }
    const json* Object(const json& obj, const char* key, const std::string& at) {
        return Typed(obj, key, at, &json::is_object, "expected an object");
    }
    // Calls read(element, path of the element ending in '.') for each object of the array under key, in
    // order, until an error; an element that is not an object is the error.
    template <class Read>
    void Objects(const json& obj, const char* key, const std::string& at, Read read) {
        const json* list = Array(obj, key, at);
        for (std::size_t i = 0; list && i < list->size() && ok(); ++i) {
            const std::string path = at + key + "[" + std::to_string(i) + "]";
            if (!(*list)[i].is_object()) return Fail(path, "expected an object");
            read((*list)[i], path + ".");
        }
    }

private:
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
    std::string error_;
    json doc_;
};

}  // namespace base
