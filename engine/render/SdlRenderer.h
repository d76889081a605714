#pragma once
// The SDL backends (internal to the render and input areas): a window with an accelerated or software
// renderer, and a software renderer drawing into a surface.
#include <SDL.h>

#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class SdlRenderer final : public Renderer {
public:
    struct Uploaded;  // per-texture backend data (SdlRenderer.cpp)

    // Takes ownership of all three; `window` and `surface` may be null (offscreen / window). A picture's
    // surface may draw into `pixels`, which it then hands over.
    SdlRenderer(SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer, bool drawnOnce = false,
                std::vector<std::uint8_t> pixels = {});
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
    void PrepareTexture(const Texture& texture, const IntRect* src, const Rect& dst, Color tint) override;
    void Present() override;
    bool ReadPixels(PixelImage& out) override;
    bool TakePixels(PixelImage& out) override;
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
    // A copy of the whole texture at its size, untinted, onto the frame: the one kind a preparation readies.
    bool WholePlainCopy(const Texture& texture, const IntRect& src, const SDL_Rect& dst, Color32 tint) const;
    SDL_Surface* WholeSurface(const Texture& texture, Uploaded& up);
    SDL_Surface* Variant(const Texture& texture, Uploaded& up, const IntRect& src, int w, int h, Color32 tint);
    // Offscreen fills go straight to the surface: the renderer's blended fill is several times slower, and
    // a queued one costs a flush before the next direct copy.
    void FillDirect(const Rect& rect, Color32 c);
    void Queued() { queued_ = true; }

    SDL_Window* window_;
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    int width_ = 0, height_ = 0;
    std::uint64_t id_;
    std::vector<std::uint8_t> scratch_;
    bool drawnOnce_;  // a picture: see MakePictureRenderer
    std::vector<std::uint8_t> pixels_;  // what a picture's surface draws into (ARGB8888), until taken
    bool queued_ = false;  // renderer commands not yet flushed to the surface
};

}  // namespace engine
