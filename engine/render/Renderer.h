#pragma once
// The drawing backend. Everything is in logical pixels of the screen: (0,0) top-left, y down, the size
// of engine::Screen (720 x 1280 unless a device size is simulated). Three implementations: a window,
// an offscreen surface (screenshots, render tests), and null (headless runs: draws nothing).
//
// Textures keep their RGBA pixels on the CPU side and are uploaded by a backend on first use (again only
// after their pixels change), so sprites and glyph atlases can be built before any backend exists and
// survive a backend being replaced.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    static Color32 From(Color c) {
        auto q = [](float v) { return static_cast<std::uint8_t>(Mathf::Clamp01(v) * 255.f + 0.5f); };
        return {q(c.r), q(c.g), q(c.b), q(c.a)};
    }
    constexpr bool operator==(const Color32&) const = default;
};

struct IntRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const IntRect&) const = default;
};

enum class BlendMode : std::uint8_t { Alpha, Additive, None };
enum class ScaleMode : std::uint8_t { Linear, Nearest };
enum Flip : std::uint8_t { FlipNone = 0, FlipX = 1, FlipY = 2 };

// RGBA8 pixels, row-major, 4 bytes a pixel, no padding (byte order r, g, b, a).
struct PixelImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    Color32 At(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

class Texture : public std::enable_shared_from_this<Texture> {
public:
    static std::shared_ptr<Texture> Create(PixelImage pixels, ScaleMode scale = ScaleMode::Linear,
                                           BlendMode blend = BlendMode::Alpha);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return pixels_.width; }
    int height() const { return pixels_.height; }
    const PixelImage& pixels() const { return pixels_; }
    ScaleMode scaleMode() const { return scale_; }
    BlendMode blendMode() const { return blend_; }
    // Replaces a region (a glyph added to an atlas); `rgba` is w*h*4 bytes. The backend re-uploads once.
    void UpdateRegion(IntRect region, const std::uint8_t* rgba);
    // Resizes (an atlas that grew); the old pixels stay in the top-left corner.
    void Resize(int width, int height);
    // Hands the pixels over, leaving the texture empty: the memory of one about to be dropped, reused.
    PixelImage TakePixels();
    std::uint64_t version() const { return version_; }

    // Backend side: the uploaded copy, tagged with the backend instance and the version it holds.
    struct Upload {
        void* handle = nullptr;
        std::uint64_t backend = 0;
        std::uint64_t version = 0;
        void (*release)(void* handle, std::uint64_t backend) = nullptr;  // safe after the backend died
    };
    Upload& upload() const { return upload_; }

private:
    Texture(PixelImage p, ScaleMode s, BlendMode b) : pixels_(std::move(p)), scale_(s), blend_(b) {}
    PixelImage pixels_;
    ScaleMode scale_;
    BlendMode blend_;
    std::uint64_t version_ = 1;
    mutable Upload upload_;
};

// Same layout as the backend's vertex (position, 8-bit colour, texture coordinate), so a span of these
// goes to the backend without copying.
struct Vertex {
    float x = 0, y = 0;
    Color32 color;
    float u = 0, v = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual const char* name() const = 0;
    // False for the null backend: callers may skip building draw data at all.
    virtual bool drawsPixels() const = 0;

    // The logical size everything is drawn in (the window letterboxes it).
    virtual void SetLogicalSize(int width, int height) = 0;
    virtual int logicalWidth() const = 0;
    virtual int logicalHeight() const = 0;

    virtual void Clear(Color color) = 0;
    virtual void FillRect(const Rect& rect, Color color) = 0;
    // Plain textured quad: `src` in texture pixels (null = whole texture), `dst` in logical pixels,
    // rotated clockwise on screen by `rotationDeg` about the centre of `dst`. A white tint costs nothing.
    // In software, another tint or size is baked into a copy once it is drawn on two frames running;
    // until then (a tween passing through) every pixel is modulated, which is several times slower.
    virtual void DrawTexture(const Texture& texture, const IntRect* src, const Rect& dst, float rotationDeg = 0,
                             Color tint = Color::white(), std::uint8_t flip = FlipNone) = 0;
    // The once-per-texture work the first DrawTexture with these arguments would do (encoding it for
    // this target, uploading it), done now and drawing nothing: a popup readied before it opens.
    virtual void PrepareTexture(const Texture& /*texture*/, const IntRect* /*src*/, const Rect& /*dst*/,
                                Color /*tint*/) {}
    // Triangles; `texture` may be null for vertex-coloured fills (gradients, radial fills, rotated rects).
    virtual void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                              std::span<const int> indices) = 0;
    // Everything drawn so far this frame is a backdrop (the scene dimmed behind a dialog): while the
    // same calls come again frame after frame, a backend may draw its kept pixels in their place.
    virtual void MarkBackdrop() {}
    // Makes part of the room a backdrop's kept pixels take, so that the frame keeping them first does not
    // wait for the memory; true once it is all there (or when nothing is kept).
    virtual bool PrepareBackdrop() { return true; }
    // A copy of the frame drawn so far, in the backend's own layout, for RestorePixels on a later frame;
    // false when the backend keeps no pixels it can copy back.
    virtual bool KeepPixels(std::vector<std::uint8_t>& /*out*/) { return false; }
    virtual void RestorePixels(const std::vector<std::uint8_t>& /*kept*/) {}

    // Clipping nests: each push intersects with the current clip.
    void PushClip(const Rect& rect);
    void PopClip();
    bool hasClip() const { return !clips_.empty(); }
    Rect currentClip() const;

    virtual void Present() = 0;
    // The last drawn frame at logical size; false when the backend keeps no pixels.
    [[nodiscard]] virtual bool ReadPixels(PixelImage& out) = 0;
    // The drawn frame handed over: a picture target gives its own pixels, not a copy, and is spent after.
    [[nodiscard]] virtual bool TakePixels(PixelImage& out) { return ReadPixels(out); }
    // Writes the frame as PNG; false with one log line naming the failure.
    [[nodiscard]] bool SaveScreenshot(const std::string& path);

protected:
    // Apply the clip (null: none). Rects are already intersected, in logical pixels.
    virtual void ApplyClip(const IntRect* clip) = 0;

private:
    std::vector<IntRect> clips_;
};

// Factories. The window and offscreen ones return null with one log line when SDL cannot give them.
std::unique_ptr<Renderer> MakeNullRenderer();
std::unique_ptr<Renderer> MakeOffscreenRenderer(int width, int height);
// An offscreen target drawn once and read back (a picture of a popup): plain copies blend straight from
// the texture's pixels, so they neither encode nor re-bind the blit-ready surfaces the frame uses. It
// starts transparent, drawn into `room` (cleared) when that holds the bytes: memory touched ahead of time.
std::unique_ptr<Renderer> MakePictureRenderer(int width, int height, std::vector<std::uint8_t> room = {});
// Draws nothing: every texture drawn through it is prepared on `target` instead (PrepareTexture).
std::unique_ptr<Renderer> MakePreparingRenderer(Renderer& target);
// Auto takes the software renderer when the GL one is a software rasteriser: it starts faster and uses
// a fraction of the memory there.
enum class WindowBackend { Auto, Gpu, Software };
struct WindowOptions {
    int width = 450, height = 800;  // window size in screen points
    WindowBackend backend = WindowBackend::Auto;
    bool vsync = true;
    bool visible = true;
    std::string title = "Block Puzzle";
};
std::unique_ptr<Renderer> MakeWindowRenderer(const WindowOptions& options);

}  // namespace engine
