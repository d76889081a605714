#include "engine/render/Sprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr const char* kColorNames[Sprites::kBlockColors] = {"blue", "green", "orange", "pink", "purple"};
constexpr unsigned kColorHex[Sprites::kBlockColors] = {0x3B82F6, 0x22C55E, 0xF59E0B, 0xEC4899, 0x8B5CF6};
constexpr unsigned kGrayHex = 0x5B6478;

Color Mix(Color a, Color b, float t) { return Lerp(a, b, t).WithAlpha(a.a); }

// Coverage of a pixel centre by a rounded rectangle [x0,x1]x[y0,y1] with corner radius `r`:
// signed distance, one-pixel anti-aliasing ramp.
float RoundedCoverage(float px, float py, float x0, float y0, float x1, float y1, float r) {
    float hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    r = std::min({r, hx, hy});
    float qx = std::fabs(px - (x0 + hx)) - (hx - r), qy = std::fabs(py - (y0 + hy)) - (hy - r);
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
    return Mathf::Clamp01(0.5f - d);
}

struct Canvas {
    PixelImage img;
    // The last colour written over nothing: runs of one colour are converted once.
    Color lastColor_;
    float lastCoverage_ = -1;
    Color32 last_;
    Canvas(int w, int h) { img = {w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 0)}; }
    // Source-over with straight alpha.
    void Blend(int x, int y, Color c, float coverage) {
        float a = c.a * coverage;
        if (a <= 0) return;
        std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
        if (p[3] == 0) {  // over nothing: the colour itself, at this alpha
            if (coverage != lastCoverage_ || !(c == lastColor_)) {
                lastCoverage_ = coverage, lastColor_ = c;
                last_ = Color32::From(c.WithAlpha(a));
            }
            p[0] = last_.r, p[1] = last_.g, p[2] = last_.b, p[3] = last_.a;
            return;
        }
        float da = p[3] / 255.f, oa = a + da * (1 - a);
        auto ch = [&](int i, float s) {
            float d = p[i] / 255.f;
            p[i] = static_cast<std::uint8_t>(std::lround(255.f * ((s * a + d * da * (1 - a)) / oa)));
        };
        ch(0, c.r), ch(1, c.g), ch(2, c.b);
        p[3] = static_cast<std::uint8_t>(std::lround(255.f * oa));
    }
    // Fills a rounded rect; `shade(yNorm)` gives the colour for a row (0 top, 1 bottom).
    // Only the pixels within a pixel of the outline are worked out: in each row, those inside its
    // fully covered span are filled, and those beyond its covered span left alone.
    template <class Shade>
    void RoundedRect(float x0, float y0, float x1, float y1, float r, Shade shade) {
        const float hx = (x1 - x0) / 2, hy = (y1 - y0) / 2, cx = x0 + hx, cy = y0 + hy;
        const float rr = std::min({r, hx, hy});
        for (int y = 0; y < img.height; ++y) {
            float py = y + 0.5f;
            if (py < y0 - 1 || py > y1 + 1) continue;
            Color c = shade((py - y0) / std::max(1.f, y1 - y0));
            // The row's half-widths where the distance to the outline is -0.5 (fully covered within)
            // and +0.5 (uncovered beyond), each given a pixel's margin against rounding.
            const float qy = std::fabs(py - cy) - (hy - rr);
            auto halfWidth = [&](float d) {
                if (qy <= 0) return hx + d;
                const float reach = rr + d;
                return qy < reach ? hx - rr + std::sqrt(reach * reach - qy * qy) : -1.f;
            };
            // A radius under a pixel has every pixel of the row worked out.
            const bool tiny = rr < 1;
            const float inner = tiny ? -1 : halfWidth(-0.5f) - 1, outer = halfWidth(0.5f) + 1;
            // Whole pixels x in [from, to) have |x + 0.5 - cx| <= inner; those outside [first, last) are
            // farther than `outer`.
            const int from = inner < 0 ? 0 : std::max(0, static_cast<int>(std::ceil(cx - inner - 0.5f)));
            const int to = inner < 0 ? 0 : std::min(img.width, static_cast<int>(std::floor(cx + inner - 0.5f)) + 1);
            const int first = tiny ? 0 : std::max(0, static_cast<int>(std::floor(cx - outer - 0.5f)));
            const int last = tiny ? img.width : std::min(img.width, static_cast<int>(std::ceil(cx + outer - 0.5f)) + 1);
            for (int x = first; x < last; ++x) {
                if (x == from && from < to) {
                    for (; x < to; ++x) Blend(x, y, c, 1.f);
                    if (x >= last) break;
                }
                const float cov = RoundedCoverage(x + 0.5f, py, x0, y0, x1, y1, r);
                if (cov > 0) Blend(x, y, c, cov);
            }
        }
    }
};

// A block: rounded square with a light top edge and a darker bottom edge; `rim` adds a white outline.
PixelImage BlockImage(Color base, bool rim) {
    const int n = Sprites::kBlockPixels;
    Canvas c(n, n);
    const float inset = 3, r = 14;
    Color light = Mix(base, Color::white(), 0.45f), dark = Mix(base, Color::black(), 0.35f);
    // Body: dark bottom edge under everything, then the face, then the top highlight.
    c.RoundedRect(inset, inset, n - inset, n - inset, r, [&](float) { return dark; });
    c.RoundedRect(inset, inset, n - inset, n - inset - 9, r, [&](float t) {
        return Mix(light, base, std::min(1.f, t * 5.f));
    });
    c.RoundedRect(inset + 10, inset + 5, n - inset - 10, inset + 12, 4, [&](float) {
        return Color::white().WithAlpha(0.35f);
    });
    if (rim) {
        // A 4 px white ring: outer rounded rect minus the inner one, drawn as coverage difference.
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                float outer = RoundedCoverage(px, py, inset, inset, n - inset, n - inset, r);
                float inner = RoundedCoverage(px, py, inset + 4, inset + 4, n - inset - 4, n - inset - 4, r - 4);
                c.Blend(x, y, Color::white(), std::max(0.f, outer - inner));
            }
    }
    return c.img;
}

// Distance from p to the segment ab.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    const float t = len2 > 0 ? Mathf::Clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0.f;
    const float ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// One stroke of a pattern in block texture pixels: a thick segment, or a ring of that radius around it.
struct Stroke {
    float ax, ay, bx, by, halfWidth, ring = 0;
    float Distance(float px, float py) const {
        return std::fabs(SegmentDistance(px, py, ax, ay, bx, by) - ring) - halfWidth;
    }
};

// The colour-blind glyph of each colour, strokes about a tenth of the block wide so they still read at
// the tray's smallest size: stripes, dots, cross, ring, chevron.
const std::vector<Stroke>& PatternStrokes(int colorIndex) {
    static const std::array<std::vector<Stroke>, Sprites::kBlockColors> patterns = {{
        {{18, 24, 82, 24, 5}, {18, 46, 82, 46, 5}, {18, 68, 82, 68, 5}},
        {{31, 27, 31, 27, 9}, {69, 27, 69, 27, 9}, {31, 65, 31, 65, 9}, {69, 65, 69, 65, 9}},
        {{50, 16, 50, 76, 6}, {20, 46, 80, 46, 6}},
        {{50, 46, 50, 46, 5, 23}},
        {{20, 64, 50, 30, 6}, {50, 30, 80, 64, 6}},
    }};
    return patterns[static_cast<std::size_t>(colorIndex)];
}

// The block image darkened along the colour's glyph, kept inside the face's rounded outline.
PixelImage Patterned(PixelImage block, int colorIndex) {
    Canvas c(0, 0);
    c.img = std::move(block);
    const Color mark = Color::black().WithAlpha(0.45f);
    const float n = static_cast<float>(Sprites::kBlockPixels);
    for (int y = 0; y < c.img.height; ++y)
        for (int x = 0; x < c.img.width; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            float d = 1e9f;
            for (const Stroke& s : PatternStrokes(colorIndex)) d = std::min(d, s.Distance(px, py));
            const float inside = RoundedCoverage(px, py, 7, 7, n - 7, n - 16, 10);
            c.Blend(x, y, mark, Mathf::Clamp01(0.5f - d) * inside);
        }
    return c.img;
}

PixelImage Filled(int w, int h, float inset, float radius, Color fill) {
    Canvas c(w, h);
    c.RoundedRect(inset, inset, w - inset, h - inset, radius, [&](float) { return fill; });
    return c.img;
}

PixelImage ShadowImage() {
    const int n = Sprites::kBlockPixels;
    Canvas c(n, n);
    // Soft edge: a few nested rounded rects of low alpha.
    for (int i = 0; i < 4; ++i) {
        float inset = 1.f + i * 2.f;
        c.RoundedRect(inset, inset, n - inset, n - inset, 16 - i * 2.f,
                      [&](float) { return Color::black().WithAlpha(0.12f); });
    }
    return c.img;
}

PixelImage HintImage() {
    const int n = Sprites::kBlockPixels;
    Canvas c(n, n);
    const float inset = 3, r = 14;
    c.RoundedRect(inset, inset, n - inset, n - inset, r, [](float) { return Color::white().WithAlpha(0.28f); });
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float outer = RoundedCoverage(px, py, inset, inset, n - inset, n - inset, r);
            float inner = RoundedCoverage(px, py, inset + 5, inset + 5, n - inset - 5, n - inset - 5, r - 5);
            c.Blend(x, y, Color::white().WithAlpha(0.85f), std::max(0.f, outer - inner));
        }
    return c.img;
}

PixelImage CircleImage(int d) {
    Canvas c(d, d);
    c.RoundedRect(0, 0, static_cast<float>(d), static_cast<float>(d), d / 2.f, [](float) { return Color::white(); });
    return c.img;
}

struct Library {
    std::map<std::string, SpritePtr, std::less<>> byName;
    // Block looks by colour and look, filled on first use: drag frames ask for them by the dozen.
    std::array<std::array<std::array<SpritePtr, 2>, 3>, Sprites::kBlockColors> blocks{};
    std::set<std::string, std::less<>> missingLogged;
    bool built = false;
};

Library& Lib() {
    static Library lib;
    return lib;
}

void Add(std::string name, PixelImage img, float ppu = 100.f, int border = 0, std::optional<Color> flat = {}) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->rect = {0, 0, img.width, img.height};
    s->texture = Texture::Create(std::move(img));
    s->pixelsPerUnit = ppu;
    s->borderLeft = s->borderRight = s->borderTop = s->borderBottom = border;
    s->flat = flat;
    Lib().byName[std::move(name)] = std::move(s);
}

void Build() {
    Library& lib = Lib();
    if (lib.built) return;
    lib.built = true;
    const Color gray = Color::Hex(kGrayHex);
    auto graySprite = [&] {
        Add("block_gray", BlockImage(gray, false));
        return lib.byName["block_gray"];
    }();
    for (int i = 0; i < Sprites::kBlockColors; ++i) {
        Color base = Color::Hex(kColorHex[i]);
        std::string n = std::string("block_") + kColorNames[i];
        PixelImage normal = BlockImage(base, false), bright = BlockImage(Mix(base, Color::white(), 0.35f), true);
        Add(n + "_patterned", Patterned(normal, i));
        Add(n + "_bright_patterned", Patterned(bright, i));
        Add(n, std::move(normal));
        Add(n + "_bright", std::move(bright));
        lib.byName[n + "_gray"] = graySprite;  // the gray material is one colour for every block
    }
    const int n = Sprites::kBlockPixels;
    Add("cell", Filled(n, n, 3, 10, Color::Hex(0x2A3A66)));
    // One colour outside its corners: the board's back is filled, not a stretched copy of a screen's size.
    const Color boardBack = Color::Hex(0x1F2B4D);
    Add("board", Filled(64, 64, 0, 20, boardBack), 100.f, 24, boardBack);
    Add("shadow", ShadowImage());
    Add("hint", HintImage());
    Add("panel", Filled(64, 64, 0, 24, Color::white()), 100.f, 26);
    Add("panel_small", Filled(32, 32, 0, 10, Color::white()), 100.f, 12);
    Add("circle", CircleImage(128));
    Add("circle_small", CircleImage(32));
    Add("white", Filled(4, 4, 0, 0, Color::white()), 4.f);  // 1 unit square at scale 1
}
}  // namespace

SpritePtr Sprites::Get(std::string_view name) {
    Build();
    Library& lib = Lib();
    if (auto it = lib.byName.find(name); it != lib.byName.end()) return it->second;
    if (lib.missingLogged.insert(std::string(name)).second) LogF("sprite {}: no such sprite", name);
    return nullptr;
}

SpritePtr Sprites::Block(int colorIndex, BlockLook look, bool patterned) {
    if (colorIndex < 0 || colorIndex >= kBlockColors) return nullptr;
    SpritePtr& cached =
        Lib().blocks[static_cast<std::size_t>(colorIndex)][static_cast<std::size_t>(look)][patterned ? 1 : 0];
    if (!cached) {
        std::string n = std::string("block_") + kColorNames[colorIndex];
        if (look == BlockLook::Gray) n += "_gray";
        if (look == BlockLook::Bright) n += "_bright";
        if (patterned && look != BlockLook::Gray) n += "_patterned";
        cached = Get(n);
    }
    return cached;
}

Color Sprites::BlockColor(int colorIndex) {
    return colorIndex >= 0 && colorIndex < kBlockColors ? Color::Hex(kColorHex[colorIndex]) : Color::white();
}

void Sprites::Register(SpritePtr sprite) {
    Build();
    if (!sprite) return;
    Lib().blocks = {};  // a block look may have been replaced
    Lib().byName[sprite->name] = std::move(sprite);
}

std::vector<std::string> Sprites::Names() {
    Build();
    std::vector<std::string> out;
    for (auto& [k, v] : Lib().byName) out.push_back(k);
    return out;
}

PixelImage RoundedRectImage(int width, int height, float radius, Color fill) {
    return Filled(width, height, 0, radius, fill);
}

}  // namespace engine
