#pragma once
// Slider: a value between a minimum and a maximum, shown by a fill rectangle (and optionally a
// handle) whose anchors follow the value. Progress bars are sliders that are not interactable.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Slider : public Selectable {
public:
    // Which way the fill grows.
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    // Raised with the new value after every change (not by SetValueWithoutNotify).
    Event<float> OnValueChanged;

    [[nodiscard]] float GetMinValue() const { return _min; }
    // Changing a limit clamps the value again (notifying when that changes it).
    void SetMinValue(float min);
    [[nodiscard]] float GetMaxValue() const { return _max; }
    void SetMaxValue(float max);
    // Values are rounded to whole numbers.
    [[nodiscard]] bool GetWholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool wholeNumbers);

    [[nodiscard]] float GetValue() const { return _value; }
    // Clamps (and rounds) the value; notifies only when the stored value changes.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // The value as 0..1 between the limits.
    [[nodiscard]] float GetNormalizedValue() const;
    void SetNormalizedValue(float normalized);

    [[nodiscard]] Direction GetDirection() const { return _direction; }
    void SetDirection(Direction direction);
    // The rectangle stretched from the start to the value (its anchors are driven).
    [[nodiscard]] RectTransform* GetFillRect() const { return _fillRect.Get(); }
    void SetFillRect(RectTransform* fill);
    // The rectangle placed at the value (its anchors are driven).
    [[nodiscard]] RectTransform* GetHandleRect() const { return _handleRect.Get(); }
    void SetHandleRect(RectTransform* handle);

private:
    void Set(float value, bool notify);
    [[nodiscard]] float ClampValue(float value) const;
    void UpdateVisuals();

    float _min = 0.0f;
    float _max = 1.0f;
    float _value = 0.0f;
    bool _wholeNumbers = false;
    Direction _direction = Direction::LeftToRight;
    Ref<RectTransform> _fillRect;
    Ref<RectTransform> _handleRect;
};

}  // namespace Engine
