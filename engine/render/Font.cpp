/*
 * Finds and opens a font file, rasterises its glyphs into one atlas per pixel size, and converts
 * UTF-8 to and from code points. Font::Get is the way in: it looks the size up in a static
 * registry, and on a miss resolves the path, opens the face and builds a Font. Sizes opened from
 * the same file share a face, so Font's calls into the library go through Face(), which sets the
 * size first. GetGlyph renders on first use, crops to the ink and has Pack find a slot;
 * MeasureWidth adds up the same glyphs. The registry has no lock, so calls must not overlap
 * between threads.
 */
#include "engine/render/Font.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/FontFile.h"

namespace engine {

namespace utf8 {
// The lead byte's top bits give the length, and each further byte adds six bits: E4 BD A0 is three
// bytes long and builds 0x4, 0x13D, then U+4F60.
char32_t Next(std::string_view s, std::size_t& i) {
    constexpr char32_t kBad = 0xFFFD;
    // A NUL byte in the text gives 0 too, so loops must test `i` against the size rather than the
    // result.
    if (i >= s.size()) return 0;
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (!len || i + len > s.size()) {
        ++i;
        return kBad;
    }
    // Strips the length marker: the masks are 0x1F, 0x0F and 0x07 for lengths 2, 3 and 4.
    char32_t cp = c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = b(i + k);
        if ((cc & 0xC0) != 0x80) {
            // Moves past the lead byte only, so a valid character right after a broken sequence is
            // still decoded.
            ++i;
            return kBad;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are malformed too.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below the 0x80 that two bytes must reach. It is refused, and the 80 left
    // over then gives a second U+FFFD.
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kBad;
    }
    i += len;
    return cp;
}

std::u32string Decode(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) out.push_back(Next(s, i));
    return out;
}

// The reverse of Next, with the same range limits; U+20AC becomes E2 82 AC. The value isn't
// checked here, so pass a valid code point.
void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}
}  // namespace utf8

// The face of the font file with the size it was last set to.
struct SharedFace {
    TTF_Font* font = nullptr;
    // Compared by Font::Face, which resizes the face when another size used it last.
    int size = 0;
    // The registry is static, so its face may be released at exit after the font library has shut
    // down; closing it then would be an error.
    ~SharedFace() {
        if (font && TTF_WasInit()) TTF_CloseFont(font);
    }
};

namespace {
// A size holds a few labels' glyphs: its atlas starts at 64 KB and doubles its height as glyphs come.
constexpr int kAtlasWidth = 512, kAtlasStartHeight = 32, kAtlasMaxHeight = 8192;

struct Registry {
    std::string overridePath;
    std::string resolved;
    // A flag of its own, because an empty `resolved` is also an answer: no font was found.
    bool resolvedOnce = false;
    struct Cached {
        std::shared_ptr<Font> font;
        std::uint64_t lastUse = 0;
    };
    std::map<int, Cached> bySize;
    // The file last tried; `face` stays null if that attempt failed.
    std::string facePath;
    std::shared_ptr<SharedFace> face;
    // Goes up on each successful Get, so a smaller lastUse means asked for longer ago.
    std::uint64_t useClock = 0;
    bool failureLogged = false;
};
// Sizes kept open; beyond it the least recently asked size nobody holds is closed with its atlas. A
// label laid out again finds its size among them: an opening popup stretches its picture and asks none.
constexpr std::size_t kCachedSizes = 8;

// A use count of 1 means that only the map holds the font. Get calls this while still holding the
// new font, which therefore can't be the one closed. If all sizes are in use the map stays above
// the limit, and it is trimmed when a later Get opens another size.
void EvictUnheldSizes(Registry& r) {
    while (r.bySize.size() > kCachedSizes) {
        auto oldest = r.bySize.end();
        for (auto it = r.bySize.begin(); it != r.bySize.end(); ++it)
            if (it->second.font.use_count() == 1 && (oldest == r.bySize.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        if (oldest == r.bySize.end()) return;  // every size is in use
        r.bySize.erase(oldest);
    }
}
Registry& Reg() {
    static Registry r;
    return r;
}

// The face of the file at `path`, opened once and shared by every size.
std::shared_ptr<SharedFace> OpenFace(Registry& r, const std::string& path, int pixelSize) {
    if (path.empty()) return nullptr;
    if (r.facePath == path && r.face) return r.face;
    // Drops just the registry's reference; fonts built on the previous face keep it open.
    r.face.reset();
    r.facePath = path;
    auto face = std::make_shared<SharedFace>();
    SDL_RWops* rw = OpenFontFile(path);
    if (!rw) {
        // OpenFontFile reports through errno, while Get logs TTF_GetError(), so the reason is
        // carried over.
        TTF_SetError("%s", std::strerror(errno));
        return nullptr;
    }
    // The 1 hands `rw` to the library, which closes it even when opening fails.
    face->font = TTF_OpenFontIndexRW(rw, 1, pixelSize, 0);
    if (!face->font) return nullptr;
    face->size = pixelSize;
    TTF_SetFontHinting(face->font, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(face->font, 1);
    r.face = face;
    return face;
}
}  // namespace

// Fonts already cached stay as they are. Clearing failureLogged lets a failure with the new path
// be logged again.
void Font::SetDefaultPath(std::string path) {
    Reg().overridePath = std::move(path);
    Reg().resolvedOnce = false;
    Reg().failureLogged = false;
}

// Fontconfig answers with its closest font even when the family isn't installed, so the family it
// returns is compared with the one asked for and a substitution is logged.
std::string Font::FindFamily(const std::string& family) {
    if (!FcInit()) return {};
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pat) return {};
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    std::string file;
    if (match) {
        FcChar8* f = nullptr;
        // The string belongs to `match`, so it is copied before the pattern is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch && f) file = reinterpret_cast<char*>(f);
        FcChar8* fam = nullptr;
        if (!file.empty() && FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch && fam &&
            family != reinterpret_cast<char*>(fam))
            LogF("font: {} not installed; using {} ({})", family, reinterpret_cast<char*>(fam), file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return file;
}

std::string Font::DefaultPath() {
    Registry& r = Reg();
    if (!r.resolvedOnce) {
        r.resolved = r.overridePath.empty() ? FindFamily(kDefaultFamily) : r.overridePath;
        r.resolvedOnce = true;
    }
    return r.resolved;
}

// Sizes outside 1 to 512 share the nearest limit's entry: 0 gives the font of size 1, 600 that of
// size 512. A failure isn't cached, so the next call tries again, but it is logged once.
std::shared_ptr<Font> Font::Get(int pixelSize) {
    Registry& r = Reg();
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (auto it = r.bySize.find(pixelSize); it != r.bySize.end()) {
        it->second.lastUse = ++r.useClock;
        return it->second.font;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (!r.failureLogged) LogF("font: cannot start the font library: {}", TTF_GetError());
        r.failureLogged = true;
        return nullptr;
    }
    std::string path = DefaultPath();
    std::shared_ptr<SharedFace> f = OpenFace(r, path, pixelSize);
    if (!f && !r.overridePath.empty() && path == r.overridePath) {
        // A bad --font must not leave every text blank: the fontconfig match takes over for the run.
        LogF("font: cannot open {}: {}; using the {} font found by fontconfig", path, TTF_GetError(), kDefaultFamily);
        // Replacing `resolved` makes later calls start from the fallback, so the bad path isn't
        // opened again.
        r.resolved = path = FindFamily(kDefaultFamily);
        f = OpenFace(r, path, pixelSize);
    }
    if (!f) {
        if (!r.failureLogged)
            LogF("font: cannot open {}: {}", path.empty() ? std::string("(no font found)") : path,
                 path.empty() ? "install fonts-wqy-microhei or pass --font PATH" : TTF_GetError());
        r.failureLogged = true;
        return nullptr;
    }
    auto font = std::shared_ptr<Font>(new Font(std::move(f), pixelSize, path));
    r.bySize[pixelSize] = {font, ++r.useClock};
    EvictUnheldSizes(r);
    return font;
}

// Fonts still held elsewhere live on with their face and atlas; the resolved path is kept, and the
// next Get opens the file again.
void Font::ClearCache() {
    Reg().bySize.clear();
    Reg().face.reset();
}

Font::Font(std::shared_ptr<SharedFace> face, int size, std::string path)
    : face_(std::move(face)), size_(size), path_(std::move(path)) {
    TTF_Font* f = Face();
    ascent_ = TTF_FontAscent(f);
    descent_ = TTF_FontDescent(f);
    lineSkip_ = TTF_FontLineSkip(f);
    height_ = TTF_FontHeight(f);
    PixelImage img{kAtlasWidth, kAtlasStartHeight,
                   std::vector<std::uint8_t>(static_cast<std::size_t>(kAtlasWidth) * kAtlasStartHeight * 4, 0)};
    // White glyphs with coverage in alpha: colour comes from the label, never from the atlas.
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = 255;
    atlas_ = Texture::Create(std::move(img));
}

Font::~Font() = default;

// Another Font may have resized the shared face since the last call, so fetch it anew for each use
// instead of storing the pointer.
TTF_Font* Font::Face() {
    if (face_->size != size_) {
        TTF_SetFontSize(face_->font, size_);
        face_->size = size_;
    }
    return face_->font;
}

// Fills rows from left to right, each as tall as its tallest glyph. A first glyph of 10 x 12 goes
// to (1, 1) and the next starts at x 12; a new row would start at y 14. Fails for glyphs wider
// than 510 px or when the atlas can't double again.
bool Font::Pack(int w, int h, IntRect& out) {
    if (w + 2 > kAtlasWidth) return false;
    if (shelfX_ + w + 1 > kAtlasWidth) {
        shelfY_ += shelfH_ + 1;
        shelfX_ = 1;
        shelfH_ = 0;
    }
    while (shelfY_ + h + 1 > atlas_->height()) {
        if (atlas_->height() * 2 > kAtlasMaxHeight) return false;
        int oldH = atlas_->height();
        // Rows are added below, so rectangles already handed out keep their coordinates.
        atlas_->Resize(kAtlasWidth, oldH * 2);
        // The new rows start white and clear like the rest.
        std::vector<std::uint8_t> white(static_cast<std::size_t>(kAtlasWidth) * oldH * 4, 0);
        for (std::size_t i = 0; i < white.size(); i += 4) white[i] = white[i + 1] = white[i + 2] = 255;
        atlas_->UpdateRegion({0, oldH, kAtlasWidth, oldH}, white.data());
    }
    out = {shelfX_, shelfY_, w, h};
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

// Blanks and failures are cached as well, so each code point is rendered at most once per Font.
// The reference stays valid as more glyphs are added, since unordered_map doesn't move its
// elements.
const Glyph& Font::GetGlyph(char32_t cp) {
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return it->second;
    Glyph g;
    g.codepoint = cp;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphMetrics32(Face(), static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) == 0) g.advance = adv;
    SDL_Surface* raw = cp == U'\n' || cp == U' ' || cp == U'\t'
                           ? nullptr
                           : TTF_RenderGlyph32_Blended(Face(), static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
    // In this format byte 3 of each pixel is alpha, which the scan and the copy below rely on.
    SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    if (s) {
        // The surface is one line tall with the glyph at its pen position; keep only its inked box.
        SDL_LockSurface(s);
        const auto* px = static_cast<const std::uint8_t*>(s->pixels);
        // Starting with an inverted box means x1 stays below x0 when nothing is inked. Ink in
        // columns 2 to 8 gives a width of 7 and an offsetX of 2.
        int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if (px[y * s->pitch + x * 4 + 3]) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        if (x1 >= x0) {
            int w = x1 - x0 + 1, h = y1 - y0 + 1;
            IntRect slot;
            if (Pack(w, h, slot)) {
                std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        std::uint8_t* d = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                        d[0] = d[1] = d[2] = 255;
                        d[3] = px[(y0 + y) * s->pitch + (x0 + x) * 4 + 3];
                    }
                atlas_->UpdateRegion(slot, rgba.data());
                g.rect = slot;
                g.offsetX = x0;
                g.offsetY = y0;
            } else {
                // The glyph keeps its advance with an empty rectangle, so the layout of the text
                // doesn't change.
                LogF("font: glyph atlas of size {} is full; U+{:04X} drawn blank", size_, static_cast<unsigned>(cp));
            }
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
    }
    return glyphs_.emplace(cp, g).first->second;
}

int Font::Kerning(char32_t left, char32_t right) {
    return TTF_GetFontKerningSizeGlyphs32(Face(), static_cast<Uint32>(left), static_cast<Uint32>(right));
}

// Rasterises glyphs it hasn't met yet, so measuring can grow the atlas. Advances of 10 and 10 with
// a kerning of -1 measure 19.
int Font::MeasureWidth(std::string_view text) {
    int w = 0;
    char32_t prev = 0;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = utf8::Next(text, i);
        // Tested before the kerning, so the line break adds no width.
        if (cp == U'\n') break;
        if (prev) w += Kerning(prev, cp);
        w += GetGlyph(cp).advance;
        prev = cp;
    }
    return w;
}

}  // namespace engine
