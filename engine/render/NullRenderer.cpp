// Headless backend: accepts every call and draws nothing.
#include "engine/render/Renderer.h"

namespace engine {
namespace {
class NullRenderer final : public Renderer {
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
}  // namespace

std::unique_ptr<Renderer> MakeNullRenderer() { return std::make_unique<NullRenderer>(); }

}  // namespace engine
