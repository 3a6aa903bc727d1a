/*
 * Reads the window's pixels back as RGB and writes them to a PNG, stopping at the first step that
 * fails and giving the reason if the caller passed somewhere to put it.
 */
#include "engine/render/backend/GlScreenCapture.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include <stb/stb_image_write.h>

#include "engine/render/backend/Window.h"

namespace Engine {

bool GlScreenCaptureBackend::CapturePng(const std::string& path, std::string* error) {
    std::vector<std::uint8_t> rgb;
    int width = 0, height = 0;
    if (!_window.ReadPixels(rgb, width, height)) {
        if (error) *error = "the frame could not be read back";
        return false;
    }
    // Three bytes per pixel and no padding between rows.
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
        if (error) *error = std::string("cannot write the file (") + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace Engine
