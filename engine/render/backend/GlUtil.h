#pragma once
// Small OpenGL helpers of the backend (internal).
#include "engine/render/backend/GlApi.h"

namespace Engine::Gl {

// Compiles and links a program from sources without their version line, which `preamble` gives
// (this platform's by default); 0 (and a logged reason) on failure.
[[nodiscard]] GLuint CreateProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                                   const char* preamble = GlslPreamble);

// Whether a GL context is current on this thread (objects can be made or freed).
[[nodiscard]] bool HasContext();

// Logs any pending GL errors with `where`; true when there were none.
bool CheckErrors(const char* where);

// A buffer that grows to the largest size asked of it and is re-filled each frame.
class StreamBuffer {
public:
    StreamBuffer() = default;
    ~StreamBuffer();
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    // Binds the buffer to `target` and replaces its contents (orphaning the old storage, so the
    // driver need not wait for draws still reading it).
    void Upload(GLenum target, const void* data, GLsizeiptr bytes);
    [[nodiscard]] GLuint Id() const { return _id; }

private:
    GLuint _id = 0;
    GLsizeiptr _capacity = 0;
};

}  // namespace Engine::Gl
