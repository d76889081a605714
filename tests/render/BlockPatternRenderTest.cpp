#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Reset.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"

using namespace engine;

namespace {

// The five colours in a row, once in each look the board, tray and landing preview use, at full size and
// at the tray's smallest block size (group scale 0.7 times block scale 0.5).
struct Row {
    BlockLook look;
    float y, scale;
};
constexpr Row kRows[] = {{BlockLook::Normal, 2.5f, 1}, {BlockLook::Bright, 1, 1}, {BlockLook::Normal, -0.5f, 0.35f}};
constexpr float kSpacing = 1.3f;

float ColumnX(int color) { return (color - 2) * kSpacing; }

class BlockPatternRender : public ::testing::Test {
protected:
    void SetUp() override {
        RenderSystem::Install(MakeOffscreenRenderer(Screen::width(), Screen::height()));
        camera = GameObject::Create("Main Camera")->AddComponent<Camera>();
        camera->transform()->SetPosition({0, 0, -10});
    }
    void TearDown() override {
        ResetWorld();
        RenderSystem::Shutdown();
    }

    PixelImage Frame(bool patterned, const char* pngName) {
        for (const Row& row : kRows)
            for (int c = 0; c < Sprites::kBlockColors; ++c) {
                auto* go = GameObject::Create("Block");
                go->transform()->SetPosition({ColumnX(c), row.y, 0});
                go->transform()->SetLocalScale({row.scale, row.scale, 1});
                go->AddComponent<SpriteRenderer>()->SetSprite(Sprites::Block(c, row.look, patterned));
            }
        RenderSystem::RenderFrame();
        PixelImage img;
        EXPECT_TRUE(RenderSystem::renderer().ReadPixels(img));
        EXPECT_TRUE(RenderSystem::SaveScreenshot((std::filesystem::temp_directory_path() / pngName).string()));
        return img;
    }

    Camera* camera = nullptr;
};

// Screen-pixel square covering the block of that row and colour.
struct Box {
    int x0, y0, size;
};
Box BlockBox(const Camera& camera, const Row& row, int color) {
    Vec3 centre = camera.WorldToScreenPoint({ColumnX(color), row.y, 0});
    int size = static_cast<int>(camera.pixelsPerUnit() * row.scale);
    return {static_cast<int>(centre.x) - size / 2, static_cast<int>(centre.y) - size / 2, size};
}

int Grey(const PixelImage& img, int x, int y) {
    Color32 c = img.At(x, y);
    return (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
}

// Where the greyscale block has an edge (a step of more than `kStep` grey levels to its right or lower
// neighbour): a pattern's outline, independent of how light the colour itself is.
constexpr int kStep = 18;
std::vector<bool> EdgeMap(const PixelImage& img, int x0, int y0, int size) {
    std::vector<bool> edges(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int g = Grey(img, x0 + x, y0 + y);
            edges[static_cast<std::size_t>(y) * size + x] = std::abs(g - Grey(img, x0 + x + 1, y0 + y)) > kStep ||
                                                            std::abs(g - Grey(img, x0 + x, y0 + y + 1)) > kStep;
        }
    return edges;
}

// Share of pixels whose edge/no-edge differs between two blocks of one row.
float EdgeDifference(const std::vector<bool>& a, const std::vector<bool>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return static_cast<float>(n) / static_cast<float>(a.size());
}

struct PairDifference {
    float share;
    std::string colours;
    bool operator<(const PairDifference& o) const { return share < o.share; }
};

std::vector<PairDifference> PairDifferences(const PixelImage& img, const Camera& camera, const Row& row) {
    std::vector<std::vector<bool>> maps;
    for (int c = 0; c < Sprites::kBlockColors; ++c) {
        auto [x0, y0, size] = BlockBox(camera, row, c);
        maps.push_back(EdgeMap(img, x0, y0, size));
    }
    std::vector<PairDifference> out;
    for (int a = 0; a < Sprites::kBlockColors; ++a)
        for (int b = a + 1; b < Sprites::kBlockColors; ++b)
            out.push_back({EdgeDifference(maps[a], maps[b]), std::to_string(a) + "/" + std::to_string(b)});
    return out;
}

// FNV-1a over the frame's bytes.
std::uint64_t Digest(const PixelImage& img) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::uint8_t b : img.rgba) h = (h ^ b) * 1099511628211ull;
    return h;
}

}  // namespace

// Greyscale edge maps: plain blocks share one outline, so only the patterns can set a pair apart. The
// frames are left in the temporary directory to be looked at.
TEST_F(BlockPatternRender, EveryPairOfColoursDiffersInPatternInGreyscale) {
    const PixelImage plain = Frame(false, "bp_blocks_plain.png");
    ResetWorld();
    SetUp();
    const PixelImage patterned = Frame(true, "bp_blocks_patterned.png");
    for (const Row& row : kRows) {
        const auto plainPairs = PairDifferences(plain, *camera, row), pairs = PairDifferences(patterned, *camera, row);
        const PairDifference mostAlike = *std::max_element(plainPairs.begin(), plainPairs.end());
        const PairDifference leastApart = *std::min_element(pairs.begin(), pairs.end());
        // Colour alone moves a few steps of the outline across the threshold; a pattern must outdo that.
        EXPECT_GT(leastApart.share, std::max(0.03f, 3 * mostAlike.share))
            << "colours " << leastApart.colours << " at y " << row.y << "; plain " << mostAlike.colours << " differ by "
            << mostAlike.share;
    }
}

// The frame without patterns is the one drawn before patterns existed, byte for byte (its digest was
// taken from that build).
TEST_F(BlockPatternRender, WithoutPatternsTheFrameIsUnchanged) {
    EXPECT_EQ(Digest(Frame(false, "bp_blocks_plain.png")), 17329360738013469718u);
}
