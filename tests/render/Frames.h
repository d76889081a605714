#pragma once
// Frames of the installed renderer, and how far two of them lie apart.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/RenderSystem.h"

namespace render_test {

inline engine::PixelImage RenderedFrame() {
    engine::RenderSystem::RenderFrame();
    engine::PixelImage img;
    EXPECT_TRUE(engine::RenderSystem::renderer().ReadPixels(img));
    return img;
}

// Pixels with a colour channel more than `tolerance` apart.
inline int Differing(const engine::PixelImage& a, const engine::PixelImage& b, int tolerance) {
    int n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > tolerance) {
                ++n;
                break;
            }
    return n;
}

}  // namespace render_test
