#include "engine/render/SdlRenderer.h"

#include <atomic>
#include <cstddef>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/render/Screen.h"

namespace engine {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {
std::atomic<std::uint64_t> nextBackendId{1};

// Textures live in the frame's own format so plain copies are straight blits in software.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

SDL_BlendMode ToSdl(BlendMode b) {
    switch (b) {
        case BlendMode::Additive: return SDL_BLENDMODE_ADD;
        case BlendMode::None: return SDL_BLENDMODE_NONE;
        default: return SDL_BLENDMODE_BLEND;
    }
}

// Backends still alive; a texture outliving its backend must not free a handle that died with it.
std::unordered_set<std::uint64_t>& LiveBackends() {
    static auto* live = new std::unordered_set<std::uint64_t>;
    return *live;
}

void ReleaseSdlTexture(void* handle, std::uint64_t backend) {
    if (LiveBackends().count(backend)) SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
}

int SdlInitVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return 0;
    return SDL_InitSubSystem(SDL_INIT_VIDEO);
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer, bool vsync)
    : window_(window), surface_(surface), renderer_(renderer), vsync_(vsync), id_(nextBackendId++) {
    LiveBackends().insert(id_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SetLogicalSize(Screen::width(), Screen::height());
}

SdlRenderer::~SdlRenderer() {
    // Uploaded textures die with the renderer; their owners see the id is gone and re-upload elsewhere.
    LiveBackends().erase(id_);
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
}

void SdlRenderer::SetLogicalSize(int width, int height) {
    width_ = width;
    height_ = height;
    if (window_) {
        SDL_RenderSetLogicalSize(renderer_, width, height);
    } else if (!surface_ || surface_->w != width || surface_->h != height) {
        // The offscreen frame is exactly the logical size: no scaling on the way out.
        SDL_Surface* next = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kTextureFormat);
        SDL_Renderer* r = next ? SDL_CreateSoftwareRenderer(next) : nullptr;
        if (!r) {
            LogF("offscreen renderer: cannot resize to {}x{}: {}", width, height, SDL_GetError());
            if (next) SDL_FreeSurface(next);
            return;
        }
        LiveBackends().erase(id_);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        surface_ = next;
        renderer_ = r;
        id_ = nextBackendId++;  // old uploads belonged to the old renderer
        LiveBackends().insert(id_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
}

SDL_Texture* SdlRenderer::Upload(const Texture& texture) {
    Texture::Upload& up = texture.upload();
    if (up.handle && up.backend == id_ && up.version == texture.version())
        return static_cast<SDL_Texture*>(up.handle);
    SDL_Texture* t = up.backend == id_ ? static_cast<SDL_Texture*>(up.handle) : nullptr;
    if (!t) {
        if (up.handle && up.release) up.release(up.handle, up.backend);
        t = SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_STATIC, texture.width(), texture.height());
        if (!t) {
            LogF("texture {}x{}: {}", texture.width(), texture.height(), SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, ToSdl(texture.blendMode()));
        SDL_SetTextureScaleMode(t, texture.scaleMode() == ScaleMode::Nearest ? SDL_ScaleModeNearest
                                                                             : SDL_ScaleModeLinear);
        up = {t, id_, 0, &ReleaseSdlTexture};
    }
    const PixelImage& p = texture.pixels();
    scratch_.resize(p.rgba.size());
    SDL_ConvertPixels(p.width, p.height, SDL_PIXELFORMAT_RGBA32, p.rgba.data(), p.width * 4, kTextureFormat,
                      scratch_.data(), p.width * 4);
    SDL_UpdateTexture(t, nullptr, scratch_.data(), p.width * 4);
    up.version = texture.version();
    return t;
}

void SdlRenderer::Clear(Color color) {
    Color32 c = Color32::From(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::FillRect(const Rect& rect, Color color) {
    Color32 c = Color32::From(color);
    if (c.a == 0) return;
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_FRect r{rect.x, rect.y, rect.width, rect.height};
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlRenderer::DrawTexture(const Texture& texture, const IntRect* src, const Rect& dst, float rotationDeg,
                              Color tint, std::uint8_t flip) {
    Color32 c = Color32::From(tint);
    if (c.a == 0) return;
    SDL_Texture* t = Upload(texture);
    if (!t) return;
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    SDL_Rect s{}, *sp = nullptr;
    if (src) {
        s = {src->x, src->y, src->w, src->h};
        sp = &s;
    }
    SDL_FRect d{dst.x, dst.y, dst.width, dst.height};
    if (rotationDeg == 0 && flip == FlipNone) {
        SDL_RenderCopyF(renderer_, t, sp, &d);
    } else {
        int f = (flip & FlipX ? SDL_FLIP_HORIZONTAL : 0) | (flip & FlipY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(renderer_, t, sp, &d, rotationDeg, nullptr, static_cast<SDL_RendererFlip>(f));
    }
}

void SdlRenderer::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) {
    if (vertices.empty()) return;
    SDL_Texture* t = texture ? Upload(*texture) : nullptr;
    if (t) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    SDL_RenderGeometry(renderer_, t, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                       static_cast<int>(vertices.size()), indices.empty() ? nullptr : indices.data(),
                       static_cast<int>(indices.size()));
}

void SdlRenderer::ApplyClip(const IntRect* clip) {
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::Present() { SDL_RenderPresent(renderer_); }

bool SdlRenderer::ReadPixels(PixelImage& out) {
    SDL_Rect vp;
    SDL_RenderGetViewport(renderer_, &vp);
    int w = width_, h = height_;
    if (window_) {
        // The window's frame is read at its output resolution (the letterboxed viewport).
        float sx = 1, sy = 1;
        SDL_RenderGetScale(renderer_, &sx, &sy);
        w = static_cast<int>(vp.w * sx);
        h = static_cast<int>(vp.h * sy);
    }
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    SDL_RenderFlush(renderer_);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) != 0) {
        LogF("read pixels: {}", SDL_GetError());
        return false;
    }
    return true;
}

std::unique_ptr<Renderer> MakeOffscreenRenderer(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kTextureFormat);
    SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
    if (!r) {
        LogF("offscreen renderer: {}", SDL_GetError());
        if (s) SDL_FreeSurface(s);
        return nullptr;
    }
    return std::make_unique<SdlRenderer>(nullptr, s, r, false);
}

std::unique_ptr<Renderer> MakeWindowRenderer(const WindowOptions& o) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // SIGINT/SIGTERM are ours (they end the run through the quit broadcast), not SDL's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SdlInitVideo() != 0) {
        LogF("blockpuzzle: no display ({}): run with --headless, or under xvfb-run", SDL_GetError());
        return nullptr;
    }
    // With no display SDL falls back to drivers that show nothing; only an explicit choice may use them.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!asked || !*asked) && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        Log("blockpuzzle: no display to open a window on: run with --headless, or under xvfb-run");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                     o.height, flags);
    if (!w) {
        LogF("blockpuzzle: cannot open a window ({}): run with --headless, or under xvfb-run", SDL_GetError());
        return nullptr;
    }
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, rflags);
    if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        LogF("blockpuzzle: cannot draw into the window ({}): run with --headless, or under xvfb-run", SDL_GetError());
        SDL_DestroyWindow(w);
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    LogF("window renderer: {} on {}{}", info.name, SDL_GetCurrentVideoDriver(), vsync ? " (vsync)" : " (60 fps cap)");
    return std::make_unique<SdlRenderer>(w, nullptr, r, vsync);
}

}  // namespace engine
