/*
 * Generates positions, normals and indices for each built-in shape, and brings a custom mesh into
 * the same form. The shape builders only append to a MeshData and need not care about winding,
 * because BuildBuiltInMesh afterwards turns the triangles to agree with the normals. Custom meshes
 * skip that step and keep the winding they came with. Both paths end by deriving the outline
 * offsets, which need the final positions and normals.
 */
#include "engine/render/backend/BuiltInMeshes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/geometric.hpp>

#include "engine/math/MathUtil.h"

namespace Engine {

namespace {

constexpr int RoundSegments = 16;  // around the y axis
// Must stay even: ring SphereRings / 2 (5 of 10) then lies at exactly 90 degrees, where
// BuildRoundBody splits a capsule.
constexpr int SphereRings = 10;    // pole to pole
constexpr int PlaneCells = 10;     // per side: per-vertex fog and light stay smooth on a large ground

// Positions and normals grow together, so the returned index is valid for both.
std::uint32_t AddVertex(MeshData& data, const glm::vec3& position, const glm::vec3& normal) {
    data.positions.push_back(position);
    data.normals.push_back(normal);
    return static_cast<std::uint32_t>(data.positions.size() - 1);
}

// The corners go round the outline in order, and the quad is split along a-c. Either direction
// will do for the built-in shapes, as OrientTriangles runs later.
void AddQuad(MeshData& data, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    data.indices.insert(data.indices.end(), {a, b, c, a, c, d});
}

// Gives each face its own four vertices, 24 in all, so that normals stay flat instead of being
// shared across edges.
void BuildCube(MeshData& data) {
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            const glm::vec3 normal = axes[axis] * sign;
            const glm::vec3 u = axes[(axis + 1) % 3];
            // Completes the face's two in-plane axes: for +x, u is y and v is z. For -x, v becomes
            // -z, so cross(u, v) still equals the normal.
            const glm::vec3 v = glm::cross(normal, u);
            const glm::vec3 centre = normal * 0.5f;
            const auto a = AddVertex(data, centre - u * 0.5f - v * 0.5f, normal);
            const auto b = AddVertex(data, centre + u * 0.5f - v * 0.5f, normal);
            const auto c = AddVertex(data, centre + u * 0.5f + v * 0.5f, normal);
            const auto d = AddVertex(data, centre - u * 0.5f + v * 0.5f, normal);
            AddQuad(data, a, b, c, d);
        }
    }
}

// Rings of a round shape from the top pole down: each ring is (y offset, the sphere angle from
// the top). A capsule repeats the equator with the two halves shifted apart.
void BuildRoundBody(MeshData& data, float radius, float halfGap) {
    struct Ring {
        float yOffset;
        float polar;
    };
    std::vector<Ring> rings;
    const int half = SphereRings / 2;
    for (int i = 0; i <= SphereRings; ++i) {
        const float polar = Pi * static_cast<float>(i) / static_cast<float>(SphereRings);
        // The equator ring goes in twice, once per half, and the band between the copies becomes
        // the capsule's straight side. With radius 0.5 and halfGap 0.5 the body reaches from y =
        // -1 to 1 in 12 rings; a sphere has 11 and no such band.
        if (halfGap > 0 && i == half) {
            rings.push_back({halfGap, polar});
            rings.push_back({-halfGap, polar});
            continue;
        }
        rings.push_back({i < half ? halfGap : -halfGap, polar});
    }
    // Indices count from here, so the shape can be appended to data that already holds vertices.
    const auto first = static_cast<std::uint32_t>(data.positions.size());
    for (const Ring& ring : rings) {
        // The <= repeats the first vertex at 360 degrees, making 17 per ring, so the last segment
        // needs no wrap-around index. The stride below relies on this.
        for (int s = 0; s <= RoundSegments; ++s) {
            const float azimuth = 2.0f * Pi * static_cast<float>(s) / static_cast<float>(RoundSegments);
            const glm::vec3 normal{std::sin(ring.polar) * std::cos(azimuth), std::cos(ring.polar),
                                   std::sin(ring.polar) * std::sin(azimuth)};
            AddVertex(data, normal * radius + glm::vec3(0, ring.yOffset, 0), normal);
        }
    }
    const auto stride = static_cast<std::uint32_t>(RoundSegments + 1);
    for (std::uint32_t r = 0; r + 1 < rings.size(); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(RoundSegments); ++s) {
            const std::uint32_t a = first + r * stride + s, b = a + 1, c = a + stride + 1, d = a + stride;
            // In the first and last bands a whole ring sits on the pole, so one triangle of each
            // quad there shrinks to practically nothing.
            AddQuad(data, a, b, c, d);
        }
    }
}

// The side and the caps have separate rim vertices because their normals differ by 90 degrees
// there. The result has radius 0.5 and height 2.
void BuildCylinder(MeshData& data) {
    const float radius = 0.5f, halfHeight = 1.0f;
    const auto sideFirst = static_cast<std::uint32_t>(data.positions.size());
    for (int s = 0; s <= RoundSegments; ++s) {
        const float azimuth = 2.0f * Pi * static_cast<float>(s) / static_cast<float>(RoundSegments);
        const glm::vec3 normal{std::cos(azimuth), 0, std::sin(azimuth)};
        AddVertex(data, normal * radius + glm::vec3(0, halfHeight, 0), normal);
        AddVertex(data, normal * radius - glm::vec3(0, halfHeight, 0), normal);
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(RoundSegments); ++s) {
        // Side vertices were added in top, bottom pairs, so segment 3 starts at offset 6 and its
        // quad uses 6, 8, 9 and 7.
        const std::uint32_t top = sideFirst + s * 2;
        AddQuad(data, top, top + 2, top + 3, top + 1);
    }
    for (float sign : {1.0f, -1.0f}) {
        const glm::vec3 normal{0, sign, 0};
        const auto centre = AddVertex(data, normal * halfHeight, normal);
        for (int s = 0; s <= RoundSegments; ++s) {
            const float azimuth = 2.0f * Pi * static_cast<float>(s) / static_cast<float>(RoundSegments);
            AddVertex(data,
                      glm::vec3(std::cos(azimuth) * radius, sign * halfHeight, std::sin(azimuth) * radius),
                      normal);
        }
        // A fan about the cap's centre, whose rim starts at the next index. The last segment uses
        // centre + 16 and centre + 17, the second being the repeated first rim vertex.
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(RoundSegments); ++s)
            data.indices.insert(data.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
    }
}

// A grid of 11 x 11 vertices at y = 0, running from -5 to 5 in x and z.
void BuildPlane(MeshData& data) {
    const float size = 10.0f;
    const glm::vec3 up{0, 1, 0};
    const auto first = static_cast<std::uint32_t>(data.positions.size());
    for (int z = 0; z <= PlaneCells; ++z) {
        for (int x = 0; x <= PlaneCells; ++x) {
            const float fx = static_cast<float>(x) / PlaneCells - 0.5f,
                        fz = static_cast<float>(z) / PlaneCells - 0.5f;
            AddVertex(data, {fx * size, 0, fz * size}, up);
        }
    }
    const auto stride = static_cast<std::uint32_t>(PlaneCells + 1);
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(PlaneCells); ++z) {
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(PlaneCells); ++x) {
            const std::uint32_t a = first + z * stride + x;
            AddQuad(data, a, a + 1, a + stride + 1, a + stride);
        }
    }
}

// The quad faces -z, yet a, b, c as listed wind towards +z: (1, 0, 0) x (1, 1, 0) is (0, 0, 1).
// OrientTriangles therefore flips both of its triangles.
void BuildQuad(MeshData& data) {
    const glm::vec3 normal{0, 0, -1};
    const auto a = AddVertex(data, {-0.5f, -0.5f, 0}, normal);
    const auto b = AddVertex(data, {0.5f, -0.5f, 0}, normal);
    const auto c = AddVertex(data, {0.5f, 0.5f, 0}, normal);
    const auto d = AddVertex(data, {-0.5f, 0.5f, 0}, normal);
    AddQuad(data, a, b, c, d);
}

// Turns every triangle so its winding agrees with its vertices' normals.
void OrientTriangles(MeshData& data) {
    // The sum of the three vertex normals stands for the outward side. If the geometric normal
    // points against it, swapping two indices reverses the winding; a triangle with no area gives
    // 0 and is left alone.
    for (size_t i = 0; i + 2 < data.indices.size(); i += 3) {
        const glm::vec3& a = data.positions[data.indices[i]];
        const glm::vec3& b = data.positions[data.indices[i + 1]];
        const glm::vec3& c = data.positions[data.indices[i + 2]];
        const glm::vec3 normal = data.normals[data.indices[i]] + data.normals[data.indices[i + 1]] +
                                 data.normals[data.indices[i + 2]];
        if (glm::dot(glm::cross(b - a, c - a), normal) < 0)
            std::swap(data.indices[i + 1], data.indices[i + 2]);
    }
}

// For each position, the offset that moves every face meeting there out by one unit: the mean of
// the distinct normals, lengthened so its projection on each of them is 1 (a box corner gets
// (1, 1, 1), a smooth surface its normal).
void ComputeOutlineOffsets(MeshData& data) {
    using Key = std::tuple<long, long, long>;
    // Rounds to steps of 0.0001, so vertices that differ only by float error, such as those on a
    // round shape's seam, share one entry. A coordinate of 0.5 becomes 5000.
    const auto key = [](const glm::vec3& p) {
        return Key{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
    };
    std::map<Key, std::vector<glm::vec3>> normalsAt;
    for (size_t i = 0; i < data.positions.size(); ++i) {
        auto& list = normalsAt[key(data.positions[i])];
        const glm::vec3 n = data.normals[i];
        // Normals within about 2.5 degrees of a listed one count as the same. Otherwise a face
        // with several vertices at this spot would pull the mean towards itself.
        const bool known = std::any_of(list.begin(), list.end(),
                                       [&](const glm::vec3& m) { return glm::dot(m, n) > 0.999f; });
        if (!known) list.push_back(n);
    }
    std::map<Key, glm::vec3> offsetAt;
    for (const auto& [position, normals] : normalsAt) {
        glm::vec3 sum{0.0f};
        for (const glm::vec3& n : normals) sum += n;
        // Opposite normals cancel, as on a two-sided sheet, and leave no direction to normalize.
        // Such a point stays where it is.
        if (glm::length(sum) < Epsilon) {
            offsetAt[position] = glm::vec3(0.0f);
            continue;
        }
        const glm::vec3 mean = glm::normalize(sum);
        float least = 1.0f;
        for (const glm::vec3& n : normals) least = std::min(least, glm::dot(mean, n));
        // Dividing by the smallest projection moves even the least aligned face by a full unit: at
        // a cylinder's rim the mean projects 0.707 on both normals, which gives a length of 1.414.
        // The 0.25 floor caps the length at 4, so very sharp points don't shoot far out.
        offsetAt[position] = mean / std::max(least, 0.25f);
    }
    data.outlineOffsets.resize(data.positions.size());
    for (size_t i = 0; i < data.positions.size(); ++i)
        data.outlineOffsets[i] = offsetAt[key(data.positions[i])];
}

}  // namespace

// None and Custom return before the two finishing passes, with every array empty.
MeshData BuildBuiltInMesh(MeshKind kind) {
    MeshData data;
    switch (kind) {
        case MeshKind::Cube:
            BuildCube(data);
            break;
        case MeshKind::Sphere:
            BuildRoundBody(data, 0.5f, 0.0f);
            break;
        case MeshKind::Capsule:
            BuildRoundBody(data, 0.5f, 0.5f);
            break;
        case MeshKind::Cylinder:
            BuildCylinder(data);
            break;
        case MeshKind::Plane:
            BuildPlane(data);
            break;
        case MeshKind::Quad:
            BuildQuad(data);
            break;
        case MeshKind::None:
        case MeshKind::Custom:
            return data;
    }
    OrientTriangles(data);
    ComputeOutlineOffsets(data);
    return data;
}

MeshData PrepareCustomMesh(const Mesh& mesh) {
    MeshData data;
    data.positions = mesh.vertices;
    const auto count = static_cast<std::uint32_t>(data.positions.size());
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        // One bad index drops the whole triangle, which keeps the rest aligned in threes. The
        // loops below index the positions unchecked and depend on this; one or two leftover
        // indices at the end are ignored too.
        if (mesh.indices[i] >= count || mesh.indices[i + 1] >= count || mesh.indices[i + 2] >= count)
            continue;
        data.indices.insert(data.indices.end(), {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});
    }
    // The mesh's own normals are used, unchanged, only if there is exactly one per vertex; any
    // other count has them all recomputed.
    if (mesh.normals.size() == mesh.vertices.size()) {
        data.normals = mesh.normals;
    } else {
        // Area-weighted face normals summed at each vertex.
        data.normals.assign(data.positions.size(), glm::vec3(0.0f));
        for (size_t i = 0; i + 2 < data.indices.size(); i += 3) {
            const glm::vec3 &a = data.positions[data.indices[i]], &b = data.positions[data.indices[i + 1]],
                            &c = data.positions[data.indices[i + 2]];
            // Left unnormalized on purpose: its length is twice the triangle's area, which
            // supplies the weighting.
            const glm::vec3 face = glm::cross(b - a, c - a);
            for (int k = 0; k < 3; ++k) data.normals[data.indices[i + k]] += face;
        }
        // Vertices that no kept triangle uses, or whose faces cancel out, have no usable sum and
        // get straight up instead.
        for (glm::vec3& n : data.normals)
            n = glm::length(n) > Epsilon ? glm::normalize(n) : glm::vec3(0, 1, 0);
    }
    ComputeOutlineOffsets(data);
    return data;
}

}  // namespace Engine
