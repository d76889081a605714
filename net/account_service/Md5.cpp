/*
 * Computes an MD5 digest in one call. Md5Hex pads a copy of the input to whole 64-byte blocks,
 * Block folds them in order into four running words, and those words are printed as hex. The
 * arithmetic relies on unsigned 32-bit wraparound.
 */
#include "net/account_service/Md5.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include <fmt/format.h>

namespace MainProject {

namespace {
constexpr std::array<int, 64> kShift = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                        5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// K[i] = floor(2^32 × |sin(i + 1)|).
const std::array<std::uint32_t, 64>& Constants() {
    // Built on first use and kept, so later rounds just read the table.
    static const auto k = [] {
        std::array<std::uint32_t, 64> t{};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = static_cast<std::uint32_t>(
                std::floor(std::fabs(std::sin(static_cast<double>(i + 1))) * 4294967296.0));
        return t;
    }();
    return k;
}

void Block(std::array<std::uint32_t, 4>& h, const std::uint8_t* p) {
    std::array<std::uint32_t, 16> m{};
    // Bytes are assembled low byte first, whatever the byte order of the machine.
    for (std::size_t i = 0; i < 16; ++i)
        m[i] = std::uint32_t{p[i * 4]} | std::uint32_t{p[i * 4 + 1]} << 8 |
               std::uint32_t{p[i * 4 + 2]} << 16 | std::uint32_t{p[i * 4 + 3]} << 24;
    // These are copies: h must keep its old value until the sums at the end add the result to it.
    auto [a, b, c, d] = h;
    for (std::size_t i = 0; i < 64; ++i) {
        std::uint32_t f = 0;
        std::size_t g = 0;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // g picks the message word; in this round i = 16 reads word 1 and i = 17 reads word 6.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const std::uint32_t rotated = std::rotl(a + f + Constants()[i] + m[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b += rotated;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
}
}  // namespace

std::string Md5Hex(std::string_view bytes) {
    std::vector<std::uint8_t> msg(bytes.begin(), bytes.end());
    const std::uint64_t bits = static_cast<std::uint64_t>(msg.size()) * 8;
    // The 0x80 byte is added even when the length already fits. A 3-byte message gets 52 zeros and
    // the 8 length bytes, 64 in all; a 56-byte one grows to 128, two blocks.
    msg.push_back(0x80);
    while (msg.size() % 64 != 56) msg.push_back(0);
    for (int i = 0; i < 8; ++i) msg.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    std::array<std::uint32_t, 4> h = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    for (std::size_t off = 0; off < msg.size(); off += 64) Block(h, msg.data() + off);
    std::string out;
    // Words are printed low byte first, so 0x67452301 would read "01234567".
    for (std::uint32_t word : h)
        for (int i = 0; i < 4; ++i) out += fmt::format("{:02x}", (word >> (8 * i)) & 0xFF);
    return out;
}

}  // namespace MainProject
