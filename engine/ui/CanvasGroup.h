#pragma once
// CanvasGroup: fades and switches a whole UI subtree at once. Its settings apply to its own
// object and everything below while the group is enabled.
#include "engine/core/Component.h"
#include "engine/math/MathUtil.h"

namespace Engine {

class SceneObject;

class CanvasGroup : public Component {
public:
    // Multiplies the alpha of every graphic below (0..1).
    [[nodiscard]] float GetAlpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = Clamp01(alpha); }
    // False: the controls below ignore taps.
    [[nodiscard]] bool GetInteractable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    // False: the pointer passes through the graphics below.
    [[nodiscard]] bool GetBlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }

    // The product of the enabled groups' alphas on `object` and its ancestors.
    [[nodiscard]] static float InheritedAlpha(const SceneObject& object);
    // False when an enabled group on `object` or an ancestor is not interactable.
    [[nodiscard]] static bool InheritedInteractable(const SceneObject& object);

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
};

}  // namespace Engine
