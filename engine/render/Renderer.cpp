/*
 * Manages a renderer's material slots and its world box. Each slot pairs a material pointer with a
 * flag saying whether this renderer owns that copy, and the two lists must keep the same length.
 * Setting a shared material clears the flag; GetMaterial clones or creates on first use and sets
 * it, so later calls return the same object.
 */
#include "engine/render/Renderer.h"

#include <cassert>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"

namespace Engine {

const std::shared_ptr<Material>& Renderer::GetSharedMaterial(int index) const {
    // Gives the by-reference return something that outlives the call when there is no such slot.
    static const std::shared_ptr<Material> none;
    if (index < 0 || index >= GetMaterialCount()) return none;
    return _materials[static_cast<size_t>(index)];
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (_materials.empty()) {
        _materials.push_back(std::move(material));
        _own.push_back(false);
        return;
    }
    _materials[0] = std::move(material);
    _own[0] = false;
}

void Renderer::SetMaterials(std::span<const std::shared_ptr<Material>> materials) {
    _materials.assign(materials.begin(), materials.end());
    _own.assign(_materials.size(), false);
}

Material& Renderer::GetMaterial(int index) {
    // Adds one null slot, which passes the check below and then receives the default material.
    if (_materials.empty() && index == 0) SetSharedMaterial(nullptr);
    assert(index >= 0 && index < GetMaterialCount() && "GetMaterial: no such material slot");
    if (index < 0) index = 0;
    if (index >= GetMaterialCount()) {
        // Release builds: say so and give the slot a default material rather than read past the list.
        Log::Error("Renderer on '" + GetSceneObject().GetName() + "' has no material slot " +
                   std::to_string(index));
        // Slots in between stay null and unowned: index 3 on a one-slot list adds slots 1 to 3 and
        // fills only slot 3.
        _materials.resize(static_cast<size_t>(index) + 1);
        _own.resize(_materials.size(), false);
    }
    const auto slot = static_cast<size_t>(index);
    if (!_own[slot]) {
        _materials[slot] = _materials[slot]
                               ? _materials[slot]->Clone()
                               : Material::Create(GetSceneObject().GetName() + " (Default)", DefaultShader());
        _own[slot] = true;
    }
    return *_materials[slot];
}

Bounds Renderer::GetBounds() const {
    const Bounds local = GetLocalBounds();
    const Transform& transform = GetTransform();
    const glm::vec3 min = local.Min(), max = local.Max();
    Bounds world(transform.TransformPoint(min), {0, 0, 0});
    // Each bit of corner picks max or min on one axis: 5 (binary 101) gives max.x, min.y, max.z.
    // Corner 0 already seeded the box. All eight are needed because rotation can make any of them
    // the extreme.
    for (int corner = 1; corner < 8; ++corner) {
        const glm::vec3 point{corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y,
                              corner & 4 ? max.z : min.z};
        world.Encapsulate(transform.TransformPoint(point));
    }
    return world;
}

bool Renderer::HasOwnMaterial(int index) const {
    return index >= 0 && index < GetMaterialCount() && _own[static_cast<size_t>(index)];
}

}  // namespace Engine
