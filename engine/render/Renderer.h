#pragma once
// Renderer: the base of everything drawn in the world (meshes, sprites, world text). It holds
// the materials and the draw state; the render backend draws active and enabled renderers.
//
// Materials follow the usual engine rule: GetSharedMaterial returns what the slot holds (possibly
// shared with other renderers); GetMaterial gives this renderer its own copy, cloned from the
// shared one on first use, so changes through it affect this renderer only. Setting a shared
// material replaces the slot (and drops any copy).
#include <initializer_list>
#include <memory>
#include <span>

#include "engine/core/Component.h"
#include "engine/core/Memory.h"
#include "engine/math/Geometry.h"
#include "engine/render/Material.h"

namespace Engine {

class Renderer : public Component {
public:
    [[nodiscard]] int GetMaterialCount() const { return static_cast<int>(_materials.size()); }
    // The material in `index` (nullptr when the slot or the list is empty).
    [[nodiscard]] const std::shared_ptr<Material>& GetSharedMaterial(int index = 0) const;
    // Puts `material` in slot 0 (the list grows to one slot if empty).
    void SetSharedMaterial(std::shared_ptr<Material> material);
    [[nodiscard]] std::span<const std::shared_ptr<Material>> GetSharedMaterials() const { return _materials; }
    void SetMaterials(std::span<const std::shared_ptr<Material>> materials);
    void SetMaterials(std::initializer_list<std::shared_ptr<Material>> materials) {
        SetMaterials(std::span<const std::shared_ptr<Material>>(materials.begin(), materials.size()));
    }

    // This renderer's own material in `index`, cloned from the shared one on first use; an empty
    // slot 0 gets a fresh default material. `index` must be a valid slot (or 0).
    [[nodiscard]] Material& GetMaterial(int index = 0);
    // Whether slot `index` holds this renderer's own copy.
    [[nodiscard]] bool HasOwnMaterial(int index = 0) const;

    // The box of what it draws, in its object's local space (an empty box at the origin when it
    // draws nothing of its own).
    [[nodiscard]] virtual Bounds GetLocalBounds() const { return {}; }
    // The world-space box around the transformed local box.
    [[nodiscard]] Bounds GetBounds() const;

    // Draw order among transparent things and sprites: higher draws later (on top).
    [[nodiscard]] int GetSortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    [[nodiscard]] bool GetCastShadows() const { return _castShadows; }
    void SetCastShadows(bool cast) { _castShadows = cast; }

protected:
    Renderer() = default;
    // The shader of the material made for an empty slot.
    [[nodiscard]] virtual ShaderKind DefaultShader() const { return ShaderKind::Lit; }

private:
    // On the engine's free lists: a wall's fragments each get a renderer and its list.
    PoolVector<std::shared_ptr<Material>> _materials;
    PoolVector<bool> _own;  // index-aligned with _materials
    int _sortingOrder = 0;
    bool _castShadows = true;
};

}  // namespace Engine
