#pragma once
// RectTransform: the rectangle of a UI element, laid out inside its parent's rectangle up to a
// Canvas. It sits beside the object's Transform and drives the Transform's local x and y, so that
// on a screen-space canvas world positions are screen pixels (origin bottom-left). Rotation and
// scale are the Transform's own; the rectangle scales and turns about the pivot.
//
// Layout (all in canvas units, which are pixels divided by the canvas scale factor):
//   anchors   anchorMin / anchorMax: fractions of the parent's rectangle (equal: a point;
//             different: the element stretches with the parent)
//   size      parent size * (anchorMax - anchorMin) + sizeDelta
//   position  anchoredPosition: the pivot's offset from the anchor reference point (the anchors'
//             point at the pivot's fraction)
//
// The anchored position is kept when the parent's rectangle changes (a corner-anchored element
// stays in its corner when the window resizes). Moving the Transform directly (setting its world
// position) moves the element: the next read takes the Transform's new position.
#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/math/Geometry.h"

namespace Engine {

class Canvas;
class SceneObject;

class RectTransform : public Component {
public:
    // The object's RectTransform, added when missing.
    static RectTransform& Ensure(SceneObject& object);

    [[nodiscard]] glm::vec2 GetAnchorMin() const { return _anchorMin; }
    void SetAnchorMin(glm::vec2 anchor) { SetLayout(anchor, _anchorMax, _pivot, _sizeDelta); }
    [[nodiscard]] glm::vec2 GetAnchorMax() const { return _anchorMax; }
    void SetAnchorMax(glm::vec2 anchor) { SetLayout(_anchorMin, anchor, _pivot, _sizeDelta); }
    void SetAnchors(glm::vec2 min, glm::vec2 max) { SetLayout(min, max, _pivot, _sizeDelta); }
    // The point the element scales and turns about, as a fraction of its own rectangle.
    [[nodiscard]] glm::vec2 GetPivot() const { return _pivot; }
    void SetPivot(glm::vec2 pivot) { SetLayout(_anchorMin, _anchorMax, pivot, _sizeDelta); }
    [[nodiscard]] glm::vec2 GetSizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(glm::vec2 sizeDelta) { SetLayout(_anchorMin, _anchorMax, _pivot, sizeDelta); }
    [[nodiscard]] glm::vec2 GetAnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);

    // Size of the rectangle in canvas units.
    [[nodiscard]] glm::vec2 GetSize() const;
    // The rectangle in the object's local space (canvas units, the pivot at the origin).
    [[nodiscard]] Rect GetRect() const;
    // The screen pixels the element covers (the box around it when rotated).
    [[nodiscard]] Rect GetScreenRect() const;
    // Whether the screen point lies on the element (exact for rotated elements; false while
    // scaled to zero).
    [[nodiscard]] bool ContainsScreenPoint(glm::vec2 screenPoint) const;

    // The root canvas above (or on) this element, or nullptr.
    [[nodiscard]] Canvas* GetCanvas() const;
    // Brings the Transform in line with the layout.
    void Refresh() const;
    // The canvas's pass over its elements each frame: refreshes this element when it, its
    // layout or an element above it changed since the last pass (`aboveChanged`, or a
    // Transform changed after the clock value `lastPass`); returns whether it did.
    bool RefreshIfChanged(bool aboveChanged, std::uint64_t lastPass) const;

protected:
    void OnCreate() override;

private:
    // The parent's RectTransform and this object's own root Canvas, found again when the
    // scene's structure changed.
    struct Links {
        const RectTransform* parent = nullptr;
        Canvas* ownRootCanvas = nullptr;
        Canvas* rootCanvas = nullptr;
        std::uint64_t version = ~std::uint64_t{0};
    };
    const Links& GetLinks() const;

    void SetLayout(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 sizeDelta);
    [[nodiscard]] const RectTransform* ParentRect() const;
    [[nodiscard]] Canvas* OwnRootCanvas() const;
    // Where the pivot sits in the parent's local space with a zero anchored position.
    [[nodiscard]] glm::vec2 AnchorReference() const;
    // Refresh of this element after its ancestors.
    void RefreshChain() const;

    glm::vec2 _anchorMin{0.5f, 0.5f};
    glm::vec2 _anchorMax{0.5f, 0.5f};
    glm::vec2 _pivot{0.5f, 0.5f};
    glm::vec2 _sizeDelta{100.0f, 100.0f};
    // Reads adopt a Transform moved from outside, hence mutable.
    mutable glm::vec2 _anchoredPosition{0.0f, 0.0f};
    mutable glm::vec2 _writtenLocal{0.0f, 0.0f};  // the local x, y this element last gave the Transform
    mutable Links _links;
    // The size as last computed, the clock value then and the root canvas's size it was
    // computed under: it holds while no Transform from here up changed and the canvas did not.
    mutable glm::vec2 _size{0.0f};
    mutable glm::vec2 _sizeCanvas{-1.0f};
    mutable std::uint64_t _sizeAt = 0;
    mutable bool _sizeKnown = false;
    mutable bool _passed = false;  // seen by a canvas pass
};

}  // namespace Engine
