#pragma once
// A font file read through a few cached blocks. A face reads its glyph and metric tables a few bytes at
// a time; a mapping of the file would leave every page those reads touched resident, and the kernel
// maps a mapping's pages in runs, so a CJK face would soon keep most of its outlines. A read per call
// would cost a system call for each of those few bytes.
#include <SDL.h>

#include <string>

namespace engine {

// Null when the file cannot be opened (errno says why); closing the stream closes the file.
SDL_RWops* OpenFontFile(const std::string& path);

}  // namespace engine
