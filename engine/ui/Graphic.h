#pragma once
// Graphic: the base of everything a canvas draws (images, texts). It has a colour and decides
// whether it takes the pointer (raycast target). Its rectangle is the RectTransform on its
// object (added on creation when missing).
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace Engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    [[nodiscard]] Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    // Whether it takes the pointer: blocks what lies below it and counts as "pointer over UI".
    [[nodiscard]] bool IsRaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    // The object's RectTransform (nullptr only before creation when none was added).
    [[nodiscard]] RectTransform* GetRectTransform() const;
    // The root canvas it belongs to, or nullptr.
    [[nodiscard]] Canvas* GetCanvas() const;
    // The colour's alpha times the alpha of the CanvasGroups above: what the backend draws with.
    [[nodiscard]] float GetInheritedAlpha() const;

protected:
    explicit Graphic(Color color = Color::White()) : _color(color) {}
    void OnCreate() override;

private:
    Color _color;
    bool _raycastTarget = true;
};

}  // namespace Engine
