/*
 * Tracks which mesh a renderer shows and reports its local box. The two SetMesh overloads keep the
 * kind and the mesh pointer in step, and GetLocalBounds picks the stored custom box or the fixed
 * built-in one by kind.
 */
#include "engine/render/MeshRenderer.h"

#include <cassert>

#include <glm/common.hpp>

namespace Engine {

Bounds Mesh::ComputeBounds() const {
    if (vertices.empty()) return {};
    // Starts from a real vertex, not zero, so a mesh away from the origin does not get a box
    // stretched to include it.
    glm::vec3 min = vertices.front(), max = vertices.front();
    for (const glm::vec3& vertex : vertices) {
        min = glm::min(min, vertex);
        max = glm::max(max, vertex);
    }
    return Bounds::FromMinMax(min, max);
}

void MeshRenderer::SetMesh(MeshKind kind) {
    assert(kind != MeshKind::Custom && "SetMesh(MeshKind::Custom): pass the mesh instead");
    _kind = kind;
    _mesh.reset();
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh) {
    _kind = MeshKind::Custom;
    // Computed once here, and before the move empties the pointer. Vertices edited later do not
    // change this box until SetMesh is called again.
    _customBounds = mesh ? mesh->ComputeBounds() : Bounds();
    _mesh = std::move(mesh);
}

Bounds MeshRenderer::BuiltInBounds(MeshKind kind) {
    switch (kind) {
        case MeshKind::Cube:
        case MeshKind::Sphere:
            return Bounds({0, 0, 0}, {1, 1, 1});
        case MeshKind::Capsule:
        case MeshKind::Cylinder:
            return Bounds({0, 0, 0}, {1, 2, 1});
        case MeshKind::Plane:
            return Bounds({0, 0, 0}, {10, 0, 10});
        case MeshKind::Quad:
            return Bounds({0, 0, 0}, {1, 1, 0});
        case MeshKind::None:
        case MeshKind::Custom:
            break;
    }
    return {};
}

Bounds MeshRenderer::GetLocalBounds() const {
    return _kind == MeshKind::Custom ? _customBounds : BuiltInBounds(_kind);
}

}  // namespace Engine
