#pragma once
// Moves its object along a Bezier curve: the curve is sampled and followed as a smooth path.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Tween.h"

namespace TamoFramework {

class BezierMove : public engine::Component {
public:
    float _pointCount = 3;

    engine::Tween DoBezier(engine::Vec3 controlPos, engine::Vec3 endPos, float dt, int pointCount);
    engine::Tween DoBezier(engine::Vec3 controlPos1, engine::Vec3 controlPos2, engine::Vec3 endPos, float dt,
                           int pointCount);

private:
    template <class Curve>
    engine::Tween Follow(Curve curve, float dt, int pointCount);
};

}  // namespace TamoFramework
