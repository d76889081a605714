/*
 * Passes drawing on to an inner renderer, but saves redrawing a backdrop that stays the same.
 * After a frame with a MarkBackdrop, the next frame's calls are held back until its own mark and
 * compared with the previous held ones. Starting from nothing, the first marked frame draws
 * directly, the second becomes the reference, the third matches and keeps the pixels, and the
 * fourth restores them instead of drawing. Calls after the mark go straight through.
 */
#include "engine/render/BackdropRenderer.h"

#include <cstring>

namespace engine {

// The version catches a texture whose content changed while the object stayed the same. First
// offsets need no check, as they follow from the counts of the earlier calls. Vertices are
// compared bit by bit, so 0 and -0 count as a change, which costs just a redraw.
bool BackdropRenderer::Frame::operator==(const Frame& o) const {
    if (calls.size() != o.calls.size() || vertices.size() != o.vertices.size() || indices != o.indices) return false;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const Call &a = calls[i], &b = o.calls[i];
        if (a.kind != b.kind || a.texture != b.texture || a.version != b.version || a.src != b.src || a.dst != b.dst ||
            a.rotation != b.rotation || a.color != b.color || a.flip != b.flip || a.vertexCount != b.vertexCount ||
            a.indexCount != b.indexCount)
            return false;
    }
    return vertices.empty() || std::memcmp(vertices.data(), o.vertices.data(), vertices.size() * sizeof(Vertex)) == 0;
}

void BackdropRenderer::Frame::clear() {
    calls.clear();
    vertices.clear();
    indices.clear();
}

// Decides once, at the frame's first call; a change halfway would mix held and direct calls and
// break their order.
bool BackdropRenderer::Holding() {
    if (!inFrame_) {
        inFrame_ = true;
        holding_ = holdNext_ && keepable_;
    }
    return holding_;
}

// The reference is good until the next Hold, which may move the list.
BackdropRenderer::Call& BackdropRenderer::Hold(Call::Kind kind) {
    held_.calls.emplace_back().kind = kind;
    return held_.calls.back();
}

void BackdropRenderer::SetLogicalSize(int width, int height) {
    // What is held was meant for the old size, so it is drawn before the change. The reference and
    // the kept pixels belong to that size too and are forgotten.
    if (holding_) DrawHeld();
    Forget();
    inner_->SetLogicalSize(width, height);
}

void BackdropRenderer::Clear(Color color) {
    if (!Holding()) return inner_->Clear(color);
    Hold(Call::Kind::Clear).color = color;
}

void BackdropRenderer::FillRect(const Rect& rect, Color color) {
    if (!Holding()) return inner_->FillRect(rect, color);
    Call& call = Hold(Call::Kind::Fill);
    call.dst = rect;
    call.color = color;
}

void BackdropRenderer::DrawTexture(const Texture& texture, const IntRect* src, const Rect& dst, float rotationDeg,
                                   Color tint, std::uint8_t flip) {
    if (!Holding()) return inner_->DrawTexture(texture, src, dst, rotationDeg, tint, flip);
    Call& call = Hold(Call::Kind::Texture);
    // Shares ownership so the texture outlives the delay; it must therefore already be owned by a
    // shared pointer. The source rectangle is copied because the caller's may be gone by then.
    call.texture = texture.shared_from_this();
    call.version = texture.version();
    if (src) call.src = *src;
    call.dst = dst;
    call.rotation = rotationDeg;
    call.color = tint;
    call.flip = flip;
}

void BackdropRenderer::DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                                    std::span<const int> indices) {
    if (!Holding()) return inner_->DrawGeometry(texture, vertices, indices);
    Call& call = Hold(Call::Kind::Geometry);
    if (texture) {
        call.texture = texture->shared_from_this();
        call.version = texture->version();
    }
    // Offsets, not pointers, since the shared arrays move as they grow. Indices stay relative to
    // the call's own vertices, because Draw passes on just that slice.
    call.firstVertex = held_.vertices.size();
    call.vertexCount = vertices.size();
    call.firstIndex = held_.indices.size();
    call.indexCount = indices.size();
    held_.vertices.insert(held_.vertices.end(), vertices.begin(), vertices.end());
    held_.indices.insert(held_.indices.end(), indices.begin(), indices.end());
}

void BackdropRenderer::ApplyClip(const IntRect* clip) {
    // Remembered even when the call is held: MarkBackdrop needs the latest clip if it skips the
    // held calls.
    clip_ = clip ? std::optional(*clip) : std::nullopt;
    if (!Holding()) return SetInnerClip(clip_);
    Hold(Call::Kind::Clip).src = clip_;
}

void BackdropRenderer::MarkBackdrop() {
    markedThisFrame_ = true;
    if (!Holding()) return;
    holding_ = false;
    const bool same = held_ == reference_;
    if (same && !kept_.empty()) {
        inner_->RestorePixels(kept_);
        // The skipped calls included the clip changes, so the clip in force at the mark is set by
        // hand for what follows.
        SetInnerClip(clip_);
        ++reused_;
    } else {
        DrawHeld();
        kept_.clear();
        // Pixels are copied only after two equal frames, so a moving backdrop doesn't pay for it.
        // A failure clears keepable_, and later frames are then drawn directly.
        if (same) keepable_ = inner_->KeepPixels(kept_);
    }
    // This frame becomes the reference, and the old one's storage serves the next recording.
    std::swap(held_, reference_);
    held_.clear();
}

// Makes room for the pixels in steps, to be called until it returns true. At 1280 x 720 a frame
// takes 3,686,400 bytes, so the fourth call finishes. Reserving first keeps the later steps from
// moving the data.
bool BackdropRenderer::PrepareBackdrop() {
    constexpr std::size_t kStep = 1u << 20;  // touching a megabyte costs a few hundred microseconds
    const std::size_t frame = static_cast<std::size_t>(logicalWidth()) * logicalHeight() * 4;
    if (!keepable_ || kept_.capacity() >= frame) return true;
    room_.reserve(frame);
    room_.resize(std::min(frame, room_.size() + kStep));
    if (room_.size() < frame) return false;
    room_.swap(kept_);
    // An empty kept_ means there are no pixels to restore; left filled, these zeros would pass for
    // a backdrop.
    kept_.clear();  // the room stays
    room_ = {};
    return true;
}

void BackdropRenderer::Present() {
    // Without this, a frame that ends with no mark would lose its held calls.
    if (holding_) DrawHeld();  // no backdrop this frame after all
    holdNext_ = markedThisFrame_;
    if (!markedThisFrame_) Forget();
    markedThisFrame_ = inFrame_ = holding_ = false;
    held_.clear();
    inner_->Present();
}

// Held calls must reach the inner renderer before its pixels are read. The rest of the frame then
// goes straight through, and its mark compares nothing.
bool BackdropRenderer::ReadPixels(PixelImage& out) {
    if (holding_) {
        DrawHeld();
        held_.clear();
        holding_ = false;
    }
    return inner_->ReadPixels(out);
}

void BackdropRenderer::Draw(const Frame& frame, const Call& call) {
    switch (call.kind) {
        case Call::Kind::Clear: inner_->Clear(call.color); break;
        case Call::Kind::Fill: inner_->FillRect(call.dst, call.color); break;
        case Call::Kind::Texture:
            inner_->DrawTexture(*call.texture, call.src ? &*call.src : nullptr, call.dst, call.rotation, call.color,
                                call.flip);
            break;
        case Call::Kind::Geometry:
            inner_->DrawGeometry(call.texture.get(),
                                 std::span(frame.vertices).subspan(call.firstVertex, call.vertexCount),
                                 std::span(frame.indices).subspan(call.firstIndex, call.indexCount));
            break;
        case Call::Kind::Clip: SetInnerClip(call.src); break;
    }
}

// Empties the inner clip stack first, so that at most the one given clip is on it.
void BackdropRenderer::SetInnerClip(const std::optional<IntRect>& clip) {
    while (inner_->hasClip()) inner_->PopClip();
    if (clip)
        inner_->PushClip({static_cast<float>(clip->x), static_cast<float>(clip->y), static_cast<float>(clip->w),
                          static_cast<float>(clip->h)});
}

// Leaves held_ filled, since MarkBackdrop still turns it into the reference; callers clear it
// where needed.
void BackdropRenderer::DrawHeld() {
    for (const Call& call : held_.calls) Draw(held_, call);
}

void BackdropRenderer::Forget() {
    held_.clear();
    reference_.clear();
    kept_.clear();  // its room stays for the next dialog (PrepareBackdrop made it ahead of the first)
}

}  // namespace engine
