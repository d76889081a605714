#pragma once
// Sets its canvas's scale factor from the screen size: constant, or scaled from a reference resolution
// matching width, height or a blend of the two (logarithmic), or expanding / shrinking to fit.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode() const { return mode_; }
    void SetUiScaleMode(ScaleMode m);
    Vec2 referenceResolution() const { return reference_; }
    void SetReferenceResolution(Vec2 r);
    ScreenMatchMode screenMatchMode() const { return match_; }
    void SetScreenMatchMode(ScreenMatchMode m);
    // 0 matches width, 1 height.
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void SetMatchWidthOrHeight(float m);
    float constantScaleFactor() const { return constant_; }
    void SetConstantScaleFactor(float s);

    float ScaleFactorFor(float screenWidth, float screenHeight) const;

protected:
    void Awake() override { Changed(); }
    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }

private:
    void Changed();

    ScaleMode mode_ = ScaleMode::ScaleWithScreenSize;
    Vec2 reference_{720, 1280};
    ScreenMatchMode match_ = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight_ = 0.f;
    float constant_ = 1.f;
};

}  // namespace engine::ui
