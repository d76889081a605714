/*
 * Draws a small picture from a hash of the id and packs it as a PNG by hand. The id seeds a
 * generator whose first number gives the colour and whose second gives the pattern; the pixel rows
 * are then wrapped in a zlib stream and in checksummed chunks.
 */
#include "service/AvatarPng.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "base/SplitMix64.h"

namespace service {

namespace {

constexpr int kCells = 5, kCell = 12, kSide = kCells * kCell;

std::uint32_t Crc32(const std::string& bytes, std::size_t from) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i) c = table[(c ^ static_cast<std::uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void Be32(std::string& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xFF));
}

void Chunk(std::string& png, const char* type, const std::string& data) {
    Be32(png, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because a PNG chunk's CRC covers its type and data but
    // not its length.
    const std::size_t start = png.size();
    png.append(type, 4);
    png += data;
    Be32(png, Crc32(png, start));
}

// A zlib stream of stored (uncompressed) blocks: a picture this small needs no compression.
std::string Stored(const std::string& raw) {
    std::string z = "\x78\x01";
    std::uint32_t a = 1, b = 0;
    for (char ch : raw) {
        a = (a + static_cast<std::uint8_t>(ch)) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block's length has 16 bits, hence 65535 at most. This picture has 60 rows of 181
    // bytes, 10860 in all, and fits in one block.
    for (std::size_t at = 0; at < raw.size(); at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);  // the last block
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        // The format repeats the length as its complement, so a reader can detect damage.
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(raw, at, n);
    }
    Be32(z, (b << 16) | a);
    return z;
}

}  // namespace

std::string AvatarPng(std::string_view uid) {
    std::uint64_t seed = 1469598103934665603ull;  // FNV-1a of the id
    for (char ch : uid) seed = (seed ^ static_cast<std::uint8_t>(ch)) * 1099511628211ull;
    base::SplitMix64 rng(seed);
    const std::uint64_t bits = rng.Next();
    // Each channel lies between 60 and 219, so the ink is darker than the 0xEE background.
    const std::array<std::uint8_t, 3> ink{static_cast<std::uint8_t>(60 + bits % 160),
                                          static_cast<std::uint8_t>(60 + (bits >> 8) % 160),
                                          static_cast<std::uint8_t>(60 + (bits >> 16) % 160)};
    const std::uint64_t pattern = rng.Next();
    std::string raw;
    raw.reserve(static_cast<std::size_t>(kSide) * (kSide * 3 + 1));
    for (int y = 0; y < kSide; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < kSide; ++x) {
            // Cell columns 0 to 4 map to 0, 1, 2, 1, 0, which mirrors the pattern. Three columns
            // in five rows use bits 0 to 14 of the number.
            const int col = std::min(x / kCell, kCells - 1 - x / kCell), row = y / kCell;
            const bool on = (pattern >> (row * 3 + col)) & 1;
            for (int c = 0; c < 3; ++c) raw.push_back(static_cast<char>(on ? ink[c] : 0xEE));
        }
    }
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    Be32(header, kSide);
    Be32(header, kSide);
    // The length is given because the text contains zero bytes, at which it would otherwise end.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", Stored(raw));
    Chunk(png, "IEND", "");
    return png;
}

}  // namespace service
