// Backends that draw nothing: the headless one, and the pass that readies a tree's textures.
#include "engine/render/Renderer.h"

namespace engine {
namespace {
class NullRenderer : public Renderer {
public:
    const char* name() const override { return "null"; }
    bool drawsPixels() const override { return false; }
    void SetLogicalSize(int width, int height) override { w_ = width, h_ = height; }
    int logicalWidth() const override { return w_; }
    int logicalHeight() const override { return h_; }
    void Clear(Color) override {}
    void FillRect(const Rect&, Color) override {}
    void DrawTexture(const Texture&, const IntRect*, const Rect&, float, Color, std::uint8_t) override {}
    void DrawGeometry(const Texture*, std::span<const Vertex>, std::span<const int>) override {}
    void Present() override {}
    bool ReadPixels(PixelImage&) override { return false; }

protected:
    void ApplyClip(const IntRect*) override {}

private:
    int w_ = 0, h_ = 0;
};

// Walks a tree as if drawing it, so that what its first real drawing would make is made now.
class PreparingRenderer final : public NullRenderer {
public:
    explicit PreparingRenderer(Renderer& target) : target_(target) {
        SetLogicalSize(target.logicalWidth(), target.logicalHeight());
    }
    const char* name() const override { return "preparing"; }
    bool drawsPixels() const override { return true; }
    void DrawTexture(const Texture& texture, const IntRect* src, const Rect& dst, float rotationDeg, Color tint,
                     std::uint8_t flip) override {
        if (rotationDeg == 0 && flip == FlipNone) target_.PrepareTexture(texture, src, dst, tint);
    }

private:
    Renderer& target_;
};
}  // namespace

std::unique_ptr<Renderer> MakeNullRenderer() { return std::make_unique<NullRenderer>(); }
std::unique_ptr<Renderer> MakePreparingRenderer(Renderer& target) { return std::make_unique<PreparingRenderer>(target); }

}  // namespace engine
