#include "engine/render/SdlRenderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <unordered_map>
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

// An RGBA region of `p` as an ARGB surface with run-length encoding for blending blits.
SDL_Surface* RleSurface(const PixelImage& p, const IntRect& r) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, kTextureFormat);
    if (!s) return nullptr;
    const std::uint8_t* first = &p.rgba[(static_cast<std::size_t>(r.y) * p.width + r.x) * 4];
    SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGBA32, first, p.width * 4, kTextureFormat, s->pixels, s->pitch);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceRLE(s, 1);
    return s;
}

// Box-filtered resize of an RGBA region with premultiplied alpha (no dark fringes at soft edges).
PixelImage Resample(const PixelImage& p, const IntRect& r, int w, int h) {
    PixelImage out{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    const float fx = static_cast<float>(r.w) / w, fy = static_cast<float>(r.h) / h;
    for (int y = 0; y < h; ++y) {
        float sy0 = y * fy, sy1 = std::min(static_cast<float>(r.h), sy0 + std::max(fy, 1.f));
        for (int x = 0; x < w; ++x) {
            float sx0 = x * fx, sx1 = std::min(static_cast<float>(r.w), sx0 + std::max(fx, 1.f));
            float acc[4] = {0, 0, 0, 0}, total = 0;
            for (int yy = static_cast<int>(sy0); yy < static_cast<int>(std::ceil(sy1)); ++yy) {
                float wy = std::min(sy1, yy + 1.f) - std::max(sy0, static_cast<float>(yy));
                for (int xx = static_cast<int>(sx0); xx < static_cast<int>(std::ceil(sx1)); ++xx) {
                    float wgt = wy * (std::min(sx1, xx + 1.f) - std::max(sx0, static_cast<float>(xx)));
                    const std::uint8_t* q = &p.rgba[(static_cast<std::size_t>(r.y + yy) * p.width + r.x + xx) * 4];
                    float a = q[3] * wgt;
                    acc[0] += q[0] * a, acc[1] += q[1] * a, acc[2] += q[2] * a, acc[3] += a;
                    total += wgt;
                }
            }
            std::uint8_t* d = &out.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            for (int c = 0; c < 3; ++c) d[c] = acc[3] > 0 ? static_cast<std::uint8_t>(std::lround(acc[c] / acc[3])) : 0;
            d[3] = total > 0 ? static_cast<std::uint8_t>(std::lround(acc[3] / total)) : 0;
        }
    }
    return out;
}
}  // namespace

// What a backend keeps for one texture: the renderer's copy and, offscreen, blit-ready surfaces.
struct SdlRenderer::Uploaded {
    SDL_Texture* texture = nullptr;
    SDL_Surface* surface = nullptr;  // whole texture, RLE; built on the first direct blit
    std::uint64_t surfaceVersion = 0;
    // Regions baked at a drawn size and tint (alpha quantised), least recently used dropped past a budget.
    struct Key {
        IntRect src;
        int w, h;
        Color32 tint;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::uint64_t h = 1469598103934665603ull;
            for (int v : {k.src.x, k.src.y, k.src.w, k.src.h, k.w, k.h, k.tint.r | k.tint.g << 8 | k.tint.b << 16 | k.tint.a << 24})
                h = (h ^ static_cast<std::uint32_t>(v)) * 1099511628211ull;
            return static_cast<std::size_t>(h);
        }
    };
    struct Variant {
        SDL_Surface* surface;
        std::uint64_t lastUse;
    };
    std::unordered_map<Key, Variant, KeyHash> variants;
    // Sizes and tints asked for lately and not baked: only one asked for again on a later frame is
    // baked, so a tween passing through sizes and alphas never bakes a copy per frame.
    std::vector<std::pair<Key, std::uint64_t>> misses;
    std::uint64_t variantsVersion = 0;
    std::size_t variantBytes = 0;
    void FreeVariants() {
        for (auto& [k, v] : variants) SDL_FreeSurface(v.surface);
        variants.clear();
        variantBytes = 0;
    }
    void FreeSurfaces() {
        if (surface) SDL_FreeSurface(surface);
        surface = nullptr;
        FreeVariants();
    }
};

namespace {
std::uint64_t useClock = 0;
std::uint64_t presents = 0;  // by every backend: a picture drawn offscreen and the frame count alike
constexpr std::size_t kVariantBudget = 8u << 20;  // bytes of baked copies per texture
constexpr int kMaxVariantSide = 1280;  // up to a full-screen panel

void ReleaseSdlTexture(void* handle, std::uint64_t backend) {
    auto* up = static_cast<SdlRenderer::Uploaded*>(handle);
    // The renderer's texture died with its renderer; surfaces are ours either way.
    if (up->texture && LiveBackends().count(backend)) SDL_DestroyTexture(up->texture);
    up->FreeSurfaces();
    delete up;
}

int SdlInitVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return 0;
    return SDL_InitSubSystem(SDL_INIT_VIDEO);
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer, bool drawnOnce,
                         std::vector<std::uint8_t> pixels)
    : window_(window),
      surface_(surface),
      renderer_(renderer),
      id_(nextBackendId++),
      drawnOnce_(drawnOnce),
      pixels_(std::move(pixels)) {
    LiveBackends().insert(id_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // An offscreen target starts at its surface's size, so a small picture never makes a full screen.
    if (surface_) {
        width_ = surface_->w;
        height_ = surface_->h;
    } else {
        SetLogicalSize(Screen::width(), Screen::height());
    }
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
        pixels_ = {};  // the old surface's, if it drew into its own
        surface_ = next;
        renderer_ = r;
        id_ = nextBackendId++;  // old uploads belonged to the old renderer
        LiveBackends().insert(id_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
}

SdlRenderer::Uploaded* SdlRenderer::Upload(const Texture& texture, bool withTexture) {
    Texture::Upload& slot = texture.upload();
    // The blit-ready surfaces belong to no renderer, so a popup's picture drawn offscreen and the frame
    // share them; only the renderer texture is one renderer's (the slot's backend).
    auto* up = slot.release == &ReleaseSdlTexture ? static_cast<Uploaded*>(slot.handle) : nullptr;
    if (!up) {
        if (slot.handle && slot.release) slot.release(slot.handle, slot.backend);
        up = new Uploaded;
        slot = {up, id_, 0, &ReleaseSdlTexture};
    }
    if (!withTexture || (up->texture && slot.backend == id_ && slot.version == texture.version())) return up;
    if (slot.backend != id_) {
        if (up->texture && LiveBackends().count(slot.backend)) SDL_DestroyTexture(up->texture);
        up->texture = nullptr;
        slot.backend = id_;
    }
    if (!up->texture) {
        up->texture =
            SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_STATIC, texture.width(), texture.height());
        if (!up->texture) {
            LogF("texture {}x{}: {}", texture.width(), texture.height(), SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(up->texture, ToSdl(texture.blendMode()));
        SDL_SetTextureScaleMode(up->texture, texture.scaleMode() == ScaleMode::Nearest ? SDL_ScaleModeNearest
                                                                                       : SDL_ScaleModeLinear);
    }
    const PixelImage& p = texture.pixels();
    scratch_.resize(p.rgba.size());
    SDL_ConvertPixels(p.width, p.height, SDL_PIXELFORMAT_RGBA32, p.rgba.data(), p.width * 4, kTextureFormat,
                      scratch_.data(), p.width * 4);
    SDL_UpdateTexture(up->texture, nullptr, scratch_.data(), p.width * 4);
    slot.version = texture.version();
    return up;
}

namespace {
// dst = dst * (1 - a) + c * a on every byte of a 32-bit pixel, two bytes per multiply: the colour is
// mapped to the surface's own format, and its full alpha byte gives the usual a + dst.a * (1 - a).
void BlendFillSurface(SDL_Surface* s, const SDL_Rect& r, Color32 c) {
    const Uint32 mapped = SDL_MapRGBA(s->format, c.r, c.g, c.b, 255);
    const Uint32 a = c.a + (c.a >> 7), keep = 256 - a;  // 0..256
    const Uint32 evenSrc = (mapped & 0x00FF00FF) * a, oddSrc = ((mapped >> 8) & 0x00FF00FF) * a;
    const int w = r.w;  // a local, so the stores cannot alias it and the loop vectorises
    for (int y = r.y; y < r.y + r.h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch) + r.x;
        for (int x = 0; x < w; ++x) {
            const Uint32 p = row[x];
            const Uint32 even = (((p & 0x00FF00FF) * keep + evenSrc) >> 8) & 0x00FF00FF;
            const Uint32 odd = (((p >> 8) & 0x00FF00FF) * keep + oddSrc) & 0xFF00FF00;
            row[x] = even | odd;
        }
    }
}

// The source region stretched over `d` (nearest pixel, centres mapped) and blended onto an ARGB8888
// surface by its alpha times `alpha`, within `bounds`; source pixels are RGBA bytes. Each source row is
// first picked into a run of its own, so that the blend reads and writes in order and vectorises; two
// channels per multiply, as in the fill above. A clear pixel blends to the same bytes: no branch needed.
void BlendNearestSurface(SDL_Surface* s, const SDL_Rect& bounds, const PixelImage& img, const IntRect& src,
                         const SDL_Rect& d, std::uint8_t alpha) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&d, &bounds, &r)) return;
    const int w = r.w;
    std::vector<int> columns(static_cast<std::size_t>(w));
    std::vector<Uint32> picked(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x)
        columns[static_cast<std::size_t>(x)] = src.x + std::min(src.w - 1, ((r.x + x - d.x) * 2 + 1) * src.w / (2 * d.w));
    const Uint32 ta = alpha + (alpha >> 7);  // 0..256
    int pickedRow = -1;
    for (int y = r.y; y < r.y + r.h; ++y) {
        const int sy = src.y + std::min(src.h - 1, ((y - d.y) * 2 + 1) * src.h / (2 * d.h));
        if (sy != pickedRow) {
            const auto* from = reinterpret_cast<const Uint32*>(img.rgba.data()) + static_cast<std::size_t>(sy) * img.width;
            for (int x = 0; x < w; ++x) picked[static_cast<std::size_t>(x)] = from[columns[static_cast<std::size_t>(x)]];
            pickedRow = sy;
        }
        const Uint32* in = picked.data();
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch) + r.x;
        for (int x = 0; x < w; ++x) {
            const Uint32 p = in[x];  // bytes r, g, b, a: a << 24 | b << 16 | g << 8 | r
            Uint32 a = ((p >> 24) * ta) >> 8;
            a += a >> 7;  // 0..256
            const Uint32 keep = 256 - a, q = row[x];
            const Uint32 rb = (p & 0xFF) << 16 | ((p >> 16) & 0xFF), ag = 0x00FF0000 | ((p >> 8) & 0xFF);
            const Uint32 even = ((rb * a + (q & 0x00FF00FF) * keep) >> 8) & 0x00FF00FF;
            const Uint32 odd = (ag * a + ((q >> 8) & 0x00FF00FF) * keep) & 0xFF00FF00;
            row[x] = even | odd;
        }
    }
}
}  // namespace

SDL_Surface* SdlRenderer::Variant(const Texture& texture, Uploaded& up, const IntRect& src, int w, int h,
                                  Color32 tint) {
    if (up.variantsVersion != texture.version()) {
        up.FreeVariants();
        up.variantsVersion = texture.version();
    }
    Uploaded::Key key{src, w, h, tint};
    if (auto it = up.variants.find(key); it != up.variants.end()) {
        it->second.lastUse = ++useClock;
        return it->second.surface;
    }
    auto seen = std::find_if(up.misses.begin(), up.misses.end(), [&](const auto& m) { return m.first == key; });
    // A region at its own size and colour is no tween passing by (a panel's corner): baked at once, it
    // looks the same on its first frame as on the later ones.
    const bool asItIs = w == src.w && h == src.h && tint == Color32{};
    if (!asItIs && (seen == up.misses.end() || seen->second == presents)) {
        std::erase_if(up.misses, [&](const auto& m) { return m.second + 2 < presents; });
        if (seen == up.misses.end() && up.misses.size() < 64) up.misses.emplace_back(key, presents);
        return nullptr;
    }
    if (seen != up.misses.end()) up.misses.erase(seen);
    std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
    while (!up.variants.empty() && up.variantBytes + bytes > kVariantBudget) {
        auto oldest = std::min_element(up.variants.begin(), up.variants.end(),
                                       [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        up.variantBytes -= static_cast<std::size_t>(oldest->second.surface->w) * oldest->second.surface->h * 4;
        SDL_FreeSurface(oldest->second.surface);
        up.variants.erase(oldest);
    }
    PixelImage img = (w == src.w && h == src.h) ? PixelImage{} : Resample(texture.pixels(), src, w, h);
    if (img.rgba.empty()) {
        img = {w, h, std::vector<std::uint8_t>(bytes)};
        for (int row = 0; row < h; ++row)
            std::copy_n(&texture.pixels().rgba[(static_cast<std::size_t>(src.y + row) * texture.width() + src.x) * 4],
                        static_cast<std::size_t>(w) * 4, &img.rgba[static_cast<std::size_t>(row) * w * 4]);
    }
    if (!(tint == Color32{}))
        for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
            img.rgba[i] = static_cast<std::uint8_t>(img.rgba[i] * tint.r / 255);
            img.rgba[i + 1] = static_cast<std::uint8_t>(img.rgba[i + 1] * tint.g / 255);
            img.rgba[i + 2] = static_cast<std::uint8_t>(img.rgba[i + 2] * tint.b / 255);
            img.rgba[i + 3] = static_cast<std::uint8_t>(img.rgba[i + 3] * tint.a / 255);
        }
    SDL_Surface* s = RleSurface(img, {0, 0, w, h});
    if (s) {
        up.variants.emplace(key, Uploaded::Variant{s, ++useClock});
        up.variantBytes += bytes;
    }
    return s;
}

namespace {
// A copy of `src` drawn at w x h is baked into a surface of its own (Variant) rather than scaled per draw.
bool BakesVariant(const Texture& texture, const IntRect& src, int w, int h) {
    return texture.scaleMode() == ScaleMode::Linear && texture.blendMode() == BlendMode::Alpha &&
           w <= kMaxVariantSide && h <= kMaxVariantSide && src.w <= kMaxVariantSide && src.h <= kMaxVariantSide;
}

// Software drawing has no sub-pixel placement: the edges snap to whole pixels, as it would.
SDL_Rect Snapped(const Rect& dst) {
    const int x = static_cast<int>(std::lround(dst.x)), y = static_cast<int>(std::lround(dst.y));
    return {x, y, static_cast<int>(std::lround(dst.x + dst.width)) - x,
            static_cast<int>(std::lround(dst.y + dst.height)) - y};
}
}  // namespace

SDL_Surface* SdlRenderer::WholeSurface(const Texture& texture, Uploaded& up) {
    if (!up.surface || up.surfaceVersion != texture.version()) {
        if (up.surface) SDL_FreeSurface(up.surface);
        up.surface = RleSurface(texture.pixels(), {0, 0, texture.width(), texture.height()});
        up.surfaceVersion = texture.version();
    }
    return up.surface;
}

bool SdlRenderer::WholePlainCopy(const Texture& texture, const IntRect& src, const SDL_Rect& d, Color32 tint) const {
    return src.x == 0 && src.y == 0 && src.w == texture.width() && src.h == texture.height() &&
           d.w == src.w && d.h == src.h && tint == Color32{} && texture.blendMode() == BlendMode::Alpha;
}

void SdlRenderer::PrepareTexture(const Texture& texture, const IntRect* src, const Rect& dst, Color tint) {
    Uploaded* up = Upload(texture, !surface_);  // a window draws from the renderer's copy
    if (!up || !surface_) return;
    const IntRect region = src ? *src : IntRect{0, 0, texture.width(), texture.height()};
    const SDL_Rect d = Snapped(dst);
    const Color32 c = Color32::From(tint);
    SDL_Surface* from = nullptr;
    if (WholePlainCopy(texture, region, d, c)) {
        from = WholeSurface(texture, *up);
    } else if (d.w == region.w && d.h == region.h && c == Color32{} && BakesVariant(texture, region, d.w, d.h)) {
        from = Variant(texture, *up, region, d.w, d.h, c);  // a region at its own size: a panel's corner
    }
    // The encoding SDL makes at a surface's first blit onto the frame, made now by a blit of no pixels.
    SDL_Rect none{0, 0, 0, 0}, at{0, 0, 0, 0};
    if (from) SDL_LowerBlit(from, &none, surface_, &at);
}

bool SdlRenderer::BlitDirect(const Texture& texture, Uploaded& up, const IntRect& src, const Rect& dst, Color32 tint) {
    const SDL_Rect snapped = Snapped(dst);
    const int x = snapped.x, y = snapped.y, w = snapped.w, h = snapped.h;
    if (w <= 0 || h <= 0) return true;  // nothing covers a whole pixel
    if (texture.blendMode() != BlendMode::Alpha) return false;
    SDL_Surface* from = nullptr;
    SDL_Rect s{src.x, src.y, src.w, src.h};
    // Alpha in 17 steps: a fade bakes a bounded number of copies.
    if (tint.a != 255) tint.a = static_cast<std::uint8_t>(std::min(255, (tint.a + 8) / 16 * 16));
    if (tint.a == 0) return true;
    const bool sameSize = w == src.w && h == src.h;
    const bool plainColour = tint.r == 255 && tint.g == 255 && tint.b == 255 &&
                             surface_->format->format == SDL_PIXELFORMAT_ARGB8888;
    const bool pictureCopy = drawnOnce_ && sameSize && plainColour;
    if (!pictureCopy) {
        if (WholePlainCopy(texture, src, snapped, tint)) {
            from = WholeSurface(texture, up);
        } else if (BakesVariant(texture, src, w, h)) {
            // Regions of an atlas get their own copy too: an encoded surface is slow to enter far down.
            from = Variant(texture, up, src, w, h, tint);
            s = {0, 0, w, h};
        }
    }
    // Blended here from the pixels and never baked: a plain copy into a picture, or a nearest-filtered
    // picture stretched or faded (sizes passing by in an animation), several times faster than the
    // renderer's scaled copy.
    const bool fromPixels = pictureCopy || (!from && plainColour && texture.scaleMode() == ScaleMode::Nearest);
    if (!from && !fromPixels) return false;
    if (queued_) {
        SDL_RenderFlush(renderer_);  // keep the order of what came before
        queued_ = false;
    }
    SDL_Rect d{x, y, w, h};
    SDL_Rect bounds{0, 0, surface_->w, surface_->h};
    if (hasClip()) {
        Rect c = currentClip();
        SDL_Rect cr{static_cast<int>(c.x), static_cast<int>(c.y), static_cast<int>(c.width), static_cast<int>(c.height)};
        SDL_IntersectRect(&cr, &bounds, &bounds);
    }
    if (fromPixels) {
        BlendNearestSurface(surface_, bounds, texture.pixels(), src, d, tint.a);
        return true;
    }
    SDL_SetClipRect(surface_, &bounds);
    SDL_BlitSurface(from, &s, surface_, &d);
    return true;
}

void SdlRenderer::Clear(Color color) {
    Color32 c = Color32::From(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    Queued();
}


void SdlRenderer::FillRect(const Rect& rect, Color color) {
    Color32 c = Color32::From(color);
    if (c.a == 0) return;
    if (surface_ && surface_->format->BytesPerPixel == 4) return FillDirect(rect, c);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    // An opaque fill is a plain store; blending it costs software rendering ~25x as much.
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_FRect r{rect.x, rect.y, rect.width, rect.height};
    SDL_RenderFillRectF(renderer_, &r);
    Queued();
}

void SdlRenderer::FillDirect(const Rect& rect, Color32 c) {
    SDL_Rect r{static_cast<int>(std::lround(rect.x)), static_cast<int>(std::lround(rect.y)), 0, 0};
    r.w = static_cast<int>(std::lround(rect.x + rect.width)) - r.x;
    r.h = static_cast<int>(std::lround(rect.y + rect.height)) - r.y;
    SDL_Rect bounds{0, 0, surface_->w, surface_->h};
    if (hasClip()) {
        Rect cl = currentClip();
        SDL_Rect cr{static_cast<int>(cl.x), static_cast<int>(cl.y), static_cast<int>(cl.width), static_cast<int>(cl.height)};
        SDL_IntersectRect(&bounds, &cr, &bounds);
    }
    if (!SDL_IntersectRect(&r, &bounds, &r)) return;
    if (queued_) {
        SDL_RenderFlush(renderer_);  // keep the order of what came before
        queued_ = false;
    }
    if (c.a == 255) {
        // A plain store per row: several times faster here than SDL's own fill.
        const Uint32 mapped = SDL_MapRGBA(surface_->format, c.r, c.g, c.b, 255);
        for (int y = r.y; y < r.y + r.h; ++y)
            std::fill_n(reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + y * surface_->pitch) + r.x,
                        r.w, mapped);
    } else {
        BlendFillSurface(surface_, r, c);
    }
}

void SdlRenderer::DrawTexture(const Texture& texture, const IntRect* src, const Rect& dst, float rotationDeg,
                              Color tint, std::uint8_t flip) {
    Color32 c = Color32::From(tint);
    if (c.a == 0) return;
    // Copies done here from the pixels need no renderer texture: it is made when first needed.
    Uploaded* up = Upload(texture, false);
    IntRect whole{0, 0, texture.width(), texture.height()};
    if (surface_ && rotationDeg == 0 && flip == FlipNone && BlitDirect(texture, *up, src ? *src : whole, dst, c))
        return;
    if (!Upload(texture, true)) return;
    SDL_Texture* t = up->texture;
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
    Queued();
}

void SdlRenderer::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) {
    if (vertices.empty()) return;
    Uploaded* up = texture ? Upload(*texture) : nullptr;
    SDL_Texture* t = up ? up->texture : nullptr;
    if (t) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    SDL_RenderGeometry(renderer_, t, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                       static_cast<int>(vertices.size()), indices.empty() ? nullptr : indices.data(),
                       static_cast<int>(indices.size()));
    Queued();
}

void SdlRenderer::ApplyClip(const IntRect* clip) {
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::Present() {
    SDL_RenderPresent(renderer_);
    queued_ = false;
    ++presents;
}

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
    queued_ = false;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) != 0) {
        LogF("read pixels: {}", SDL_GetError());
        return false;
    }
    return true;
}

bool SdlRenderer::TakePixels(PixelImage& out) {
    if (pixels_.empty() || !surface_) return ReadPixels(out);
    SDL_RenderFlush(renderer_);
    queued_ = false;
    // ARGB8888 words are the bytes b, g, r, a: swapping b and r gives the bytes r, g, b, a in place.
    auto* words = reinterpret_cast<Uint32*>(pixels_.data());
    const std::size_t n = pixels_.size() / 4;
    for (std::size_t i = 0; i < n; ++i) {
        const Uint32 p = words[i];
        words[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
    out = {surface_->w, surface_->h, std::move(pixels_)};
    pixels_.clear();
    return true;
}

// Offscreen only: the surface is the frame, copied as it is.
bool SdlRenderer::KeepPixels(std::vector<std::uint8_t>& out) {
    if (!surface_) return false;
    SDL_RenderFlush(renderer_);
    queued_ = false;
    const auto* p = static_cast<const std::uint8_t*>(surface_->pixels);
    out.assign(p, p + static_cast<std::size_t>(surface_->pitch) * surface_->h);
    return true;
}

void SdlRenderer::RestorePixels(const std::vector<std::uint8_t>& kept) {
    if (!surface_ || kept.size() != static_cast<std::size_t>(surface_->pitch) * surface_->h) return;
    SDL_RenderFlush(renderer_);
    queued_ = false;
    std::copy(kept.begin(), kept.end(), static_cast<std::uint8_t*>(surface_->pixels));
}

namespace {
std::unique_ptr<Renderer> MakeSurfaceRenderer(int width, int height, bool drawnOnce,
                                              std::vector<std::uint8_t> pixels = {}) {
    // A picture draws into the bytes its texture will keep: no second buffer, no copy.
    pixels.assign(drawnOnce ? static_cast<std::size_t>(width) * height * 4 : 0, 0);
    SDL_Surface* s = drawnOnce ? SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                                    kTextureFormat)
                               : SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kTextureFormat);
    SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
    if (!r) {
        LogF("offscreen renderer: {}", SDL_GetError());
        if (s) SDL_FreeSurface(s);
        return nullptr;
    }
    return std::make_unique<SdlRenderer>(nullptr, s, r, drawnOnce, std::move(pixels));
}
}  // namespace

std::unique_ptr<Renderer> MakeOffscreenRenderer(int width, int height) { return MakeSurfaceRenderer(width, height, false); }
std::unique_ptr<Renderer> MakePictureRenderer(int width, int height, std::vector<std::uint8_t> room) {
    return MakeSurfaceRenderer(width, height, true, std::move(room));
}

namespace {
using GlGetString = const unsigned char* (*)(unsigned);
constexpr unsigned kGlRenderer = 0x1F01;

// The GL implementation's name when the renderer draws with GL and it is a software rasteriser.
std::string SoftwareGlName(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    if (!info.name || SDL_strncmp(info.name, "opengl", 6) != 0) return {};
    auto glGetString = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = glGetString ? glGetString(kGlRenderer) : nullptr;
    if (!name) return {};
    std::string gl(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast"})
        if (gl.find(soft) != std::string::npos) return gl;
    return {};
}

// Without a GPU device node GL can only be a software rasteriser; deciding before GL loads spares the
// ~80 MB and ~0.1 s its driver costs even when it is let go again.
bool NoGpuDevice() {
#if defined(__linux__)
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidiactl", ec)) return false;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().starts_with("renderD")) return false;
    return true;
#else
    return false;
#endif
}

// The window's own surface, presented with shared memory: otherwise SDL probes GL to back the surface.
SDL_Renderer* CreateSoftwareRenderer(SDL_Window* w, Uint32 vsync) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE | vsync);
}

SDL_Renderer* CreateWindowRenderer(SDL_Window* w, const WindowOptions& o) {
    const Uint32 vsync = o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (o.backend == WindowBackend::Auto && NoGpuDevice()) {
        Log("window renderer: no GPU device; drawing with the software renderer");
        return CreateSoftwareRenderer(w, vsync);
    }
    if (o.backend == WindowBackend::Software) return CreateSoftwareRenderer(w, vsync);
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!r) return CreateSoftwareRenderer(w, 0);
    if (o.backend == WindowBackend::Auto) {
        if (std::string gl = SoftwareGlName(r); !gl.empty()) {
            LogF("window renderer: GL is a software rasteriser ({}); drawing with the software renderer", gl);
            SDL_DestroyRenderer(r);
            return CreateSoftwareRenderer(w, vsync);
        }
    }
    return r;
}
}  // namespace

std::unique_ptr<Renderer> MakeWindowRenderer(const WindowOptions& o) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
#if defined(__linux__)
    // No X or Wayland display and no driver asked for: say so before SDL probes (and prints) its own way.
    if ((!asked || !*asked) && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
        Log("blockpuzzle: no display to open a window on: run with --headless, or under xvfb-run");
        return nullptr;
    }
#endif
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // SIGINT/SIGTERM are ours (they end the run through the quit broadcast), not SDL's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SdlInitVideo() != 0) {
        LogF("blockpuzzle: no display ({}): run with --headless, or under xvfb-run", SDL_GetError());
        return nullptr;
    }
    // With no display SDL falls back to drivers that show nothing; only an explicit choice may use them.
    const char* driver = SDL_GetCurrentVideoDriver();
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
    SDL_Renderer* r = CreateWindowRenderer(w, o);
    if (!r) {
        LogF("blockpuzzle: cannot draw into the window ({}): run with --headless, or under xvfb-run", SDL_GetError());
        SDL_DestroyWindow(w);
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(w), &ddpi, nullptr, nullptr) != 0 || ddpi <= 0) ddpi = Screen::dpi();
    // The screen is the window, drawn one logical pixel to a window point.
    int ww = o.width, wh = o.height;
    SDL_GetWindowSize(w, &ww, &wh);
    Screen::Set(ww, wh, ddpi);
    LogF("window renderer: {} on {}{}", info.name, SDL_GetCurrentVideoDriver(), vsync ? " (vsync)" : " (60 fps cap)");
    return std::make_unique<SdlRenderer>(w, nullptr, r);
}

}  // namespace engine
