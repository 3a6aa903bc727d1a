#pragma once
// Image: a sprite (or a plain rectangle) filling its RectTransform, tinted by its colour.
// A Filled image shows only the fillAmount part of itself (progress rings, bars).
#include <string>
#include <utility>

#include "engine/math/MathUtil.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    // How a Filled image grows: along an axis, or sweeping round its centre.
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    Image() : Graphic(Color::White()) {}

    // Name of the sprite in the assets; empty draws a plain rectangle.
    [[nodiscard]] const std::string& GetSprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
    [[nodiscard]] Type GetType() const { return _type; }
    void SetType(Type type) { _type = type; }
    [[nodiscard]] FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    // The shown part, 0..1 (Filled only).
    [[nodiscard]] float GetFillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount) { _fillAmount = Clamp01(amount); }
    // Where the fill starts: 0 = left / bottom / the first corner, counting round for radial fills.
    [[nodiscard]] int GetFillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin; }
    [[nodiscard]] bool GetFillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise) { _fillClockwise = clockwise; }
    // Keep the sprite's proportions inside the rectangle.
    [[nodiscard]] bool GetPreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve) { _preserveAspect = preserve; }

private:
    std::string _sprite;
    Type _type = Type::Simple;
    FillMethod _fillMethod = FillMethod::Radial360;
    float _fillAmount = 1.0f;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    bool _preserveAspect = false;
};

}  // namespace Engine
