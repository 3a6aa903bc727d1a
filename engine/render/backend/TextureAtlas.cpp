#include "engine/render/backend/TextureAtlas.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/backend/GlUtil.h"

namespace Engine {

namespace {
// Texels around every image, so filtering never reads a neighbour.
constexpr int Padding = 1;
constexpr int WhiteSize = 4;
// Rows of the atlas cleared per upload.
constexpr int ClearStripRows = 32;
}  // namespace

TextureAtlas::~TextureAtlas() {
    if (_texture && Gl::HasContext()) glDeleteTextures(1, &_texture);
}

void TextureAtlas::Create() {
    GLint limit = MaxSize;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    _maxSize = std::min<int>(MaxSize, limit);
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _size = 0;
    StartOver(std::min(InitialSize, _maxSize));
}

void TextureAtlas::StartOver(int size) {
    glBindTexture(GL_TEXTURE_2D, _texture);
    // Cleared to transparent, so unused texels never show old pixels. In strips of rows: zeros for
    // the whole atlas (4 MiB at the start) would be a fresh block to fault in before the first frame.
    _size = size;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const int stripRows = std::min(size, ClearStripRows);
    const std::vector<std::uint8_t> zeros(static_cast<size_t>(size) * stripRows * 4, 0);
    for (int y = 0; y < size; y += stripRows) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, size, std::min(stripRows, size - y), GL_RGBA,
                        GL_UNSIGNED_BYTE, zeros.data());
    }
    _packer.Reset(size, size);
    ++_generation;
    const std::vector<std::uint8_t> white(WhiteSize * WhiteSize * 4, 255);
    const auto region = Place(WhiteSize, WhiteSize, white.data());
    _whiteUv = region ? (region->uvTopLeft + region->uvBottomRight) * 0.5f : glm::vec2(0.0f);
}

std::optional<AtlasRegion> TextureAtlas::Place(int width, int height, const std::uint8_t* rgba) {
    const int paddedWidth = width + 2 * Padding, paddedHeight = height + 2 * Padding;
    const auto corner = _packer.Insert(paddedWidth, paddedHeight);
    if (!corner) return std::nullopt;
    // The padding repeats the image's edge texels, so filtering at the edge stays the image's own colour.
    _padded.resize(static_cast<size_t>(paddedWidth) * paddedHeight * 4);
    for (int y = 0; y < paddedHeight; ++y) {
        const int sourceY = std::clamp(y - Padding, 0, height - 1);
        for (int x = 0; x < paddedWidth; ++x) {
            const int sourceX = std::clamp(x - Padding, 0, width - 1);
            std::memcpy(&_padded[(static_cast<size_t>(y) * paddedWidth + x) * 4],
                        rgba + (static_cast<size_t>(sourceY) * width + sourceX) * 4, 4);
        }
    }
    glBindTexture(GL_TEXTURE_2D, _texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, corner->x, corner->y, paddedWidth, paddedHeight, GL_RGBA,
                    GL_UNSIGNED_BYTE, _padded.data());
    const int x = corner->x + Padding, y = corner->y + Padding;
    const float scale = 1.0f / static_cast<float>(_size);
    AtlasRegion region;
    region.uvTopLeft = glm::vec2(static_cast<float>(x), static_cast<float>(y)) * scale;
    region.uvBottomRight = glm::vec2(static_cast<float>(x + width), static_cast<float>(y + height)) * scale;
    region.size = {width, height};
    region.generation = _generation;
    return region;
}

std::optional<AtlasRegion> TextureAtlas::Add(int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return std::nullopt;
    if (auto region = Place(width, height, rgba)) return region;
    // Full. Grow when the atlas was well used or the image cannot fit at all, then start over.
    int size = _size;
    const int needed = std::max(width, height) + 2 * Padding + WhiteSize + 2 * Padding;
    if (_packer.UsedFraction() > 0.5f || needed > size) size = std::min(size * 2, _maxSize);
    while (needed > size && size < _maxSize) size = std::min(size * 2, _maxSize);
    StartOver(size);
    if (auto region = Place(width, height, rgba)) return region;
    Log::Error("Render: an image of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels does not fit in the texture atlas; it is not drawn");
    return std::nullopt;
}

}  // namespace Engine
