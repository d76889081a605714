/*
 * Reads named arguments and remembers the first failure in the reader. Getters return 0 or an
 * empty text on failure, so callers test ok() before using values.
 */
#include "service/Args.h"

namespace service {

// Keeps a reference to the JSON, which must outlive this object.
Args::Args(const std::string& method, const nlohmann::json& args) : reader_(method), args_(args) {
    if (!args_.is_object()) reader_.Fail("arguments", "expected an object");
}

// After a failure nothing more is looked up, so the first error stays.
const nlohmann::json* Args::Find(const char* name) {
    if (!ok()) return nullptr;
    auto it = args_.find(name);
    if (it == args_.end()) {
        reader_.Fail(name, "missing");
        return nullptr;
    }
    return &*it;
}

int Args::Int(const char* name, int lo, int hi) {
    int out = 0;
    if (const nlohmann::json* v = Find(name)) reader_.Integer(*v, out, name, lo, hi);
    return out;
}

std::string Args::Text(const char* name, std::size_t maxLength) {
    std::string out;
    const nlohmann::json* v = Find(name);
    if (!v) return out;
    if (!v->is_string() || v->get_ref<const std::string&>().size() > maxLength)
        reader_.Fail(name, "expected a text of at most " + std::to_string(maxLength) + " bytes");
    else
        out = v->get<std::string>();
    return out;
}

Answer Args::Refusal() const {
    return Answer{status::kBadRequest, "请求有误：" + reader_.error(), nlohmann::json::object()};
}

}  // namespace service
