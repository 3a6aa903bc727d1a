#pragma once
// The GLSL sources of the backend's programs (internal), written in what GLSL 3.30 core and GLSL ES
// 3.00 share; Gl::CreateProgram puts the version line (Gl::GlslPreamble) in front.
namespace Engine::Shaders {

// Instanced meshes. uMode: 0 unlit, 1 lit (per-vertex sun and ambient), 2 outline hull.
inline constexpr const char* MeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aOutline;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform int uMode;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec4 vColor;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec3 scale = max(vec3(length(model[0].xyz), length(model[1].xyz), length(model[2].xyz)), vec3(1e-4));
    vec3 local = aPosition;
    // The hull grows by the width in world units whatever the object's scale.
    if (uMode == 2) local += aOutline * iParams.x / scale;
    vec4 world = model * vec4(local, 1.0);
    gl_Position = uViewProjection * world;
    vec3 color = iColor.rgb;
    if (uMode == 1) {
        // model * S^-2 turns normals correctly for rotation and non-uniform scale.
        vec3 normal = normalize(mat3(model) * (aNormal / (scale * scale)));
        color *= uAmbient + uSunColor * max(dot(normal, -uSunDirection), 0.0);
    }
    if (uFog.z > 0.5) {
        float distance = length(world.xyz - uCameraPosition);
        float fog = clamp((distance - uFog.x) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
        color = mix(color, uFogColor, fog);
    }
    vColor = vec4(color, iColor.a);
}
)";

inline constexpr const char* MeshFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Screen rectangles on the far plane (x, y in normalised device coordinates), drawn after the
// opaque meshes: the depth test leaves the sky only the pixels they did not cover. The gradient
// runs over the whole screen's height whatever rectangles are drawn.
inline constexpr const char* SkyVertex = R"(
layout(location = 0) in vec2 aPosition;
out float vHeight;
void main() {
    vHeight = aPosition.y * 0.5 + 0.5;
    gl_Position = vec4(aPosition, 1.0, 1.0);
}
)";

inline constexpr const char* SkyFragment = R"(
uniform vec4 uTop;
uniform vec4 uBottom;
uniform float uExponent;
in float vHeight;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uBottom.rgb, uTop.rgb, pow(clamp(vHeight, 0.0, 1.0), uExponent)), 1.0); }
)";

// Textured, tinted quads: sprites, particles, text, ropes and the UI.
inline constexpr const char* QuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* QuadFragment = R"(
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = texture(uAtlas, vUv) * vColor; }
)";

struct ProgramSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};
inline constexpr ProgramSource Mesh{"mesh", MeshVertex, MeshFragment};
inline constexpr ProgramSource Sky{"sky", SkyVertex, SkyFragment};
inline constexpr ProgramSource Quad{"quad", QuadVertex, QuadFragment};
// Every program the backend draws with.
inline constexpr ProgramSource Programs[] = {Mesh, Sky, Quad};

}  // namespace Engine::Shaders
