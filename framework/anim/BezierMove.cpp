/*
 * Samples a quadratic or cubic Bezier curve from the object's present position and hands the
 * points to a path tween lasting dt. Both DoBezier overloads only wrap their control points in a
 * function of start and t; Follow does the sampling and starts the tween.
 */
#include "framework/anim/BezierMove.h"

#include <vector>

#include "engine/core/Transform.h"
#include "framework/utils/BezierUtils.h"

namespace TamoFramework {

template <class Curve>
engine::Tween BezierMove::Follow(Curve curve, float dt, int pointCount) {
    _pointCount = static_cast<float>(pointCount);
    const engine::Vec3 start = transform()->position();
    std::vector<engine::Vec3> samples;
    // k starts at 1 because the object already stands at t = 0; four points give t = 0.25, 0.5,
    // 0.75 and 1, so the last sample is the curve's end.
    for (int k = 1; k <= pointCount; ++k) samples.push_back(curve(start, static_cast<float>(k) / static_cast<float>(pointCount)));
    // Ends earlier tweens of this transform, which would otherwise compete with the new path for
    // its position.
    engine::Tween::KillTarget(transform());
    return engine::Tween::Path(transform(), std::move(samples), dt, engine::PathType::CatmullRom,
                               engine::PathSpace::World, 10);
}

engine::Tween BezierMove::DoBezier(engine::Vec3 controlPos, engine::Vec3 endPos, float dt, int pointCount) {
    return Follow([=](engine::Vec3 s, float t) { return BezierUtils::Bezier2(s, controlPos, endPos, t); }, dt,
                  pointCount);
}

engine::Tween BezierMove::DoBezier(engine::Vec3 controlPos1, engine::Vec3 controlPos2, engine::Vec3 endPos, float dt,
                                   int pointCount) {
    return Follow([=](engine::Vec3 s, float t) { return BezierUtils::Bezier3(s, controlPos1, controlPos2, endPos, t); },
                  dt, pointCount);
}

}  // namespace TamoFramework
