// Render tests never need a display: SDL's dummy video driver and the software renderer.
#include <cstdlib>

namespace {
[[maybe_unused]] const bool dummyVideo = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
}  // namespace
