/*
 * Keeps a number within two limits and drives the anchors of a fill and a handle rectangle from
 * it. Value changes funnel through Set, which clamps, stores, redraws and then notifies. Changes
 * to the limits, direction or rectangles also redraw by themselves, because they can move the
 * picture while the value stays the same.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/math/MathUtil.h"

namespace Engine {

void Slider::SetMinValue(float min) {
    _min = min;
    Set(_value, true);
    // Set returns early when the value survives the new limit, yet its share of the range has
    // moved: value 5 sits at 0.5 in 0..10 but at 0.75 in -10..10.
    UpdateVisuals();
}

void Slider::SetMaxValue(float max) {
    _max = max;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
    _wholeNumbers = wholeNumbers;
    Set(_value, true);
}

float Slider::ClampValue(float value) const {
    // Limits may be given the wrong way round; the value still stays between them.
    float clamped = Clamp(value, std::min(_min, _max), std::max(_min, _max));
    if (_wholeNumbers) clamped = std::round(clamped);
    return clamped;
}

void Slider::Set(float value, bool notify) {
    assert(!std::isnan(value) && "Slider value is NaN");
    if (std::isnan(value)) return;
    const float clamped = ClampValue(value);
    if (clamped == _value) return;
    _value = clamped;
    UpdateVisuals();
    // Raised last, so a handler that reads the slider finds the new value and anchors in place.
    if (notify) OnValueChanged.Raise(_value);
}

float Slider::GetNormalizedValue() const {
    if (Approximately(_min, _max)) return 0.0f;
    return InverseLerp(_min, _max, _value);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(LerpUnclamped(_min, _max, Clamp01(normalized)));
}

void Slider::SetDirection(Direction direction) {
    _direction = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* fill) {
    _fillRect.Reset(fill);
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
    _handleRect.Reset(handle);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float t = GetNormalizedValue();
    const bool vertical = _direction == Direction::BottomToTop || _direction == Direction::TopToBottom;
    const bool reversed = _direction == Direction::RightToLeft || _direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = _fillRect.Get()) {
        glm::vec2 min{0, 0}, max{1, 1};
        if (reversed) {
            // At t = 0.25 a right-to-left fill spans 0.75..1 on x: its right edge stays put and it
            // grows leftwards.
            min[axis] = 1.0f - t;
        } else {
            max[axis] = t;
        }
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = _handleRect.Get()) {
        glm::vec2 min{0, 0}, max{1, 1};
        min[axis] = max[axis] = reversed ? 1.0f - t : t;
        handle->SetAnchors(min, max);
    }
}

}  // namespace Engine
