/*
 * Lets SDL read a font file through a small cache of blocks instead of loading it whole.
 * OpenFontFile attaches a Reader to an SDL_RWops and fills in the callbacks; they find the Reader
 * again through Of, and Close frees both. The position is the Reader's own, since pread leaves the
 * descriptor's offset alone.
 */
#include "engine/render/FontFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

constexpr Sint64 kBlockBytes = 4096;
constexpr std::size_t kBlocks = 16;  // a glyph's outline, its metrics and the tables they point into

// An index of -1 marks an unused block; `bytes` is below 4096 for the block at the end of the
// file.
struct Block {
    Sint64 index = -1;
    std::uint64_t lastUse = 0;
    Sint64 bytes = 0;
    std::array<std::uint8_t, kBlockBytes> data{};
};

struct Reader {
    int fd = -1;
    Sint64 size = 0, pos = 0;
    std::uint64_t useClock = 0;
    std::array<Block, kBlocks> blocks;

    // Unused blocks have lastUse 0, so they are taken before a loaded one is replaced. The pointer
    // holds until the next Load, which may reuse the block.
    const Block* Load(Sint64 index) {
        auto found = std::find_if(blocks.begin(), blocks.end(), [&](const Block& b) { return b.index == index; });
        if (found == blocks.end()) {
            found = std::min_element(blocks.begin(), blocks.end(),
                                     [](const Block& a, const Block& b) { return a.lastUse < b.lastUse; });
            const ssize_t got = pread(fd, found->data.data(), kBlockBytes, index * kBlockBytes);
            if (got <= 0) return nullptr;
            found->index = index;
            found->bytes = got;
        }
        found->lastUse = ++useClock;
        return &*found;
    }

    // Whole blocks and more (a table read at opening) go straight to `out`; small reads through blocks.
    Sint64 Read(std::uint8_t* out, Sint64 wanted) {
        // A position past the end makes this negative, and the read returns 0.
        wanted = std::min(wanted, size - pos);
        if (wanted >= kBlockBytes) {
            const ssize_t got = pread(fd, out, static_cast<std::size_t>(wanted), pos);
            if (got > 0) pos += got;
            return std::max<Sint64>(got, 0);
        }
        Sint64 done = 0;
        while (done < wanted) {
            const Block* b = Load(pos / kBlockBytes);
            const Sint64 at = pos % kBlockBytes;
            if (!b || at >= b->bytes) break;
            // 100 bytes at position 4050 take 46 from block 0 and 54 from block 1.
            const Sint64 n = std::min(wanted - done, b->bytes - at);
            std::memcpy(out + done, b->data.data() + at, static_cast<std::size_t>(n));
            done += n;
            pos += n;
        }
        return done;
    }
};

Reader& Of(SDL_RWops* rw) { return *static_cast<Reader*>(rw->hidden.unknown.data1); }

Sint64 Size(SDL_RWops* rw) { return Of(rw).size; }

// Seeking past the end is allowed; before the start it fails and leaves the position alone.
Sint64 Seek(SDL_RWops* rw, Sint64 offset, int whence) {
    Reader& r = Of(rw);
    const Sint64 from = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? r.pos : r.size;
    if (from + offset < 0) return SDL_SetError("font file: seek before the start");
    r.pos = from + offset;
    return r.pos;
}

size_t Read(SDL_RWops* rw, void* out, size_t size, size_t count) {
    if (size == 0 || count == 0) return 0;
    const Sint64 done = Of(rw).Read(static_cast<std::uint8_t*>(out), static_cast<Sint64>(size * count));
    // Counts whole items: 10 bytes read as items of 4 give 2.
    return static_cast<size_t>(done) / size;
}

size_t Write(SDL_RWops*, const void*, size_t, size_t) { return 0; }

int Close(SDL_RWops* rw) {
    Reader* r = &Of(rw);
    close(r->fd);
    delete r;
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

SDL_RWops* OpenFontFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    SDL_RWops* rw = fstat(fd, &st) == 0 ? SDL_AllocRW() : nullptr;
    if (!rw) {
        close(fd);
        return nullptr;
    }
    // From here on the descriptor belongs to the reader, and Close releases it.
    auto* reader = new Reader;
    reader->fd = fd;
    reader->size = st.st_size;
    rw->size = Size;
    rw->seek = Seek;
    rw->read = Read;
    rw->write = Write;
    rw->close = Close;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = reader;
    return rw;
}

}  // namespace engine
