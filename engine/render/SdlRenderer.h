#pragma once
// The SDL backends (internal to the render and input areas): a window with an accelerated or software
// renderer, and a software renderer drawing into a surface.
#include <SDL.h>

#include "engine/render/Renderer.h"

namespace engine {

class SdlRenderer final : public Renderer {
public:
    struct Uploaded;  // per-texture backend data (SdlRenderer.cpp)

    // Takes ownership of all three; `window` and `surface` may be null (offscreen / window).
    SdlRenderer(SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer);
    ~SdlRenderer() override;

    const char* name() const override { return window_ ? "window" : "offscreen"; }
    bool drawsPixels() const override { return true; }
    void SetLogicalSize(int width, int height) override;
    int logicalWidth() const override { return width_; }
    int logicalHeight() const override { return height_; }
    void Clear(Color color) override;
    void FillRect(const Rect& rect, Color color) override;
    void DrawTexture(const Texture& texture, const IntRect* src, const Rect& dst, float rotationDeg, Color tint,
                     std::uint8_t flip) override;
    void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                      std::span<const int> indices) override;
    void Present() override;
    bool ReadPixels(PixelImage& out) override;
    bool KeepPixels(std::vector<std::uint8_t>& out) override;
    void RestorePixels(const std::vector<std::uint8_t>& kept) override;

protected:
    void ApplyClip(const IntRect* clip) override;

private:
    // The texture's backend record; with `withTexture`, its renderer texture made and up to date.
    Uploaded* Upload(const Texture& texture, bool withTexture = true);
    // Offscreen plain copies skip the renderer: run-length encoded surfaces blit several times faster
    // than the software renderer's per-pixel blend. False when the copy needs the renderer.
    // Tinted or resized regions are baked once into their own surface and reused while drawn.
    bool BlitDirect(const Texture& texture, Uploaded& up, const IntRect& src, const Rect& dst, Color32 tint);
    SDL_Surface* Variant(const Texture& texture, Uploaded& up, const IntRect& src, int w, int h, Color32 tint);
    // Offscreen translucent fills blend in place: the renderer's blended fill is several times slower.
    void BlendFillDirect(const Rect& rect, Color32 c);
    void Queued() { queued_ = true; }

    SDL_Window* window_;
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    int width_ = 0, height_ = 0;
    std::uint64_t id_;
    std::vector<std::uint8_t> scratch_;
    bool queued_ = false;  // renderer commands not yet flushed to the surface
    std::uint64_t frame_ = 0;  // presents so far
};

}  // namespace engine
