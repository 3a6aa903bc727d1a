#pragma once
// The OpenGL the backend draws with (internal): OpenGL 3.3 core through libepoxy on the desktop,
// OpenGL ES 3.0 (WebGL2) in the browser. The backend uses only what both offer, and the shaders are
// written in what GLSL 3.30 and GLSL ES 3.00 share: they differ in their first lines alone.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace Engine::Gl {

inline constexpr const char* GlslCorePreamble = "#version 330 core\n";
// GLSL ES asks fragment shaders for a float precision; high, as the desktop computes.
inline constexpr const char* GlslEsPreamble =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n";

#ifdef __EMSCRIPTEN__
inline constexpr bool IsGles = true;
inline constexpr const char* GlslPreamble = GlslEsPreamble;
#else
inline constexpr bool IsGles = false;
inline constexpr const char* GlslPreamble = GlslCorePreamble;
#endif

}  // namespace Engine::Gl
