#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/FontFile.h"

using namespace engine;

namespace {

// Every read through the cached blocks gives the file's own bytes, wherever it starts and however far it
// runs: inside a block, across blocks, larger than one, cut short at the end, after older blocks were let go.
TEST(FontFile, ReadsGiveTheFilesBytesAcrossBlocksAndAtItsEnd) {
    const auto path = std::filesystem::temp_directory_path() / "bp-font-file-test.bin";
    std::vector<std::uint8_t> bytes(3 * 4096 + 123);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 131 + i / 4096) % 251);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    SDL_RWops* rw = OpenFontFile(path.string());
    ASSERT_TRUE(rw);
    const auto size = static_cast<Sint64>(bytes.size());
    EXPECT_EQ(SDL_RWsize(rw), size);

    auto readAt = [&](Sint64 offset, std::size_t length) {
        std::vector<std::uint8_t> out(length);
        EXPECT_EQ(SDL_RWseek(rw, offset, RW_SEEK_SET), offset);
        out.resize(SDL_RWread(rw, out.data(), 1, length));
        return out;
    };
    auto fileAt = [&](Sint64 offset, std::size_t length) {
        const auto from = bytes.begin() + offset;
        return std::vector<std::uint8_t>(from, from + std::min<Sint64>(static_cast<Sint64>(length), size - offset));
    };
    struct Case {
        Sint64 offset;
        std::size_t length;
    } cases[] = {{10, 20}, {4090, 12}, {4000, 4200}, {100, 3 * 4096}, {size - 5, 20}, {size, 4}, {4096, 1}};
    for (const Case& c : cases) EXPECT_EQ(readAt(c.offset, c.length), fileAt(c.offset, c.length)) << c.offset;
    // More blocks than are kept, then the first ones again.
    for (Sint64 at = 0; at < size; at += 611) EXPECT_EQ(readAt(at, 37), fileAt(at, 37)) << at;
    EXPECT_EQ(readAt(5, 9), fileAt(5, 9));

    // Counts are of whole objects; seeks from the end and from here land where asked, never before 0.
    std::uint32_t words[3];
    EXPECT_EQ(SDL_RWseek(rw, -5, RW_SEEK_END), size - 5);
    EXPECT_EQ(SDL_RWread(rw, words, 4, 3), 1u);
    EXPECT_EQ(SDL_RWseek(rw, -10, RW_SEEK_CUR), size - 10);  // the cut-off word's byte was read too
    EXPECT_LT(SDL_RWseek(rw, -1, RW_SEEK_SET), 0);
    EXPECT_EQ(SDL_RWclose(rw), 0);

    std::filesystem::remove(path);
    EXPECT_EQ(OpenFontFile(path.string()), nullptr);
}

}  // namespace
