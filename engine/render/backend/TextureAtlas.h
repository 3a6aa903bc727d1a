#pragma once
// One RGBA texture that holds every image the backend draws in 2D (sprites, text, a white block
// for plain rectangles), so sprites, particles and the whole UI draw with one texture bound.
// When it runs full it starts over (growing if it was well used): every region handed out before
// is then stale, and its owner adds its pixels again.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/backend/GlApi.h"

#include <glm/vec2.hpp>

#include "engine/render/backend/ShelfPacker.h"

namespace Engine {

// A place in the atlas: texture coordinates of its top-left and bottom-right corners.
struct AtlasRegion {
    glm::vec2 uvTopLeft{0.0f};
    glm::vec2 uvBottomRight{0.0f};
    glm::ivec2 size{0};
    std::uint32_t generation = 0;  // the atlas generation it belongs to (0: none)
};

class TextureAtlas {
public:
    static constexpr int InitialSize = 1024;
    static constexpr int MaxSize = 4096;

    TextureAtlas() = default;
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Creates the texture (needs the GL context).
    void Create();
    // Copies width x height RGBA pixels (rows top first) in. May start the atlas over first;
    // nothing when the image is larger than the atlas can grow.
    std::optional<AtlasRegion> Add(int width, int height, const std::uint8_t* rgba);
    // Whether the region was handed out since the last start-over.
    [[nodiscard]] bool IsCurrent(const AtlasRegion& region) const { return region.generation == _generation; }
    // Texture coordinates inside the white block.
    [[nodiscard]] glm::vec2 WhiteUv() const { return _whiteUv; }

    [[nodiscard]] GLuint Texture() const { return _texture; }
    [[nodiscard]] std::uint32_t Generation() const { return _generation; }
    [[nodiscard]] int Size() const { return _size; }

private:
    void StartOver(int size);
    std::optional<AtlasRegion> Place(int width, int height, const std::uint8_t* rgba);

    GLuint _texture = 0;
    int _size = InitialSize;
    int _maxSize = MaxSize;
    ShelfPacker _packer{InitialSize, InitialSize};
    std::uint32_t _generation = 0;
    glm::vec2 _whiteUv{0.0f};
    std::vector<std::uint8_t> _padded;  // an image with its border, on its way in
};

}  // namespace Engine
