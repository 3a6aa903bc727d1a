#pragma once
// Vertex data of the built-in meshes and of custom meshes, as the backend uploads them. Triangles
// wind so that cross(b - a, c - a) points out of the surface.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/MeshRenderer.h"

namespace Engine {

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    // Where an outline hull pushes each vertex per unit of outline width: shared by the vertices at
    // one corner, so the hull of a flat-shaded box has no cracks.
    std::vector<glm::vec3> outlineOffsets;
    std::vector<std::uint32_t> indices;
};

// The built-in mesh of that kind (empty for None and Custom).
[[nodiscard]] MeshData BuildBuiltInMesh(MeshKind kind);
// A custom mesh with normals computed when it has none, and outline offsets. Indices past the
// vertices are dropped.
[[nodiscard]] MeshData PrepareCustomMesh(const Mesh& mesh);

}  // namespace Engine
