#pragma once
// The MD5 digest (RFC 1321) of some bytes, as 32 lower-case hexadecimal digits.
#include <string>
#include <string_view>

namespace MainProject {

std::string Md5Hex(std::string_view bytes);

}  // namespace MainProject
