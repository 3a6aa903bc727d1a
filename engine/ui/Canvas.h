#pragma once
// Canvas: the root of a screen-space overlay UI. It covers the whole screen and scales its
// content with the window: one canvas unit is GetScaleFactor() pixels. Its object's Transform is
// placed at the screen centre with that scale, so the world positions of its elements are
// screen pixels. Elements draw in hierarchy order (parents first, later siblings on top);
// canvases draw by sorting order. A canvas inside another canvas is an ordinary element.
// The first canvas of a scene brings up the scene's EventSystem (pointer clicks, pointer-over-UI).
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace Engine {

class Graphic;
class SceneObject;
struct Screen;

class Canvas : public Component {
public:
    enum class ScaleMode {
        ConstantPixelSize,    // the scale factor is fixed
        ScaleWithScreenSize,  // the reference resolution fits the screen
    };

    [[nodiscard]] ScaleMode GetScaleMode() const { return _scaleMode; }
    void SetScaleMode(ScaleMode mode) { _scaleMode = mode; }
    // The screen size the layout was made for (ScaleWithScreenSize).
    [[nodiscard]] glm::vec2 GetReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(glm::vec2 resolution) { _referenceResolution = resolution; }
    // 0 fits the reference width, 1 the height, between blends the two (ScaleWithScreenSize).
    [[nodiscard]] float GetMatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match) { _match = match; }
    // The factor used in ConstantPixelSize mode.
    [[nodiscard]] float GetConstantScaleFactor() const { return _constantScale; }
    void SetConstantScaleFactor(float factor) { _constantScale = factor; }

    // Pixels per canvas unit on the current screen.
    [[nodiscard]] float GetScaleFactor() const;
    // The screen in canvas units.
    [[nodiscard]] glm::vec2 GetSize() const;

    // Order among canvases: higher draws later and takes the pointer first.
    [[nodiscard]] int GetSortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    // No canvas above it in the hierarchy.
    [[nodiscard]] bool IsRootCanvas() const;

    // Appends the enabled graphics on active objects in draw order. With raycastTargetsOnly,
    // only those that take the pointer (raycast targets outside CanvasGroups that let it through).
    void CollectGraphics(std::vector<Graphic*>& out, bool raycastTargetsOnly = false) const;
    // Places the canvas and brings every element's Transform in line with its layout.
    void Refresh() const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RectTransform;
    void PlaceOwnTransform() const;
    [[nodiscard]] float ScaleFactorFor(const Screen& screen) const;

    ScaleMode _scaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 _referenceResolution{1080.0f, 1920.0f};
    float _match = 0.5f;
    float _constantScale = 1.0f;
    int _sortingOrder = 0;
    bool _registered = false;
    // The scale factor for the screen and settings it was last worked out for.
    struct Scaled {
        int width = -1, height = -1;
        glm::vec2 reference{0.0f};
        float match = 0.0f;
        float factor = 1.0f;
    };
    mutable Scaled _scaled;
    mutable std::uint64_t _lastPass = 0;  // the Transform clock at the end of the last Refresh
};

}  // namespace Engine
