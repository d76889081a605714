#pragma once
// A file mapped read-only into memory. Fonts are opened from one: glyphs load from memory rather than
// through a seek and a read per table, and only the pages the game's glyphs touch are resident.
#include <cstddef>
#include <memory>
#include <string>

namespace engine {

class MappedFile {
public:
    // Null when the file cannot be opened or mapped (errno says why).
    static std::shared_ptr<const MappedFile> Open(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const void* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    MappedFile(void* data, std::size_t size) : data_(data), size_(size) {}
    void* data_;
    std::size_t size_;
};

}  // namespace engine
