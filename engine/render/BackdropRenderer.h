#pragma once
// Wraps a pixel backend so that a backdrop (the scene and the dim behind a dialog) is drawn once and
// then copied while it stays the same. After a frame that marked a backdrop, the next frame's calls are
// held until the mark: the same calls as the frame before draw the kept pixels instead (kept once two
// frames running agree, so an animated scene never pays for keeping); other calls are drawn as they
// came and become the new reference. A frame that ends without a mark draws what it held and stops.
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class BackdropRenderer final : public Renderer {
public:
    explicit BackdropRenderer(std::unique_ptr<Renderer> inner) : inner_(std::move(inner)) {}

    const char* name() const override { return inner_->name(); }
    bool drawsPixels() const override { return inner_->drawsPixels(); }
    void SetLogicalSize(int width, int height) override;
    int logicalWidth() const override { return inner_->logicalWidth(); }
    int logicalHeight() const override { return inner_->logicalHeight(); }
    void Clear(Color color) override;
    void FillRect(const Rect& rect, Color color) override;
    void DrawTexture(const Texture& texture, const IntRect* src, const Rect& dst, float rotationDeg, Color tint,
                     std::uint8_t flip) override;
    void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                      std::span<const int> indices) override;
    void PrepareTexture(const Texture& texture, const IntRect* src, const Rect& dst, Color tint) override {
        inner_->PrepareTexture(texture, src, dst, tint);
    }
    void MarkBackdrop() override;
    bool PrepareBackdrop() override;
    void Present() override;
    bool ReadPixels(PixelImage& out) override;

    // Frames whose backdrop was copied from the kept pixels (for tests and benchmarks).
    int reusedFrames() const { return reused_; }

protected:
    void ApplyClip(const IntRect* clip) override;

private:
    struct Call {
        enum class Kind : std::uint8_t { Clear, Fill, Texture, Geometry, Clip } kind = Kind::Clear;
        std::shared_ptr<const Texture> texture;  // kept alive until the call has been drawn and compared
        std::uint64_t version = 0;
        std::optional<IntRect> src;  // also the clip of a Clip call
        Rect dst;
        float rotation = 0;
        Color color;
        std::uint8_t flip = 0;
        std::size_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    };
    struct Frame {
        std::vector<Call> calls;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        bool operator==(const Frame& o) const;
        void clear();
    };

    bool Holding();
    Call& Hold(Call::Kind kind);
    void Draw(const Frame& frame, const Call& call);
    void SetInnerClip(const std::optional<IntRect>& clip);
    void DrawHeld();
    void Forget();

    std::unique_ptr<Renderer> inner_;
    Frame held_, reference_;
    std::vector<std::uint8_t> kept_;  // the backdrop's pixels; empty when none are kept
    std::vector<std::uint8_t> room_;  // kept_'s room while it is being made
    std::optional<IntRect> clip_;  // the clip in force, as the calls set it
    bool inFrame_ = false, holding_ = false, markedThisFrame_ = false, holdNext_ = false;
    bool keepable_ = true;  // false once the backend has shown it keeps no pixels
    int reused_ = 0;
};

}  // namespace engine
