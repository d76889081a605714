#pragma once
// A request's arguments by name, each required, type- and range-checked. The first wrong one makes the
// refusal.
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "base/JsonReader.h"
#include "service/GameService.h"

namespace service {

class Args {
public:
    Args(const std::string& method, const nlohmann::json& args);

    int Int(const char* name, int lo, int hi);
    std::string Text(const char* name, std::size_t maxLength);

    bool ok() const { return reader_.ok(); }
    Answer Refusal() const;

private:
    const nlohmann::json* Find(const char* name);

    base::JsonReader reader_;
    const nlohmann::json& args_;
};

}  // namespace service
