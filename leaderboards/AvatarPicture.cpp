/*
 * Decodes an avatar's compressed bytes with SDL_image, converts the picture to tightly packed RGBA
 * and wraps it in a texture-backed sprite. Empty, undecodable or oversized input gives null.
 */
#include "leaderboards/AvatarPicture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>

#include "engine/render/Renderer.h"

namespace game {

namespace {
constexpr int kMaxSide = 512;  // an avatar is small; a larger picture is refused rather than kept
}

engine::SpritePtr DecodeAvatar(const std::string& name, std::string_view bytes) {
    if (bytes.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 lets SDL_image close rw whether or not decoding works, so there is no stream left to
    // free on the null path.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(rw ? IMG_Load_RW(rw, 1) : nullptr, SDL_FreeSurface);
    if (!loaded || loaded->w <= 0 || loaded->h <= 0 || loaded->w > kMaxSide || loaded->h > kMaxSide) return nullptr;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgba(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!rgba) return nullptr;
    engine::PixelImage image{rgba->w, rgba->h, std::vector<std::uint8_t>(static_cast<std::size_t>(rgba->w) * rgba->h * 4)};
    // Copied row by row because a surface's pitch may be larger than w * 4, while the image's rows
    // follow each other without padding.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.rgba[static_cast<std::size_t>(y) * rgba->w * 4],
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    return engine::Sprite::FromTexture("avatar:" + name, engine::Texture::Create(std::move(image)));
}

}  // namespace game
