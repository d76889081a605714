/*
 * Holds what the backends share: texture pixels kept on the CPU, the clip stack and PNG export.
 * Each pixel change raises a texture's version, so a backend can tell that the copy recorded in
 * its Upload is out of date. Clips are stored already intersected, so ApplyClip needs only the top
 * one.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<Texture> Texture::Create(PixelImage pixels, ScaleMode scale, BlendMode blend) {
    // make_shared cannot reach the private constructor.
    return std::shared_ptr<Texture>(new Texture(std::move(pixels), scale, blend));
}

Texture::~Texture() {
    if (upload_.handle && upload_.release) upload_.release(upload_.handle, upload_.backend);
}

void Texture::UpdateRegion(IntRect r, const std::uint8_t* rgba) {
    // A region not wholly inside the texture is ignored, not cropped, and the version stays.
    if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > width() || r.y + r.h > height()) return;
    // Source rows are packed at r.w pixels, texture rows at width(). In a texture 256 wide, a
    // region at (10, 2) starts at byte (2 * 256 + 10) * 4 = 2088.
    for (int row = 0; row < r.h; ++row)
        std::memcpy(&pixels_.rgba[((static_cast<std::size_t>(r.y) + row) * width() + r.x) * 4],
                    rgba + static_cast<std::size_t>(row) * r.w * 4, static_cast<std::size_t>(r.w) * 4);
    ++version_;
}

void Texture::Resize(int w, int h) {
    // Zero filling makes added area transparent; shrinking crops the right and bottom.
    PixelImage next{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 0)};
    int cw = std::min(w, width()), ch = std::min(h, height());
    for (int row = 0; row < ch; ++row)
        std::memcpy(&next.rgba[static_cast<std::size_t>(row) * w * 4],
                    &pixels_.rgba[static_cast<std::size_t>(row) * width() * 4], static_cast<std::size_t>(cw) * 4);
    pixels_ = std::move(next);
    ++version_;
    // A new size needs a new backend texture, not an update of the old one.
    if (upload_.handle && upload_.release) upload_.release(upload_.handle, upload_.backend);
    upload_ = {};
}

PixelImage Texture::TakePixels() {
    ++version_;
    return std::exchange(pixels_, {});
}

void Renderer::PushClip(const Rect& r) {
    // Rounds outwards to keep partly covered pixels: x 10.4 with width 5.2 becomes 10 to 16. w and
    // h hold the far edges until the subtraction below.
    IntRect next{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                 static_cast<int>(std::ceil(r.x + r.width)), static_cast<int>(std::ceil(r.y + r.height))};
    next.w -= next.x;
    next.h -= next.y;
    if (!clips_.empty()) {
        const IntRect& c = clips_.back();
        int x0 = std::max(c.x, next.x), y0 = std::max(c.y, next.y);
        int x1 = std::min(c.x + c.w, next.x + next.w), y1 = std::min(c.y + c.h, next.y + next.h);
        // Clips that do not overlap give an empty rectangle, which is still pushed so that each
        // PopClip matches its push.
        next = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    next.w = std::max(0, next.w);
    next.h = std::max(0, next.h);
    clips_.push_back(next);
    ApplyClip(&clips_.back());
}

void Renderer::PopClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    ApplyClip(clips_.empty() ? nullptr : &clips_.back());
}

Rect Renderer::currentClip() const {
    if (clips_.empty()) return {0, 0, static_cast<float>(logicalWidth()), static_cast<float>(logicalHeight())};
    const IntRect& c = clips_.back();
    return {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.w), static_cast<float>(c.h)};
}

bool Renderer::SaveScreenshot(const std::string& path) {
    PixelImage frame;
    if (!ReadPixels(frame)) {
        LogF("screenshot {}: the {} renderer keeps no pixels (run with --screenshot or offscreen)", path, name());
        return false;
    }
    // The surface borrows the pixels of `frame`, which must outlive it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(frame.rgba.data(), frame.width, frame.height, 32,
                                                        frame.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        LogF("screenshot {}: {}", path, SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) LogF("screenshot {}: cannot write PNG: {}", path, IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine
