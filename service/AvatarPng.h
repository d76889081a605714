#pragma once
// A player's avatar made from the player's id: a symmetric 5 x 5 pattern in a colour of its own, as a
// 60 x 60 PNG. The same id always gives the same picture.
#include <string>
#include <string_view>

namespace service {

std::string AvatarPng(std::string_view uid);

}  // namespace service
