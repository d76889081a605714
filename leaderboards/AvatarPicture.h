#pragma once
// An avatar as the service sends it (PNG or JPEG bytes) turned into a sprite; null for anything else.
#include <string>
#include <string_view>

#include "engine/render/Sprite.h"

namespace game {

engine::SpritePtr DecodeAvatar(const std::string& name, std::string_view bytes);

}  // namespace game
