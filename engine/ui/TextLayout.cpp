/*
 * Turns tagged text into a finished texture in three steps. ParseRichText strips the colour tags
 * and gives each character its colour, LayoutText breaks the characters into lines and places
 * their glyphs in a pixel box, and ComposeText blends those glyphs from the font's atlas into a
 * new image. The last two must be given the same font, since the placed rectangles point into its
 * atlas. Glyphs may be placed outside the box; they are clipped only while composing.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace engine::ui {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsCjk(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF);
}

}  // namespace

bool ParseTagColor(std::string_view v, Color& out) {
    // Quotes come off only as a matching pair; a lone quote stays in the value and then matches no
    // colour.
    if (!v.empty() && (v.front() == '"' || v.front() == '\'') && v.size() >= 2 && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        if (v.size() != 7 && v.size() != 9) return false;
        unsigned vals[4] = {0, 0, 0, 255};
        // Each step reads two digits after the '#': #FF8000 gives 255, 128, 0 and leaves alpha at
        // 255, while the nine-character form fills alpha on a fourth step.
        for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
            int hi = HexDigit(v[i + 1]), lo = i + 2 < v.size() ? HexDigit(v[i + 2]) : -1;
            if (hi < 0 || lo < 0) return false;
            vals[i / 2] = static_cast<unsigned>(hi * 16 + lo);
        }
        out = {vals[0] / 255.f, vals[1] / 255.f, vals[2] / 255.f, vals[3] / 255.f};
        return true;
    }
    struct Named {
        const char* name;
        unsigned rgb;
    };
    static const Named kNames[] = {{"black", 0x000000}, {"blue", 0x0000FF},    {"brown", 0xA52A2A},
                                   {"cyan", 0x00FFFF},  {"green", 0x008000},   {"grey", 0x808080},
                                   {"gray", 0x808080},  {"lime", 0x00FF00},    {"magenta", 0xFF00FF},
                                   {"orange", 0xFFA500}, {"purple", 0x800080}, {"red", 0xFF0000},
                                   {"white", 0xFFFFFF}, {"yellow", 0xFFFF00}};
    for (const Named& n : kNames) {
        // The length is compared first so that std::equal cannot read past the end of the name.
        // Only the input is lower-cased, so the table's names must be lower case.
        if (v.size() == std::strlen(n.name) &&
            std::equal(v.begin(), v.end(), n.name, [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; })) {
            out = Color::Hex(n.rgb);
            return true;
        }
    }
    return false;
}

std::vector<StyledChar> ParseRichText(std::string_view text, Color base, bool richText) {
    std::vector<StyledChar> out;
    // The base colour sits at the bottom and is never popped, so back() has a colour even after
    // stray closing tags.
    std::vector<Color> stack{base};
    std::size_t i = 0;
    while (i < text.size()) {
        if (richText && text[i] == '<') {
            std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                Color c;
                if (tag.size() > 6 && tag.substr(0, 6) == "color=" && ParseTagColor(tag.substr(6), c)) {
                    // Alpha is multiplied by the base's, not the enclosing tag's, so nested tags
                    // do not fade each other.
                    stack.push_back({c.r, c.g, c.b, c.a * base.a});
                    i = close + 1;
                    continue;
                }
                if (tag == "/color") {
                    if (stack.size() > 1) stack.pop_back();
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unknown or unclosed tag falls through to here: its '<' is output as a character and
        // the scan goes on just after it.
        out.push_back({utf8::Next(text, i), stack.back()});
    }
    return out;
}

TextLayoutResult LayoutText(Font& font, const std::vector<StyledChar>& chars, const TextStyle& style, int boxW,
                            int boxH) {
    struct Line {
        std::size_t begin, end;  // chars [begin, end)
        int width;
    };
    std::vector<Line> lines;
    const bool wrap = style.horizontalOverflow == HorizontalWrapMode::Wrap && boxW > 0;

    // Breaking: at '\n' always; when wrapping, before the character that would overflow, going back to
    // the last space of the line for Latin words (CJK text breaks between any two characters).
    std::size_t start = 0;
    // The <= lets start equal the size, so empty text, or text ending in '\n', still gives a last
    // empty line.
    while (start <= chars.size()) {
        int pen = 0;
        std::size_t i = start, lastSpace = SIZE_MAX;
        int widthAtSpace = 0;
        char32_t prev = 0;
        bool broke = false;
        for (; i < chars.size(); ++i) {
            char32_t cp = chars[i].cp;
            if (cp == U'\n') break;
            int adv = font.GetGlyph(cp).advance + (prev ? font.Kerning(prev, cp) : 0);
            // The i > start test keeps a line's first character even when it is wider than the
            // box, so the scan cannot get stuck. A space may hang over the edge rather than cause
            // a break.
            if (wrap && pen + adv > boxW && i > start && cp != U' ') {
                if (lastSpace != SIZE_MAX && !IsCjk(cp)) {
                    // With 10 px glyphs, no kerning and boxW 50, "ab cdef" overflows at e: the
                    // line is "ab", 20 wide, the space is dropped and scanning restarts at c.
                    lines.push_back({start, lastSpace, widthAtSpace});
                    start = lastSpace + 1;
                } else {
                    lines.push_back({start, i, pen});
                    start = i;
                }
                broke = true;
                break;
            }
            if (cp == U' ') {
                lastSpace = i;
                widthAtSpace = pen;
            }
            pen += adv;
            prev = cp;
        }
        if (broke) continue;
        lines.push_back({start, i, pen});
        if (i >= chars.size()) break;
        start = i + 1;  // past the '\n'
    }

    TextLayoutResult r;
    // Kept at 1 or more because it divides below. With a 100 px box, a font height of 30 and a
    // step of 35, 1 + 70 / 35 lets three lines fit.
    const int lineStep = std::max(1, static_cast<int>(std::lround(font.lineHeight() * style.lineSpacing)));
    int n = static_cast<int>(lines.size());
    if (style.verticalOverflow == VerticalWrapMode::Truncate && boxH > 0) {
        // Only lines that fit whole; the first line always shows so a too-small box is not blank.
        int fit = std::max(1, 1 + (boxH - font.height()) / lineStep);
        n = std::min(n, fit);
    }
    r.lines = n;
    r.height = n > 0 ? (n - 1) * lineStep + font.height() : 0;
    for (int l = 0; l < n; ++l) r.width = std::max(r.width, lines[static_cast<std::size_t>(l)].width);

    // Relies on the order of TextAnchor, three columns per row: MiddleRight is 5, so column 2 and
    // row 1.
    int col = static_cast<int>(style.alignment) % 3, row = static_cast<int>(style.alignment) / 3;
    int top = row == 0 ? 0 : row == 1 ? (boxH - r.height) / 2 : boxH - r.height;
    for (int l = 0; l < n; ++l) {
        const Line& line = lines[static_cast<std::size_t>(l)];
        int left = col == 0 ? 0 : col == 1 ? (boxW - line.width) / 2 : boxW - line.width;
        int pen = left, y = top + l * lineStep;
        char32_t prev = 0;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Glyph& g = font.GetGlyph(chars[i].cp);
            if (prev) pen += font.Kerning(prev, chars[i].cp);
            // Spaces and other glyphs without a bitmap only move the pen.
            if (g.rect.w > 0 && g.rect.h > 0) r.glyphs.push_back({g.rect, pen + g.offsetX, y + g.offsetY, chars[i].color});
            pen += g.advance;
            prev = chars[i].cp;
        }
    }
    return r;
}

std::shared_ptr<Texture> ComposeText(Font& font, const TextLayoutResult& layout, const TextStyle& style, int w, int h) {
    if (layout.glyphs.empty() || w <= 0 || h <= 0) return nullptr;
    PixelImage img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 0)};
    const PixelImage& atlas = font.atlas()->pixels();
    // The gradient spans the laid-out lines, top to bottom.
    int gradTop = h, gradBottom = 0;
    for (const PlacedGlyph& g : layout.glyphs) {
        gradTop = std::min(gradTop, g.y);
        gradBottom = std::max(gradBottom, g.y + g.atlasRect.h);
    }
    for (const PlacedGlyph& g : layout.glyphs) {
        for (int yy = 0; yy < g.atlasRect.h; ++yy) {
            int dy = g.y + yy;
            if (dy < 0 || dy >= h) continue;
            Color c = g.color;
            if (style.gradient) {
                // With glyph bitmaps spanning rows 10 to 30, row 20 gets t = 0.5. Clipped rows
                // count in the span too, so clipping does not shift the colours.
                float t = gradBottom > gradTop ? Mathf::Clamp01((dy - gradTop) / float(gradBottom - gradTop)) : 0.f;
                Color gc = Lerp(style.gradient->first, style.gradient->second, t);
                c = {c.r * gc.r, c.g * gc.g, c.b * gc.b, c.a * gc.a};
            }
            for (int xx = 0; xx < g.atlasRect.w; ++xx) {
                int dx = g.x + xx;
                if (dx < 0 || dx >= w) continue;
                float cov = atlas.At(g.atlasRect.x + xx, g.atlasRect.y + yy).a / 255.f * c.a;
                if (cov <= 0) continue;
                std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(dy) * w + dx) * 4];
                // Source-over blending with colour not premultiplied: half-covered red on an empty
                // pixel stores full red with alpha 128, not a darkened red. Skipping zero coverage
                // above keeps oa positive for the division.
                float da = p[3] / 255.f, oa = cov + da * (1 - cov);
                auto mix = [&](int k, float src) {
                    float d = p[k] / 255.f;
                    p[k] = static_cast<std::uint8_t>(std::lround((src * cov + d * da * (1 - cov)) / oa * 255.f));
                };
                mix(0, c.r), mix(1, c.g), mix(2, c.b);
                p[3] = static_cast<std::uint8_t>(std::lround(oa * 255.f));
            }
        }
    }
    return Texture::Create(std::move(img));
}

}  // namespace engine::ui
