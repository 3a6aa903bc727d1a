/*
 * Draws a scene with OpenGL, from live components to instanced mesh draws and batched 2D quads. In
 * a frame, Gather lists the active renderers, the Collect steps turn them into sorted CPU arrays,
 * and the Draw steps upload those arrays and draw them. Sprites and text share one texture atlas;
 * when it starts over during collection, the 2D and UI vertices are collected again, because their
 * UVs point into it. Meshes are culled, sorted and merged into runs, so CollectMeshes has to
 * precede both DrawMeshes and DrawSky. The GL objects are created by the first Render that finds a
 * context and are kept between frames, as are the mesh and text caches.
 */
#include "engine/render/backend/RenderSystem.h"

#include "engine/render/backend/GlApi.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/Scene.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/RopeCable.h"
#include "engine/math/MathUtil.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/backend/BuiltInMeshes.h"
#include "engine/render/backend/FillGeometry.h"
#include "engine/render/backend/GlUtil.h"
#include "engine/render/backend/Shaders.h"
#include "engine/render/backend/SkyCover.h"
#include "engine/render/backend/SpriteLibrary.h"
#include "engine/render/backend/TextCache.h"
#include "engine/render/backend/TextureAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine {

namespace {

// Used when an Outline material has no _OutlineWidth of its own.
constexpr float DefaultOutlineWidth = 0.03f;
constexpr float MinRopePixels = 1.5f;
// A rope's border shows at least this much on each side of the line.
constexpr float MinRopeBorderPixels = 1.0f;
// Built-in meshes use their MeshKind value as id, which stays below the 8 slots of builtIn.
// Starting at 16 keeps custom ids apart, so sorting by id never mixes two meshes.
constexpr int FirstCustomMeshId = 16;
constexpr int CustomMeshSweepFrames = 300;  // how often meshes nobody holds are freed

// Per-instance data of a mesh draw: the model matrix's columns, the colour, and x = outline width.
struct InstanceData {
    // The layout is repeated in BindInstanceAttributes: four columns at attributes 3 to 6, colour
    // at 7, params at 8. A change here has to be made there and in the shader too.
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 params;
};

// Plain GL handles that can be copied freely. There is no destructor, so whoever drops the last
// copy has to delete the three objects first.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    // Sort key that brings draws of the same mesh together; it is not a GL name.
    int id = 0;
};

// The numbers are sent to the shader as uMode and are also the order of the opaque sort, so
// Outline has to stay the largest for outlines to be drawn last.
enum class MeshMode : int { Unlit = 0, Lit = 1, Outline = 2 };
enum class Blend : std::uint8_t { Alpha, Additive };

// One mesh with one material, waiting to be sorted into an instanced draw.
struct MeshDraw {
    // Points into builtIn or customMeshes. It holds until the entry is erased, which is why the
    // sweep waits for the end of the frame.
    const GpuMesh* mesh;
    MeshMode mode;
    Blend blend;
    int sortingOrder;
    // Distance along the camera's forward axis, not the straight-line distance to the camera.
    float depth;
    // Index into instances, which is in collection order, so it also serves as the tie-breaker in
    // both sorts.
    std::uint32_t instance;
};

// Neighbouring entries of sortedInstances that share mesh, mode, blend and pass, drawn by a single
// instanced call. The first field counts from the start of the whole array, not of the pass.
struct MeshRun {
    const GpuMesh* mesh;
    MeshMode mode;
    Blend blend;
    bool transparent;
    std::uint32_t first, count;
};

// 24 bytes: position at 0, UV at 12, packed colour at 20. EnsureGl describes this same layout to
// both quad vertex arrays.
struct QuadVertex {
    glm::vec3 position;
    glm::vec2 uv;
    std::uint32_t color;
};

// A group of 2D vertices that sorts as one (a sprite, a text, a particle effect, a rope).
struct WorldItem {
    // The vertex range refers to itemVertices, in emission order; CollectWorld2D copies it to its
    // sorted place.
    int sortingOrder;
    float depth;
    Blend blend;
    std::uint32_t first, count;
};

// A range of worldVertices with one blend mode, drawn by one call.
struct QuadRun {
    Blend blend;
    GLint first;
    GLsizei count;
};

enum class Kind : std::uint8_t { None, Mesh, Sprite, WorldText, Particles, Rope };

// Packs red into the lowest byte, so on a little-endian machine the bytes lie in memory as r, g,
// b, a, the order the vertex attribute reads. Clamping comes first so that a bright channel cannot
// spill into its neighbour. Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
std::uint32_t PackColor(const Color& color) {
    const auto channel = [](float value) {
        return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return channel(color.r) | channel(color.g) << 8 | channel(color.b) << 16 | channel(color.a) << 24;
}

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The six planes of the view volume (x, y, z: inward normal; w: offset).
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& viewProjection) {
    // glm matrices are indexed column first, so a row has to be picked out of the four columns.
    const auto row = [&](int i) {
        return glm::vec4(viewProjection[0][i], viewProjection[1][i], viewProjection[2][i],
                         viewProjection[3][i]);
    };
    // A point is inside when -w <= x <= w in clip space, and likewise for y and z. Written with
    // matrix rows, x >= -w becomes dot(row3 + row0, p) >= 0, which is the left plane; the others
    // follow the same pattern.
    std::array<glm::vec4, 6> planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                                       row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (glm::vec4& plane : planes) {
        const float length = glm::length(glm::vec3(plane));
        // With a unit normal, dot plus offset is a distance in world units, which SphereOutside
        // compares with a radius. A zero normal is left alone to avoid dividing by zero.
        if (length > 0) plane /= length;
    }
    return planes;
}

// Conservative test: a sphere is rejected when it lies wholly behind one plane. With radius 1.5, a
// signed distance of -2 rejects it and -1 keeps it. A sphere just off a corner of the volume may
// pass although it is not visible, which costs a draw but loses nothing.
bool SphereOutside(const std::array<glm::vec4, 6>& planes, const glm::vec3& centre, float radius) {
    for (const glm::vec4& plane : planes) {
        if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) return true;
    }
    return false;
}

// Length of the longest basis vector, so a bounding sphere scaled by it still encloses an object
// stretched unevenly along its axes. A scale of (1, 2, 3) gives 3. Squared lengths are compared so
// that one square root is enough.
float MaxAxisScale(const glm::mat4& model) {
    return std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                               glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                               glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
}

// Horizontal and vertical placement of a text alignment: 0 start (left / bottom), 0.5 centre, 1 end.
glm::vec2 AlignmentFractions(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::UpperLeft:
            return {0.0f, 1.0f};
        case TextAlignment::UpperCenter:
            return {0.5f, 1.0f};
        case TextAlignment::UpperRight:
            return {1.0f, 1.0f};
        case TextAlignment::MiddleLeft:
            return {0.0f, 0.5f};
        case TextAlignment::MiddleCenter:
            return {0.5f, 0.5f};
        case TextAlignment::MiddleRight:
            return {1.0f, 0.5f};
        case TextAlignment::LowerLeft:
            return {0.0f, 0.0f};
        case TextAlignment::LowerCenter:
            return {0.5f, 0.0f};
        case TextAlignment::LowerRight:
            return {1.0f, 0.0f};
    }
    // A value that matches no case is placed like UpperLeft.
    return {0.0f, 1.0f};
}

}  // namespace

// Holds everything that outlives a frame: GL objects made by EnsureGl, the mesh, sprite and text
// caches, and the scratch arrays that the Collect steps fill for the Draw steps.
struct RenderSystem::Impl {
    explicit Impl(Scene& owner)
        : scene(owner), sprites(AssetsDirectory() + "/sprites"), texts(AssetsDirectory() + "/fonts") {}
    ~Impl();

    bool EnsureGl();
    GpuMesh Upload(const MeshData& data, int id);
    const GpuMesh* MeshFor(const MeshRenderer& renderer);
    void SweepCustomMeshes();
    Kind KindOf(const Component& component);

    void Gather();
    void CollectMeshes(const Camera& camera, Stats& stats);
    void CollectWorld2D(const Camera& camera);
    void CollectUi();
    void EmitQuad(std::vector<QuadVertex>& out, const glm::vec3 corners[4], const AtlasRegion* region,
                  std::uint32_t color, bool flipX = false, bool flipY = false);
    void EmitSprite(const SpriteRenderer& sprite, const glm::vec3& cameraPosition, const glm::vec3& forward);
    void EmitWorldText(TextRenderer& text, const glm::vec3& cameraPosition, const glm::vec3& forward);
    void EmitParticles(const ParticleEffect& effect, const Camera& camera);
    void EmitRope(const RopeCable& rope, const Camera& camera);
    void EmitImage(const Image& image, const glm::mat4& model, const Rect& rect, std::uint32_t color);
    void EmitUiText(const Text& text, const glm::mat4& model, const Rect& rect, float scale,
                    std::uint32_t color);
    void AddWorldItem(int sortingOrder, float depth, Blend blend, std::uint32_t first);

    void Clear(const Camera* camera);
    void DrawSky(const Camera& camera, const RenderSettings& settings, Stats& stats);
    // The opaque runs, or the transparent ones.
    void DrawMeshes(const Camera& camera, const RenderSettings& settings, bool transparent, Stats& stats);
    void DrawWorld2D(const Camera& camera, Stats& stats);
    void DrawUi(Stats& stats);
    void BindInstanceAttributes(std::uint32_t firstInstance);

    Scene& scene;
    bool glReady = false;
    // Set when programs or set-up fail, and never cleared, so set-up is not tried again. A missing
    // context does not set it, so a window opened later still works.
    bool glFailed = false;
    bool reportedNoContext = false;

    GLuint meshProgram = 0, skyProgram = 0, quadProgram = 0;
    struct {
        GLint viewProjection, cameraPosition, mode, sunDirection, sunColor, ambient, fog, fogColor;
    } meshUniforms{};
    GLint skyTop = -1, skyBottom = -1, skyExponent = -1;
    GLint quadMatrix = -1, quadAtlas = -1;
    GLuint skyVao = 0, worldQuadVao = 0, uiQuadVao = 0;
    Gl::StreamBuffer instanceBuffer, worldQuadBuffer, uiQuadBuffer, skyBuffer;

    // Indexed by MeshKind. Slots that EnsureGl does not fill keep vao 0, which MeshFor reports as
    // no mesh.
    std::array<GpuMesh, 8> builtIn{};
    struct CustomMesh {
        // Weak, so the cache does not keep a mesh alive. Expiry tells the sweep that the GL copy
        // can go, and lock() tells MeshFor whether the address still means the same mesh.
        std::weak_ptr<const Mesh> source;
        GpuMesh gpu;
    };
    std::unordered_map<const Mesh*, CustomMesh> customMeshes;
    // Only grows, so a mesh that reuses an old address still gets a new id.
    int nextCustomId = FirstCustomMeshId;
    int framesSinceSweep = 0;

    TextureAtlas atlas;
    SpriteLibrary sprites;
    TextCache texts;
    int outlineWidthId = Material::PropertyToId("_OutlineWidth");
    int topColorId = Material::PropertyToId("_TopColor");
    int bottomColorId = Material::PropertyToId("_BottomColor");
    int exponentId = Material::PropertyToId("_Exponent");

    // Per-frame scratch, kept between frames so steady frames allocate nothing.
    std::vector<MeshRenderer*> meshRenderers;
    std::vector<Component*> worldComponents;
    // The first is in collection order and is what MeshDraw::instance indexes; the second is the
    // same data in draw order and is the one uploaded.
    std::vector<InstanceData> instances, sortedInstances;
    std::vector<MeshDraw> opaqueDraws, transparentDraws;
    std::vector<MeshRun> meshRuns;
    // World vertices pass from itemVertices (emission order) to worldVertices (draw order). UI
    // vertices are written straight in draw order and are not sorted.
    std::vector<QuadVertex> itemVertices, worldVertices, uiVertices;
    std::vector<WorldItem> worldItems;
    std::vector<QuadRun> worldRuns;
    std::vector<Graphic*> graphics;
    std::vector<glm::vec2> fillCorners;
    SkyCover skyCover;
    std::vector<glm::vec2> skyVertices;
};

RenderSystem::Impl::~Impl() {
    // The context may already be gone with the window; then its objects went with it.
    if (!glReady || !Gl::HasContext()) return;
    // Unfilled builtIn slots have zero handles, hence the tests.
    const auto freeMesh = [](GpuMesh& mesh) {
        if (mesh.vao) glDeleteVertexArrays(1, &mesh.vao);
        if (mesh.vbo) glDeleteBuffers(1, &mesh.vbo);
        if (mesh.ibo) glDeleteBuffers(1, &mesh.ibo);
    };
    for (GpuMesh& mesh : builtIn) freeMesh(mesh);
    for (auto& [key, mesh] : customMeshes) freeMesh(mesh.gpu);
    const GLuint vaos[] = {skyVao, worldQuadVao, uiQuadVao};
    glDeleteVertexArrays(3, vaos);
    glDeleteProgram(meshProgram);
    glDeleteProgram(skyProgram);
    glDeleteProgram(quadProgram);
}

// Creates the programs, vertex arrays and built-in meshes on first use, and answers at once on
// later calls. Returns false while nothing can be drawn: without a context it logs once and tries
// again on the next call, while a failed program or a GL error stops further attempts.
bool RenderSystem::Impl::EnsureGl() {
    if (glReady) return true;
    if (glFailed) return false;
    if (!Gl::HasContext()) {
        if (!reportedNoContext) Log::Error("Render: no OpenGL context is current; open a Window first");
        reportedNoContext = true;
        return false;
    }
    const auto create = [](const Shaders::ProgramSource& source) {
        return Gl::CreateProgram(source.name, source.vertex, source.fragment);
    };
    meshProgram = create(Shaders::Mesh);
    skyProgram = create(Shaders::Sky);
    quadProgram = create(Shaders::Quad);
    if (!meshProgram || !skyProgram || !quadProgram) {
        glFailed = true;
        return false;
    }
    // Filled by position, so this order has to match the order of the members in meshUniforms.
    meshUniforms = {glGetUniformLocation(meshProgram, "uViewProjection"),
                    glGetUniformLocation(meshProgram, "uCameraPosition"),
                    glGetUniformLocation(meshProgram, "uMode"),
                    glGetUniformLocation(meshProgram, "uSunDirection"),
                    glGetUniformLocation(meshProgram, "uSunColor"),
                    glGetUniformLocation(meshProgram, "uAmbient"),
                    glGetUniformLocation(meshProgram, "uFog"),
                    glGetUniformLocation(meshProgram, "uFogColor")};
    skyTop = glGetUniformLocation(skyProgram, "uTop");
    skyBottom = glGetUniformLocation(skyProgram, "uBottom");
    skyExponent = glGetUniformLocation(skyProgram, "uExponent");
    quadMatrix = glGetUniformLocation(quadProgram, "uMatrix");
    quadAtlas = glGetUniformLocation(quadProgram, "uAtlas");

    glGenVertexArrays(1, &skyVao);
    glBindVertexArray(skyVao);
    // Sized for one quad without data. The attribute pointer below records whichever buffer is
    // bound to GL_ARRAY_BUFFER at that moment, so this upload has to come first and leave its
    // buffer bound.
    skyBuffer.Upload(GL_ARRAY_BUFFER, nullptr, sizeof(glm::vec2) * 6);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
    // Relies on the kinds from Cube to Quad being consecutive. The number serves as array slot and
    // as mesh id alike, so a new kind must also fit in builtIn.
    for (int kind = static_cast<int>(MeshKind::Cube); kind <= static_cast<int>(MeshKind::Quad); ++kind)
        builtIn[static_cast<size_t>(kind)] = Upload(BuildBuiltInMesh(static_cast<MeshKind>(kind)), kind);

    // World and UI quads share a layout but have separate buffers, so the UI upload does not
    // replace the world data of the same frame.
    for (auto [vao, buffer] :
         {std::pair{&worldQuadVao, &worldQuadBuffer}, std::pair{&uiQuadVao, &uiQuadBuffer}}) {
        glGenVertexArrays(1, vao);
        glBindVertexArray(*vao);
        buffer->Upload(GL_ARRAY_BUFFER, nullptr, sizeof(QuadVertex) * 6);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              reinterpret_cast<const void*>(offsetof(QuadVertex, uv)));
        glEnableVertexAttribArray(2);
        // GL_TRUE scales the four bytes to 0..1 in the shader, so 255 arrives as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex),
                              reinterpret_cast<const void*>(offsetof(QuadVertex, color)));
    }
    glBindVertexArray(0);
    atlas.Create();
    // The result of the error check decides: either set-up is done, or glFailed is set and this
    // function keeps returning false.
    glReady = Gl::CheckErrors("render set-up");
    glFailed = !glReady;
    return glReady;
}

// Copies a mesh into static GL buffers and records its layout in a new vertex array. Normals and
// outline offsets are read at the index of each position, so both arrays must be at least as long
// as positions. The caller owns the returned handles.
GpuMesh RenderSystem::Impl::Upload(const MeshData& data, int id) {
    GpuMesh mesh;
    mesh.id = id;
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());
    std::vector<float> interleaved;
    // Three vectors of three floats per vertex: 24 vertices make 216 floats, or 864 bytes.
    interleaved.reserve(data.positions.size() * 9);
    for (size_t i = 0; i < data.positions.size(); ++i) {
        for (const glm::vec3* v : {&data.positions[i], &data.normals[i], &data.outlineOffsets[i]})
            interleaved.insert(interleaved.end(), {v->x, v->y, v->z});
    }
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &mesh.ibo);
    // The index buffer binding is part of the vertex array's state, so it is bound while that
    // array is bound; DrawMeshes then needs to bind only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    constexpr GLsizei stride = 9 * sizeof(float);
    for (GLuint attribute = 0; attribute < 3; ++attribute) {
        glEnableVertexAttribArray(attribute);
        // The offsets are 0, 12 and 24 bytes: position, normal, outline offset.
        glVertexAttribPointer(
            attribute, 3, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(attribute * 3 * sizeof(float))));
    }
    // Instance attributes: their buffer and offsets are set per draw.
    for (GLuint attribute = 3; attribute <= 8; ++attribute) {
        glEnableVertexAttribArray(attribute);
        // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
        // It is stored in the vertex array, so it need not be set again for a draw.
        glVertexAttribDivisor(attribute, 1);
    }
    // Unbinding keeps later index buffer bindings from changing this mesh's vertex array.
    glBindVertexArray(0);
    return mesh;
}

// Points attributes 3 to 8 at the run's first instance, so the draw call itself can count
// instances from zero. The mesh's vertex array has to be bound already, since the pointers are
// stored in it. An instance takes 96 bytes: for firstInstance 10 the base is 960, the third matrix
// column is at 992, the colour at 1024 and params at 1040.
void RenderSystem::Impl::BindInstanceAttributes(std::uint32_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.Id());
    const std::uintptr_t base = static_cast<std::uintptr_t>(firstInstance) * sizeof(InstanceData);
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<const void*>(base + column * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, params)));
}

// Finds the GL copy of a renderer's mesh, uploading a custom one the first time it is seen.
// Returns null when there is nothing to draw. The pointer belongs to the cache and must not be
// kept beyond the frame.
const GpuMesh* RenderSystem::Impl::MeshFor(const MeshRenderer& renderer) {
    const MeshKind kind = renderer.GetMeshKind();
    if (kind != MeshKind::Custom) {
        const GpuMesh& mesh = builtIn[static_cast<size_t>(kind)];
        return mesh.vao ? &mesh : nullptr;
    }
    const std::shared_ptr<const Mesh>& source = renderer.GetCustomMesh();
    // A custom mesh with no indices is never uploaded.
    if (!source || source->indices.empty()) return nullptr;
    auto found = customMeshes.find(source.get());
    // The same address may be a new mesh once the old one is gone.
    if (found != customMeshes.end() && found->second.source.lock() == source) return &found->second.gpu;
    // Getting here means the address was reused by another mesh. GpuMesh has no destructor, so the
    // GL objects are deleted before the entry is erased.
    if (found != customMeshes.end()) {
        GpuMesh& stale = found->second.gpu;
        glDeleteVertexArrays(1, &stale.vao);
        glDeleteBuffers(1, &stale.vbo);
        glDeleteBuffers(1, &stale.ibo);
        customMeshes.erase(found);
    }
    // An unordered_map keeps its elements in place when it grows, so pointers already handed out
    // this frame survive the insertion.
    CustomMesh& entry = customMeshes[source.get()];
    entry.source = source;
    // The data is uploaded once per mesh object. Later lookups compare the pointer and not the
    // contents, so geometry changed in place would keep its first upload.
    entry.gpu = Upload(PrepareCustomMesh(*source), nextCustomId++);
    return &entry.gpu;
}

// Frees the GL copies of custom meshes whose owners have let them go. It does its work on the
// 300th call and then starts counting again, about every five seconds at 60 frames per second. It
// must not run between CollectMeshes and the last DrawMeshes, whose runs point at these entries.
void RenderSystem::Impl::SweepCustomMeshes() {
    if (++framesSinceSweep < CustomMeshSweepFrames) return;
    framesSinceSweep = 0;
    for (auto entry = customMeshes.begin(); entry != customMeshes.end();) {
        if (!entry->second.source.expired()) {
            ++entry;
            continue;
        }
        GpuMesh& mesh = entry->second.gpu;
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.ibo);
        // erase returns the next entry, so the loop advances only in the branch that keeps one.
        entry = customMeshes.erase(entry);
    }
}

// Tells what a component is drawn as; the first match wins. Gather and CollectWorld2D both choose
// their static_cast by this answer, so a new kind needs a case in each.
Kind RenderSystem::Impl::KindOf(const Component& component) {
    if (ComponentCast<MeshRenderer>(&component)) return Kind::Mesh;
    if (ComponentCast<SpriteRenderer>(&component)) return Kind::Sprite;
    if (ComponentCast<TextRenderer>(&component)) return Kind::WorldText;
    if (ComponentCast<ParticleEffect>(&component)) return Kind::Particles;
    if (ComponentCast<RopeCable>(&component)) return Kind::Rope;
    return Kind::None;
}

// Splits the active components into meshes and 2D items. The lists hold plain pointers and are
// refilled on each Render, so they are not to be used after the frame.
void RenderSystem::Impl::Gather() {
    meshRenderers.clear();
    worldComponents.clear();
    for (Component* component : scene.ActiveComponents()) {
        switch (KindOf(*component)) {
            case Kind::Mesh:
                meshRenderers.push_back(static_cast<MeshRenderer*>(component));
                break;
            case Kind::Sprite:
                // A sprite on a particle effect's object gives the particles their look instead.
                if (component->GetSceneObject().GetComponent<ParticleEffect>()) break;
                worldComponents.push_back(component);
                break;
            case Kind::WorldText:
            case Kind::Particles:
            case Kind::Rope:
                worldComponents.push_back(component);
                break;
            case Kind::None:
                break;
        }
    }
}

// Turns the gathered mesh renderers into instances and runs. Each renderer that survives culling
// adds one draw per material slot; the draws are sorted by pass, and neighbours that match are
// merged. DrawSky later reads opaqueDraws and instances, so both stay filled until the next call.
void RenderSystem::Impl::CollectMeshes(const Camera& camera, Stats& stats) {
    instances.clear();
    opaqueDraws.clear();
    transparentDraws.clear();
    const glm::mat4 viewProjection = camera.GetProjectionMatrix() * camera.GetViewMatrix();
    const auto planes = FrustumPlanes(viewProjection);
    const Transform& cameraTransform = camera.GetTransform();
    const glm::vec3 cameraPosition = cameraTransform.GetPosition();
    const glm::vec3 forward = cameraTransform.Forward();
    // Stands in for an empty material slot and for a renderer without materials.
    static const std::shared_ptr<Material> fallback = Material::Create("Default", ShaderKind::Lit);

    for (MeshRenderer* renderer : meshRenderers) {
        const GpuMesh* mesh = MeshFor(*renderer);
        if (!mesh) continue;
        const glm::mat4 model = renderer->GetTransform().LocalToWorldMatrix();
        const Bounds local = renderer->GetLocalBounds();
        const glm::vec3 centre = glm::vec3(model * glm::vec4(local.center, 1.0f));
        // The bounds become a sphere, so rotation needs no care. Extents of (1, 2, 2) have length
        // 3, and a largest scale of 2 gives a radius of 6.
        const float radius = glm::length(local.extents) * MaxAxisScale(model);
        if (SphereOutside(planes, centre, radius)) {
            ++stats.culled;
            continue;
        }
        const float depth = glm::dot(centre - cameraPosition, forward);
        const auto& materials = renderer->GetSharedMaterials();
        // At least one slot, so a renderer without materials is still drawn, with the fallback.
        const size_t slots = std::max<size_t>(materials.size(), 1);
        // A slot draws the whole mesh again with its own material; slots are layers, not parts of
        // the mesh. That is how a surface and its outline can share one renderer.
        for (size_t slot = 0; slot < slots; ++slot) {
            const Material& material =
                slot < materials.size() && materials[slot] ? *materials[slot] : *fallback;
            const ShaderKind shader = material.GetShader();
            // The sky is drawn by DrawSky from the settings' material, not on meshes.
            if (shader == ShaderKind::Sky) continue;
            const Color color = material.GetColor();
            // Sprite and Particle shaders stay Unlit; they differ by blending and by going to the
            // transparent list.
            MeshMode mode = MeshMode::Unlit;
            if (shader == ShaderKind::Lit) mode = MeshMode::Lit;
            if (shader == ShaderKind::Outline) mode = MeshMode::Outline;
            const float width =
                mode == MeshMode::Outline ? material.GetFloat(outlineWidthId, DefaultOutlineWidth) : 0;
            instances.push_back({model, color.ToVec4(), {width, 0, 0, 0}});
            const Blend blend = shader == ShaderKind::Particle ? Blend::Additive : Blend::Alpha;
            const MeshDraw draw{mesh,  mode,
                                blend, renderer->GetSortingOrder(),
                                depth, static_cast<std::uint32_t>(instances.size() - 1)};
            // The colour's alpha decides as well as the shader: a Lit material with alpha 0.5 is
            // blended and writes no depth.
            const bool transparent =
                color.a < 1.0f || shader == ShaderKind::Sprite || shader == ShaderKind::Particle;
            (transparent ? transparentDraws : opaqueDraws).push_back(draw);
        }
    }
    // Opaque: grouped by shader, then mesh (outlines last, round finished surfaces). Transparent:
    // by sorting order, then far to near.
    std::sort(opaqueDraws.begin(), opaqueDraws.end(), [](const MeshDraw& a, const MeshDraw& b) {
        // Blend is not compared: Additive comes from the Particle shader alone, and that never
        // enters the opaque list.
        if (a.mode != b.mode) return a.mode < b.mode;
        // Equal ids side by side let the loop below merge the draws into one run.
        if (a.mesh->id != b.mesh->id) return a.mesh->id < b.mesh->id;
        // Near first, so the depth test spares the pixels behind.
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.instance < b.instance;
    });
    // Ties keep the scene's order (std::stable_sort would allocate its buffer every frame).
    std::sort(transparentDraws.begin(), transparentDraws.end(), [](const MeshDraw& a, const MeshDraw& b) {
        // Depth comes before mesh here because blending depends on order, even though this can
        // split one mesh into several runs.
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.instance < b.instance;
    });
    sortedInstances.clear();
    meshRuns.clear();
    // Opaque draws go first, so meshRuns has all opaque runs before the transparent ones.
    // DrawMeshes depends on that split.
    for (const auto* list : {&opaqueDraws, &transparentDraws}) {
        const bool transparent = list == &transparentDraws;
        for (const MeshDraw& draw : *list) {
            sortedInstances.push_back(instances[draw.instance]);
            const auto index = static_cast<std::uint32_t>(sortedInstances.size() - 1);
            MeshRun* last = meshRuns.empty() ? nullptr : &meshRuns.back();
            // Joining only the latest run keeps the sorted order. Transparent draws of meshes A,
            // A, B, A become three runs with counts 2, 1 and 1.
            if (last && last->mesh == draw.mesh && last->mode == draw.mode && last->blend == draw.blend &&
                last->transparent == transparent) {
                ++last->count;
            } else {
                meshRuns.push_back({draw.mesh, draw.mode, draw.blend, transparent, index, 1});
            }
        }
    }
    // Counts material slots drawn, so a renderer with two materials adds two.
    stats.meshInstances = static_cast<int>(sortedInstances.size());
}

// Appends two triangles, six vertices, for one quad. Flips exchange texture coordinates and leave
// the corners where they are. Without a region the vertices take the atlas's white texel, so plain
// shapes use the same shader and texture as sprites.
void RenderSystem::Impl::EmitQuad(std::vector<QuadVertex>& out, const glm::vec3 corners[4],
                                  const AtlasRegion* region, std::uint32_t color, bool flipX, bool flipY) {
    // Corners: bottom-left, bottom-right, top-right, top-left.
    glm::vec2 uv[4];
    if (region) {
        float u0 = region->uvTopLeft.x, u1 = region->uvBottomRight.x;
        float vTop = region->uvTopLeft.y, vBottom = region->uvBottomRight.y;
        if (flipX) std::swap(u0, u1);
        if (flipY) std::swap(vTop, vBottom);
        uv[0] = {u0, vBottom};
        uv[1] = {u1, vBottom};
        uv[2] = {u1, vTop};
        uv[3] = {u0, vTop};
    } else {
        std::fill(std::begin(uv), std::end(uv), atlas.WhiteUv());
    }
    for (int index : {0, 1, 2, 0, 2, 3}) out.push_back({corners[index], uv[index], color});
}

// Closes an item that began when itemVertices had first entries, so the caller has to note that
// size before emitting. An item without vertices, such as an effect whose particles have all
// faded, is not added.
void RenderSystem::Impl::AddWorldItem(int sortingOrder, float depth, Blend blend, std::uint32_t first) {
    const auto count = static_cast<std::uint32_t>(itemVertices.size()) - first;
    if (count > 0) worldItems.push_back({sortingOrder, depth, blend, first, count});
}

// Emits one quad centred on the object's origin, tinted by the sprite's colour times its
// material's. A sprite with no alpha left is skipped before its image is looked up.
void RenderSystem::Impl::EmitSprite(const SpriteRenderer& sprite, const glm::vec3& cameraPosition,
                                    const glm::vec3& forward) {
    const std::shared_ptr<Material>& material = sprite.GetSharedMaterial();
    const Color tint = material ? Multiply(sprite.GetColor(), material->GetColor()) : sprite.GetColor();
    if (tint.a <= 0.0f) return;
    const glm::mat4 model = sprite.GetTransform().LocalToWorldMatrix();
    const glm::vec2 half = sprite.GetSize() * 0.5f;
    const glm::vec3 corners[4] = {glm::vec3(model * glm::vec4(-half.x, -half.y, 0, 1)),
                                  glm::vec3(model * glm::vec4(half.x, -half.y, 0, 1)),
                                  glm::vec3(model * glm::vec4(half.x, half.y, 0, 1)),
                                  glm::vec3(model * glm::vec4(-half.x, half.y, 0, 1))};
    const auto first = static_cast<std::uint32_t>(itemVertices.size());
    EmitQuad(itemVertices, corners, sprites.Find(sprite.GetSprite(), atlas), PackColor(tint),
             sprite.GetFlipX(), sprite.GetFlipY());
    const Blend blend =
        material && material->GetShader() == ShaderKind::Particle ? Blend::Additive : Blend::Alpha;
    // The whole sprite sorts by the depth of its origin, taken from the matrix's translation
    // column.
    AddWorldItem(sprite.GetSortingOrder(), glm::dot(glm::vec3(model[3]) - cameraPosition, forward), blend,
                 first);
}

// Emits a text as one quad showing its cached image. The zero passed to Get stands where
// EmitUiText passes its wrap width.
void RenderSystem::Impl::EmitWorldText(TextRenderer& text, const glm::vec3& cameraPosition,
                                       const glm::vec3& forward) {
    const std::shared_ptr<Material>& material = text.GetSharedMaterial();
    const Color tint = material ? Multiply(text.GetColor(), material->GetColor()) : text.GetColor();
    if (tint.a <= 0.0f) return;
    const TextImage* image =
        texts.Get(&text, text.GetText(), DefaultFontName, text.GetFontSize(), 0, text.GetAlignment(), atlas);
    // The line height is a divisor below, so it has to be positive.
    if (!image || image->lineHeight <= 0) return;
    // One world unit per line of text.
    const glm::vec2 size = glm::vec2(image->size) / static_cast<float>(image->lineHeight);
    // Moves the quad so that the aligned point falls on the object's origin. An image of 200 x 50
    // pixels with a line height of 25 is 8 x 2 units; MiddleCenter then starts at (-4, -1).
    const glm::vec2 min = -AlignmentFractions(text.GetAlignment()) * size;
    const glm::mat4 model = text.GetTransform().LocalToWorldMatrix();
    const glm::vec3 corners[4] = {glm::vec3(model * glm::vec4(min.x, min.y, 0, 1)),
                                  glm::vec3(model * glm::vec4(min.x + size.x, min.y, 0, 1)),
                                  glm::vec3(model * glm::vec4(min.x + size.x, min.y + size.y, 0, 1)),
                                  glm::vec3(model * glm::vec4(min.x, min.y + size.y, 0, 1))};
    const auto first = static_cast<std::uint32_t>(itemVertices.size());
    EmitQuad(itemVertices, corners, &image->region, PackColor(tint));
    AddWorldItem(text.GetSortingOrder(), glm::dot(glm::vec3(model[3]) - cameraPosition, forward),
                 Blend::Alpha, first);
}

// Emits camera-facing squares for an effect's particles, all as one sorted item. Positions are
// taken as world coordinates; the effect's own transform is used for sorting alone.
void RenderSystem::Impl::EmitParticles(const ParticleEffect& effect, const Camera& camera) {
    if (effect.GetParticleCount() == 0) return;
    // A sprite renderer beside the effect sets the particles' image, tint, blending and order.
    const SpriteRenderer* look = effect.GetSceneObject().GetComponent<SpriteRenderer>();
    // A disabled sprite renderer is ignored: the particles are then white circles, alpha blended,
    // with sorting order 0.
    if (look && !look->IsActiveAndEnabled()) look = nullptr;
    const std::shared_ptr<Material> material = look ? look->GetSharedMaterial() : nullptr;
    Color tint = look ? look->GetColor() : Color::White();
    if (material) tint = Multiply(tint, material->GetColor());
    const AtlasRegion* region =
        sprites.Find(look && !look->GetSprite().empty() ? look->GetSprite() : "Circle", atlas);
    const Blend blend =
        material && material->GetShader() == ShaderKind::Particle ? Blend::Additive : Blend::Alpha;

    const Transform& cameraTransform = camera.GetTransform();
    // Halved once here, so a particle's size is its full edge length: size 2 reaches one unit to
    // each side.
    const glm::vec3 right = cameraTransform.Right() * 0.5f, up = cameraTransform.Up() * 0.5f;
    const auto first = static_cast<std::uint32_t>(itemVertices.size());
    for (const Particle& particle : effect.GetParticles()) {
        const Color color = Multiply(particle.color, tint);
        if (color.a <= 0.0f || particle.size <= 0.0f) continue;
        const glm::vec3 r = right * particle.size, u = up * particle.size;
        const glm::vec3 corners[4] = {particle.position - r - u, particle.position + r - u,
                                      particle.position + r + u, particle.position - r + u};
        EmitQuad(itemVertices, corners, region, PackColor(color));
    }
    // Particles are not sorted among themselves; the effect sorts as a whole by the position of
    // its object.
    const float depth = glm::dot(effect.GetTransform().GetPosition() - cameraTransform.GetPosition(),
                                 cameraTransform.Forward());
    AddWorldItem(look ? look->GetSortingOrder() : 0, depth, blend, first);
}

// Emits a rope as a ribbon of quads facing the camera, with an optional wider border beneath. A
// hidden rope, one of no width, or one with fewer than two points adds nothing.
void RenderSystem::Impl::EmitRope(const RopeCable& rope, const Camera& camera) {
    const auto points = rope.GetPoints();
    if (!rope.IsLineVisible() || points.size() < 2 || rope.GetWidth() <= 0.0f) return;
    const Transform& cameraTransform = camera.GetTransform();
    const glm::vec3 cameraPosition = cameraTransform.GetPosition(), forward = cameraTransform.Forward();
    // Never thinner than MinRopePixels on screen, or a far cable breaks up into dots.
    const float screenHeight = static_cast<float>(std::max(camera.GetPixelHeight(), 1));
    // World size of a pixel per unit of depth, for a perspective camera. With a 90 degree field of
    // view and 1000 pixels of height this is 2 * 1 / 1000 = 0.002, so at depth 50 a pixel spans
    // 0.1 units.
    const float pixelsPerUnitDepth =
        camera.IsOrthographic() ? 0.0f
                                : 2.0f * std::tan(camera.GetFieldOfView() * 0.5f * Deg2Rad) / screenHeight;
    // An orthographic pixel has the same size at all depths: a size of 5 over 1000 pixels gives
    // 0.01. One of the two terms is zero, so sideAt can simply add them.
    const float orthographicPixel =
        camera.IsOrthographic() ? 2.0f * camera.GetOrthographicSize() / screenHeight : 0;
    // A ribbon turned towards the camera: each point's side vector is across its tangent.
    const auto sideAt = [&](size_t i, float width, float minPixels) {
        // The tangent runs from the previous point to the next, which smooths the bends; at the
        // ends the index is clamped and the single neighbouring segment is used.
        const glm::vec3 tangent = points[std::min(i + 1, points.size() - 1)] - points[i > 0 ? i - 1 : 0];
        const glm::vec3 side = glm::cross(tangent, cameraPosition - points[i]);
        const float length = glm::length(side);
        // The side has no direction when the rope runs straight at the camera or its points
        // coincide. A zero vector narrows the ribbon to nothing there instead of dividing by zero.
        if (length < 1e-6f) return glm::vec3(0.0f);
        // Points behind the camera count as depth 0, so under perspective they keep their own
        // width.
        const float depth = std::max(glm::dot(points[i] - cameraPosition, forward), 0.0f);
        const float pixel = orthographicPixel + pixelsPerUnitDepth * depth;
        // Half the width goes to each side. A rope 0.05 wide with a 1.5 pixel minimum, where a
        // pixel spans 0.1, is widened to 0.15 and reaches 0.075 from its line.
        return side * (std::max(width, minPixels * pixel) * 0.5f / length);
    };
    const auto ribbon = [&](float width, float minPixels, const Color& look) {
        const std::uint32_t color = PackColor(look);
        // Carried from one segment to the next, so neighbouring quads share an edge without gaps
        // and each side vector is computed once per ribbon.
        glm::vec3 previousSide = sideAt(0, width, minPixels);
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const glm::vec3 nextSide = sideAt(i + 1, width, minPixels);
            const glm::vec3 corners[4] = {points[i] - previousSide, points[i] + previousSide,
                                          points[i + 1] + nextSide, points[i + 1] - nextSide};
            EmitQuad(itemVertices, corners, nullptr, color);
            previousSide = nextSide;
        }
    };
    const auto first = static_cast<std::uint32_t>(itemVertices.size());
    // One item, border first: the line always lands on top of its own border.
    if (rope.GetOutlineWidth() > rope.GetWidth()) {
        // The border's minimum is 1.5 + 2 * 1 = 3.5 pixels against 1.5 for the line, which leaves
        // one pixel on each side when both are at their minimum.
        ribbon(rope.GetOutlineWidth(), MinRopePixels + 2 * MinRopeBorderPixels, rope.GetOutlineColor());
    }
    ribbon(rope.GetWidth(), MinRopePixels, rope.GetColor());
    // The rope sorts by the midpoint between its two ends, not by the middle of its curve.
    const glm::vec3 middle = (points.front() + points.back()) * 0.5f;
    AddWorldItem(0, glm::dot(middle - cameraPosition, forward), Blend::Alpha, first);
}

// Builds the world's 2D vertices in draw order. Items are emitted in scene order, sorted, then
// copied so that neighbours lie together in worldVertices. It clears its output first, so Render
// can call it again after the atlas starts over.
void RenderSystem::Impl::CollectWorld2D(const Camera& camera) {
    itemVertices.clear();
    worldItems.clear();
    const Transform& cameraTransform = camera.GetTransform();
    const glm::vec3 cameraPosition = cameraTransform.GetPosition(), forward = cameraTransform.Forward();
    for (Component* component : worldComponents) {
        switch (KindOf(*component)) {
            case Kind::Sprite:
                EmitSprite(*static_cast<SpriteRenderer*>(component), cameraPosition, forward);
                break;
            case Kind::WorldText:
                EmitWorldText(*static_cast<TextRenderer*>(component), cameraPosition, forward);
                break;
            case Kind::Particles:
                EmitParticles(*static_cast<ParticleEffect*>(component), camera);
                break;
            case Kind::Rope:
                EmitRope(*static_cast<RopeCable*>(component), camera);
                break;
            default:
                break;
        }
    }
    // Lower sorting order first, then far to near, then emission order. The last key makes ties
    // stable from frame to frame.
    std::sort(worldItems.begin(), worldItems.end(), [](const WorldItem& a, const WorldItem& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.first < b.first;
    });
    worldVertices.clear();
    worldRuns.clear();
    for (const WorldItem& item : worldItems) {
        const auto first = static_cast<GLint>(worldVertices.size());
        worldVertices.insert(worldVertices.end(), itemVertices.begin() + item.first,
                             itemVertices.begin() + item.first + item.count);
        // Adjacent items with the same blend become one draw. Alpha items of 6 and 12 vertices
        // followed by an Additive one of 6 give the runs (0, 18) and (18, 6).
        if (!worldRuns.empty() && worldRuns.back().blend == item.blend) {
            worldRuns.back().count += static_cast<GLsizei>(item.count);
        } else {
            worldRuns.push_back({item.blend, first, static_cast<GLsizei>(item.count)});
        }
    }
}

// Emits an image as triangles in the canvas rectangle, taken through the model matrix. A Filled
// image supplies only the triangles of its filled part, and the sprite is cropped to them rather
// than squeezed.
void RenderSystem::Impl::EmitImage(const Image& image, const glm::mat4& model, const Rect& rect,
                                   std::uint32_t color) {
    const AtlasRegion* region = sprites.Find(image.GetSprite(), atlas);
    Rect shown = rect;
    if (image.GetPreserveAspect() && region && rect.width > 0 && rect.height > 0) {
        // Shrink to the sprite's proportions, centred in the rectangle.
        const float aspect = static_cast<float>(region->size.x) / static_cast<float>(region->size.y);
        // A rectangle wider than the sprite loses width, otherwise height. A square sprite in 200
        // x 100 is shown 100 wide and moved in by 50.
        if (rect.width / rect.height > aspect) {
            shown.width = rect.height * aspect;
            shown.x = rect.x + (rect.width - shown.width) * 0.5f;
        } else {
            shown.height = rect.width / aspect;
            shown.y = rect.y + (rect.height - shown.height) * 0.5f;
        }
    }
    fillCorners.clear();
    if (image.GetType() == Image::Type::Filled) {
        AppendFillTriangles(shown, image.GetFillMethod(), image.GetFillOrigin(), image.GetFillClockwise(),
                            image.GetFillAmount(), fillCorners);
    } else {
        const float x0 = shown.XMin(), x1 = shown.XMax(), y0 = shown.YMin(), y1 = shown.YMax();
        fillCorners.insert(fillCorners.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
    }
    // The shown size is a divisor below, so an empty rectangle has to leave here.
    if (shown.width <= 0 || shown.height <= 0) return;
    for (const glm::vec2& corner : fillCorners) {
        glm::vec2 uv = atlas.WhiteUv();
        if (region) {
            // The rectangle's y grows upwards while the region is measured from its top, hence the
            // flip: a corner at YMax gets fraction 0, the top of the sprite.
            const glm::vec2 fraction{(corner.x - shown.x) / shown.width,
                                     1.0f - (corner.y - shown.y) / shown.height};
            uv = region->uvTopLeft + fraction * (region->uvBottomRight - region->uvTopLeft);
        }
        const glm::vec4 screen = model * glm::vec4(corner, 0.0f, 1.0f);
        uiVertices.push_back({{screen.x, screen.y, 0.0f}, uv, color});
    }
}

// Emits a UI text as one quad. The image is rendered in screen pixels, brought back to canvas
// units, aligned in the rectangle and then transformed like the other graphics.
void RenderSystem::Impl::EmitUiText(const Text& text, const glm::mat4& model, const Rect& rect, float scale,
                                    std::uint32_t color) {
    // Rendered at the canvas's pixel scale, not the element's own (animated) scale, so a popping
    // label is not rendered again every frame.
    const int pixelSize = static_cast<int>(std::lround(static_cast<float>(text.GetFontSize()) * scale));
    // At least 1, so a very narrow rectangle does not pass the zero that EmitWorldText uses for
    // its texts.
    const int wrapWidth = std::max(1, static_cast<int>(std::lround(rect.width * scale)));
    const TextImage* image =
        texts.Get(&text, text.GetText(), text.GetFont(), pixelSize, wrapWidth, text.GetAlignment(), atlas);
    if (!image) return;
    // Back from pixels to canvas units: font size 20 at scale 1.5 is rendered at 30 pixels, and
    // dividing by 1.5 restores the layout size. The scale must not be zero.
    const glm::vec2 size = glm::vec2(image->size) / scale;
    const glm::vec2 align = AlignmentFractions(text.GetAlignment());
    // The free space is shared out by the alignment: a text 40 wide, centred in 100, starts 30 in.
    // A text larger than its rectangle makes the space negative and sticks out on the far side, or
    // on both when centred.
    const glm::vec2 min{rect.x + (rect.width - size.x) * align.x, rect.y + (rect.height - size.y) * align.y};
    glm::vec3 corners[4] = {glm::vec3(model * glm::vec4(min.x, min.y, 0, 1)),
                            glm::vec3(model * glm::vec4(min.x + size.x, min.y, 0, 1)),
                            glm::vec3(model * glm::vec4(min.x + size.x, min.y + size.y, 0, 1)),
                            glm::vec3(model * glm::vec4(min.x, min.y + size.y, 0, 1))};
    // Shown at its own pixel size and upright: snap to whole pixels so it stays sharp.
    const glm::vec2 across = glm::vec2(corners[1] - corners[0]), up = glm::vec2(corners[3] - corners[0]);
    // Across must be level, up must be vertical, and both must match the image's pixel size to
    // within half a pixel. A rotated or scaled label fails this and moves smoothly instead of
    // jumping between pixels.
    if (std::fabs(across.y) < 0.01f && std::fabs(up.x) < 0.01f &&
        std::fabs(across.x - static_cast<float>(image->size.x)) < 0.5f &&
        std::fabs(up.y - static_cast<float>(image->size.y)) < 0.5f) {
        // One shift for all corners, so the size is kept: a left edge at 10.3 moves everything by
        // -0.3.
        const glm::vec3 shift{std::round(corners[0].x) - corners[0].x,
                              std::round(corners[0].y) - corners[0].y, 0};
        for (glm::vec3& corner : corners) corner += shift;
    }
    for (glm::vec3& corner : corners) corner.z = 0;
    EmitQuad(uiVertices, corners, &image->region, color);
}

// Emits the graphics of all active canvases in the order they are listed. Nothing is sorted
// afterwards and DrawUi uses no depth test, so later graphics cover earlier ones. Without an
// EventSystem there is no UI to draw.
void RenderSystem::Impl::CollectUi() {
    uiVertices.clear();
    EventSystem* events = scene.FindSystem<EventSystem>();
    if (!events) return;
    for (Canvas* canvas : events->GetCanvases()) {
        if (!canvas->IsActiveAndEnabled()) continue;
        // Refreshed before the scale factor and the graphics are read below.
        canvas->Refresh();
        const float scale = canvas->GetScaleFactor();
        graphics.clear();
        canvas->CollectGraphics(graphics);
        for (Graphic* graphic : graphics) {
            const float alpha = graphic->GetInheritedAlpha();
            const RectTransform* rectTransform = graphic->GetRectTransform();
            if (alpha <= 0.0f || !rectTransform) continue;
            Color color = graphic->GetColor();
            // The inherited alpha replaces the colour's own; the two are not multiplied.
            color.a = alpha;
            const glm::mat4 model = graphic->GetTransform().LocalToWorldMatrix();
            const Rect rect = rectTransform->GetRect();
            if (const auto* image = ComponentCast<Image>(graphic)) {
                EmitImage(*image, model, rect, PackColor(color));
            } else if (const auto* text = ComponentCast<Text>(graphic)) {
                EmitUiText(*text, model, rect, scale, PackColor(color));
            }
        }
    }
}

void RenderSystem::Impl::Clear(const Camera* camera) {
    const Color background = camera ? camera->GetBackgroundColor() : Color::Black();
    glClearColor(background.r, background.g, background.b, 1.0f);
    // glClear respects the depth mask, so with depth writes off the old depth values would remain.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Fills the pixels that no opaque surface covers. It runs after the opaque meshes, so the depth
// test can reject hidden sky, and before the transparent draws, which write no depth and would be
// painted over.
void RenderSystem::Impl::DrawSky(const Camera& camera, const RenderSettings& settings, Stats& stats) {
    const Material* sky = settings.GetSkyMaterial().get();
    if (camera.GetClearMode() != Camera::ClearMode::Sky || !sky) return;
    // Only where no closed opaque box is sure to cover the screen: the ground often covers it all.
    const Screen& screen = scene.GetScreen();
    skyCover.Begin(camera.GetProjectionMatrix() * camera.GetViewMatrix(), screen.width, screen.height);
    const GpuMesh* cube = &builtIn[static_cast<size_t>(MeshKind::Cube)];
    for (const MeshDraw& draw : opaqueDraws) {
        // Only built-in cubes count, since the cover test works with boxes. Outlines are left out
        // because they show just the inside of their hull; transparent cubes are not in this list
        // at all.
        if (draw.mesh == cube && draw.mode != MeshMode::Outline)
            skyCover.AddBox(instances[draw.instance].model);
    }
    const std::vector<SkyCover::Rect>& rects = skyCover.Uncovered();
    if (rects.empty()) return;
    skyVertices.clear();
    // Turns pixels into device coordinates from -1 to 1: on a screen 1920 wide, x = 960 becomes
    // 960 * 2 / 1920 - 1 = 0.
    const glm::vec2 toDevice(2.0f / static_cast<float>(screen.width),
                             2.0f / static_cast<float>(screen.height));
    for (const SkyCover::Rect& rect : rects) {
        stats.skyPixels += (rect.x1 - rect.x0) * (rect.y1 - rect.y0);
        const glm::vec2 low = glm::vec2(rect.x0, rect.y0) * toDevice - 1.0f;
        const glm::vec2 high = glm::vec2(rect.x1, rect.y1) * toDevice - 1.0f;
        skyVertices.insert(skyVertices.end(), {low, {high.x, low.y}, high, low, high, {low.x, high.y}});
    }

    // A material without the named property falls back to its main colour, so both ends of the
    // gradient can come from one colour.
    const Color top = sky->GetColor(topColorId, sky->GetColor());
    const Color bottom = sky->GetColor(bottomColorId, sky->GetColor());
    glEnable(GL_DEPTH_TEST);
    // LEQUAL also lets fragments through that lie exactly at the cleared depth.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram);
    glUniform4f(skyTop, top.r, top.g, top.b, 1.0f);
    glUniform4f(skyBottom, bottom.r, bottom.g, bottom.b, 1.0f);
    // Kept above zero, so a zero or negative setting cannot reach the shader.
    glUniform1f(skyExponent, std::max(sky->GetFloat(exponentId, 1.0f), 0.01f));
    glBindVertexArray(skyVao);
    skyBuffer.Upload(GL_ARRAY_BUFFER, skyVertices.data(),
                     static_cast<GLsizeiptr>(skyVertices.size() * sizeof(glm::vec2)));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(skyVertices.size()));
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
}

// Draws one of the two passes from meshRuns. Render calls it twice, with the sky in between. Both
// passes read the same instance buffer, so the opaque call has to come first when there are opaque
// runs.
void RenderSystem::Impl::DrawMeshes(const Camera& camera, const RenderSettings& look, bool transparent,
                                    Stats& stats) {
    // Opaque runs come first in meshRuns, so the first transparent one splits the list in two.
    const auto firstTransparent =
        std::find_if(meshRuns.begin(), meshRuns.end(), [](const MeshRun& run) { return run.transparent; });
    const auto begin = transparent ? firstTransparent : meshRuns.begin();
    const auto end = transparent ? meshRuns.end() : firstTransparent;
    if (begin == end) return;
    // Uploaded once per frame, with the opaque pass (or the transparent one when there is none).
    if (!transparent || firstTransparent == meshRuns.begin()) {
        instanceBuffer.Upload(GL_ARRAY_BUFFER, sortedInstances.data(),
                              static_cast<GLsizeiptr>(sortedInstances.size() * sizeof(InstanceData)));
    }
    const glm::mat4 viewProjection = camera.GetProjectionMatrix() * camera.GetViewMatrix();
    const glm::vec3 cameraPosition = camera.GetTransform().GetPosition();
    glUseProgram(meshProgram);
    glUniformMatrix4fv(meshUniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(meshUniforms.cameraPosition, 1, glm::value_ptr(cameraPosition));
    const glm::vec3 sun = look.GetSunDirection();
    glUniform3f(meshUniforms.sunDirection, sun.x, sun.y, sun.z);
    const Color sunColor = look.GetSunColor(), ambient = look.GetAmbientColor(),
                fogColor = look.GetFogColor();
    glUniform3f(meshUniforms.sunColor, sunColor.r, sunColor.g, sunColor.b);
    glUniform3f(meshUniforms.ambient, ambient.r, ambient.g, ambient.b);
    // Start, end and an on/off switch packed into one vector.
    glUniform3f(meshUniforms.fog, look.GetFogStart(), look.GetFogEnd(), look.IsFogEnabled() ? 1.0f : 0.0f);
    glUniform3f(meshUniforms.fogColor, fogColor.r, fogColor.g, fogColor.b);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    // Our meshes wind so that cross(b - a, c - a) points outwards; in this left-handed view such
    // triangles run clockwise on screen.
    glFrontFace(GL_CW);
    // No mode has this value, so the first run sets uMode and the culled face.
    int currentMode = -1;
    for (auto it = begin; it != end; ++it) {
        const MeshRun& run = *it;
        if (static_cast<int>(run.mode) != currentMode) {
            currentMode = static_cast<int>(run.mode);
            glUniform1i(meshUniforms.mode, currentMode);
            // An outline is the hull's inside, seen past the surface's edges.
            glCullFace(run.mode == MeshMode::Outline ? GL_FRONT : GL_BACK);
        }
        // Transparent surfaces are tested against depth but do not write it, so they do not hide
        // what is blended after them. Additive ignores how opaque the source is when keeping the
        // background, so it can only brighten.
        if (run.transparent) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, run.blend == Blend::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        glBindVertexArray(run.mesh->vao);
        // Has to follow the vertex array binding, because the pointers are stored in the bound
        // array.
        BindInstanceAttributes(run.first);
        glDrawElementsInstanced(GL_TRIANGLES, run.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(run.count));
        ++stats.drawCalls;
    }
    // Restored because the last run may have been transparent, and later passes and the next clear
    // count on depth writes.
    glDepthMask(GL_TRUE);
}

// Draws the sorted sprites, texts, particles and ropes with the camera's matrix, one call per
// blend run. The quad count is stored before the early return, so an empty frame reports zero.
void RenderSystem::Impl::DrawWorld2D(const Camera& camera, Stats& stats) {
    stats.worldQuads = static_cast<int>(worldVertices.size() / 6);
    if (worldRuns.empty()) return;
    const glm::mat4 viewProjection = camera.GetProjectionMatrix() * camera.GetViewMatrix();
    glBindVertexArray(worldQuadVao);
    worldQuadBuffer.Upload(GL_ARRAY_BUFFER, worldVertices.data(),
                           static_cast<GLsizeiptr>(worldVertices.size() * sizeof(QuadVertex)));
    glUseProgram(quadProgram);
    glUniformMatrix4fv(quadMatrix, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1i(quadAtlas, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas.Texture());
    // Solid meshes hide the quads behind them, but quads write no depth, so among themselves the
    // sorted order decides.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // Mirrored objects and rope ribbons may wind either way on screen, so both faces are drawn.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    for (const QuadRun& run : worldRuns) {
        glBlendFunc(GL_SRC_ALPHA, run.blend == Blend::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
        ++stats.drawCalls;
    }
    glDepthMask(GL_TRUE);
}

// Draws the whole UI in one call, which works because it shares one texture, one shader and one
// blend mode.
void RenderSystem::Impl::DrawUi(Stats& stats) {
    stats.uiQuads = static_cast<int>(uiVertices.size() / 6);
    if (uiVertices.empty()) return;
    const Screen& screen = scene.GetScreen();
    // One unit per pixel with the origin at the bottom left, the space in which EmitUiText snaps
    // its corners.
    const glm::mat4 projection = glm::ortho(0.0f, static_cast<float>(screen.width), 0.0f,
                                            static_cast<float>(screen.height), -1.0f, 1.0f);
    glBindVertexArray(uiQuadVao);
    uiQuadBuffer.Upload(GL_ARRAY_BUFFER, uiVertices.data(),
                        static_cast<GLsizeiptr>(uiVertices.size() * sizeof(QuadVertex)));
    glUseProgram(quadProgram);
    glUniformMatrix4fv(quadMatrix, 1, GL_FALSE, glm::value_ptr(projection));
    glUniform1i(quadAtlas, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas.Texture());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiVertices.size()));
    ++stats.drawCalls;
}

// The programs and buffers are not made here; EnsureGl does that in the first Render that finds a
// context.
RenderSystem::RenderSystem(Scene& scene) : SceneSystem(scene), _impl(std::make_unique<Impl>(scene)) {
    scene.GetSystem<RenderSettings>();
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the type is complete
// only in this source file.
RenderSystem::~RenderSystem() = default;

// Draws one frame: collect, clear, opaque meshes, sky, transparent meshes, world quads, then UI on
// top. Without a main camera the screen is cleared to black and only the UI is drawn. It needs a
// current GL context and returns early without one.
void RenderSystem::Render() {
    Impl& impl = *_impl;
    if (!impl.EnsureGl()) return;
    _stats = Stats{};
    const Screen& screen = GetScene().GetScreen();
    // A screen without area has nothing to show, and its size is a divisor in DrawSky.
    if (screen.width <= 0 || screen.height <= 0) return;
    glViewport(0, 0, screen.width, screen.height);
    const Camera* camera = Camera::Main(GetScene());
    const RenderSettings* settings = &GetScene().GetSystem<RenderSettings>();

    impl.Gather();
    // Collecting may start the atlas over, which leaves regions taken earlier in the frame stale:
    // then collect again (everything fits after a start-over).
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Read before collecting; a different value afterwards means that UVs already written
        // refer to the old atlas contents. Both collections are then repeated, since either may
        // hold such UVs.
        const std::uint32_t generation = impl.atlas.Generation();
        if (camera) impl.CollectWorld2D(*camera);
        impl.CollectUi();
        if (impl.atlas.Generation() == generation) break;
    }
    // Outside the loop, because mesh instances hold no atlas coordinates and need no second pass.
    if (camera) impl.CollectMeshes(*camera, _stats);

    impl.Clear(camera);
    if (camera) {
        impl.DrawMeshes(*camera, *settings, false, _stats);
        impl.DrawSky(*camera, *settings, _stats);
        impl.DrawMeshes(*camera, *settings, true, _stats);
        impl.DrawWorld2D(*camera, _stats);
    }
    impl.DrawUi(_stats);
    glBindVertexArray(0);
    // After the last mesh draw, since the runs of this frame point at entries that the sweep may
    // erase.
    impl.SweepCustomMeshes();
    _stats.textRenders = impl.texts.RenderCount();
    _stats.cachedTexts = impl.texts.Size();
}

// Texts are cached by component address, so the entry is dropped here before a new component at
// the same address could be taken for the old one. Custom meshes need no such call; their weak
// pointers show when they are gone.
void RenderSystem::ComponentDestroyed(Component& component) {
    _impl->texts.Forget(&component);
}

void RenderSystem::RegisterSprite(const std::string& name, int width, int height,
                                  std::span<const std::uint8_t> rgba) {
    _impl->sprites.Register(name, width, height, rgba);
}

}  // namespace Engine
