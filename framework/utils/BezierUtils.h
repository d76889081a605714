/*
 * Weights the control points with Bernstein polynomials, which sum to 1, so t = 0 gives start and
 * t = 1 gives end; t is not clamped.
 */
#pragma once
// Points on quadratic and cubic Bezier curves.
#include "engine/core/Math.h"

namespace TamoFramework {

struct BezierUtils {
    static engine::Vec3 Bezier2(engine::Vec3 start, engine::Vec3 control, engine::Vec3 end, float t) {
        float u = 1 - t;
        return start * (u * u) + control * (2 * t * u) + end * (t * t);
    }
    static engine::Vec3 Bezier3(engine::Vec3 start, engine::Vec3 c1, engine::Vec3 c2, engine::Vec3 end, float t) {
        float u = 1 - t;
        return start * (u * u * u) + c1 * (3 * t * u * u) + c2 * (3 * t * t * u) + end * (t * t * t);
    }
};

}  // namespace TamoFramework
