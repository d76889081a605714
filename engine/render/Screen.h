#pragma once
// Facts about the screen the game is drawn on. width/height are the logical pixels everything is laid
// out and drawn in: the window's size, or 720 x 1280 without a window unless a device size is simulated.
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {

class Screen {
public:
    static constexpr int kReferenceWidth = 720, kReferenceHeight = 1280;

    static int width() { return width_; }
    static int height() { return height_; }
    static float dpi() { return dpi_; }
    // In logical pixels, (0,0) top-left; the whole screen unless a device reports a notch or bars.
    static Rect safeArea() { return safeArea_; }

    // A simulated device (tests, --size of a phone), or the window's new size. A zero-sized safe area
    // means the whole screen less the simulated insets.
    static void Set(int width, int height, float dpi = 160.f, Rect safeArea = {});
    static void SetSafeArea(Rect safeArea);
    // A simulated notch and home bar: top and bottom insets in pixels of the reference size, scaled with
    // the screen as the whole reference would be to fit it. They hold across later size changes.
    static void SimulateInsets(float top, float bottom);
    // A host's view along the bottom edge (an ad banner), in logical pixels up from the edge: the safe
    // area ends above it while it is there. Zero when there is none.
    static void SetCoveredBottom(float pixels);
    static void Reset();

    // After any change of size or safe area.
    static inline Event<> changed;

private:
    static inline int width_ = kReferenceWidth, height_ = kReferenceHeight;
    static inline float dpi_ = 160.f;
    static inline Rect safeArea_{0, 0, kReferenceWidth, kReferenceHeight};
    static inline float insetTop_ = 0, insetBottom_ = 0, coveredBottom_ = 0;
};

}  // namespace engine
