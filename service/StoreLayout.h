#pragma once
// The store's tables, one text for both databases: each step takes a store from the layout before it to
// the next. A store newer than kLayoutVersion is refused rather than misread.
#include <string>

#include "service/Sql.h"

namespace service {

inline constexpr int kLayoutVersion = 4;

// The steps from layout `from` to kLayoutVersion, as one script.
std::string LayoutSteps(int from, Dialect dialect);

}  // namespace service
