/*
 * Builds shader programs, reports GL errors to the log and manages a buffer refilled by streaming.
 * Failures are logged here and returned as 0 or false, so callers need only test the result.
 */
#include "engine/render/backend/GlUtil.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <string>

#include "engine/platform/Log.h"

namespace Engine::Gl {

namespace {

GLuint Compile(const char* name, GLenum stage, const char* preamble, const char* source) {
    const GLuint shader = glCreateShader(stage);
    // GL joins the two strings in order. The preamble goes first because the #version line must
    // precede the rest of the shader.
    const char* const parts[] = {preamble, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    Log::Error(std::string("Render: shader '") + name + "' (" +
               (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + ") does not compile: " + log);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GLuint CreateProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                     const char* preamble) {
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, preamble, vertexSource);
    const GLuint fragment = Compile(name, GL_FRAGMENT_SHADER, preamble, fragmentSource);
    // Both stages have been compiled by now, so a single run logs the errors of both. Whichever
    // one succeeded is freed here.
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion, and go when the program does.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    Log::Error(std::string("Render: shader '") + name + "' does not link: " + log);
    glDeleteProgram(program);
    return 0;
}

bool HasContext() {
    return SDL_GL_GetCurrentContext() != nullptr;
}

bool CheckErrors(const char* where) {
    bool clean = true;
    // glGetError hands out one recorded error per call, so the loop runs until none is left.
    // Leftovers would otherwise be blamed on a later caller.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", error);
        Log::Error(std::string("Render: GL error ") + code + " in " + where);
        clean = false;
    }
    return clean;
}

StreamBuffer::~StreamBuffer() {
    // Without a context the buffer already went with it.
    if (_id && HasContext()) glDeleteBuffers(1, &_id);
}

// The GL buffer is created on the first upload, so Id() is 0 until then and stays the same
// afterwards.
void StreamBuffer::Upload(GLenum target, const void* data, GLsizeiptr bytes) {
    if (!_id) glGenBuffers(1, &_id);
    glBindBuffer(target, _id);
    if (bytes > _capacity) {
        // Reserves half as much again, so slow growth doesn't raise the capacity every time: 1000
        // bytes reserve 1500, and a following 1200 still fits.
        _capacity = bytes + bytes / 2;
        glBufferData(target, _capacity, nullptr, GL_STREAM_DRAW);
    } else {
        glBufferData(target, _capacity, nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(target, 0, bytes, data);
}

}  // namespace Engine::Gl
