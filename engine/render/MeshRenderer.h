#pragma once
// MeshRenderer: draws a built-in or custom mesh with its materials (one material per sub-mesh;
// built-in meshes have one).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/math/Geometry.h"
#include "engine/render/Renderer.h"

namespace Engine {

// The built-in meshes, centred on the object's origin:
//   Cube 1 x 1 x 1; Sphere diameter 1; Capsule and Cylinder 1 wide, 2 tall along y;
//   Plane 10 x 10 in x-z facing +y; Quad 1 x 1 in x-y facing -z (towards a default camera).
enum class MeshKind { None, Cube, Sphere, Capsule, Cylinder, Plane, Quad, Custom };

// A triangle mesh made by code (no file format).
struct Mesh {
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;      // empty, or one per vertex
    std::vector<glm::vec2> uv;           // empty, or one per vertex
    std::vector<std::uint32_t> indices;  // three per triangle

    // The box around the vertices (empty box at the origin without vertices).
    [[nodiscard]] Bounds ComputeBounds() const;
};

class MeshRenderer : public Renderer {
public:
    [[nodiscard]] MeshKind GetMeshKind() const { return _kind; }
    // A built-in mesh (Custom is set by the other overload).
    void SetMesh(MeshKind kind);
    // A custom mesh; nullptr draws nothing.
    void SetMesh(std::shared_ptr<const Mesh> mesh);
    // The custom mesh, or nullptr for built-in ones.
    [[nodiscard]] const std::shared_ptr<const Mesh>& GetCustomMesh() const { return _mesh; }

    // The mesh's box in the object's local space.
    [[nodiscard]] Bounds GetLocalBounds() const override;

    // Local box of a built-in mesh.
    [[nodiscard]] static Bounds BuiltInBounds(MeshKind kind);

private:
    MeshKind _kind = MeshKind::Cube;
    std::shared_ptr<const Mesh> _mesh;
    Bounds _customBounds;
};

}  // namespace Engine
