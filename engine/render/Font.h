#pragma once
// Fonts for text: the face is WenQuanYi Micro Hei found through fontconfig, or the file given with
// --font. Glyphs are rasterised once per size into a shared atlas texture (white, coverage in alpha)
// whose pixels stay readable on the CPU side, so a label can be drawn glyph by glyph from the atlas or
// composed once into its own pre-coloured texture.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/Renderer.h"

struct _TTF_Font;

namespace engine {

struct SharedFace;

namespace utf8 {
// The code point starting at byte `i`; `i` moves past it. A malformed or cut-off sequence gives
// U+FFFD and moves one byte, so decoding never stalls or reads past the end.
char32_t Next(std::string_view text, std::size_t& i);
std::u32string Decode(std::string_view text);
void Append(std::string& out, char32_t codepoint);
}  // namespace utf8

struct Glyph {
    char32_t codepoint = 0;
    IntRect rect;      // in the atlas; empty for blanks
    int offsetX = 0;   // from the pen position to the bitmap's left edge
    int offsetY = 0;   // from the line's top to the bitmap's top
    int advance = 0;   // pen movement, before kerning
};

class Font {
public:
    static constexpr const char* kDefaultFamily = "WenQuanYi Micro Hei";

    // --font: a file used instead of the fontconfig match (takes effect for sizes not yet opened).
    static void SetDefaultPath(std::string path);
    // The file in use: the --font path, else fontconfig's match for the default family; "" if none.
    static std::string DefaultPath();
    // fontconfig's file for a family; "" when fontconfig finds nothing at all.
    static std::string FindFamily(const std::string& family);

    // The default face at a pixel size (cached); null, with one log line, when no font can be opened.
    static std::shared_ptr<Font> Get(int pixelSize);
    static void ClearCache();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int pixelSize() const { return size_; }
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }  // negative: below the baseline
    int lineHeight() const { return lineSkip_; }
    int height() const { return height_; }

    // Rasterised into the atlas on first use. A code point the face lacks gives its missing-glyph box.
    const Glyph& GetGlyph(char32_t codepoint);
    int Kerning(char32_t left, char32_t right);
    // Advance width of one line of UTF-8 text (kerning included; stops at '\n').
    int MeasureWidth(std::string_view text);
    const std::shared_ptr<Texture>& atlas() const { return atlas_; }
    const std::string& path() const { return path_; }

private:
    Font(std::shared_ptr<SharedFace> face, int size, std::string path);
    bool Pack(int w, int h, IntRect& out);
    // The face, set to this size.
    _TTF_Font* Face();

    std::shared_ptr<SharedFace> face_;  // one for every size: a face costs its glyph tables again
    int size_;
    std::string path_;
    int ascent_ = 0, descent_ = 0, lineSkip_ = 0, height_ = 0;
    std::shared_ptr<Texture> atlas_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;  // shelf packer, 1 px gutters
};

}  // namespace engine
