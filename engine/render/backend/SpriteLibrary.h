#pragma once
// The sprite images by name: registered by code, built in ("Circle", "Glow"), or read from
// <assets>/sprites/<name>.png on first use. A name with no image draws as a plain rectangle
// (reported once).
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/backend/TextureAtlas.h"

namespace Engine {

class SpriteLibrary {
public:
    explicit SpriteLibrary(std::string directory);

    // Adds or replaces a sprite: width x height RGBA pixels, rows top first.
    void Register(const std::string& name, int width, int height, std::span<const std::uint8_t> rgba);
    // The sprite's place in the atlas (added on demand), or nullptr for a plain rectangle.
    [[nodiscard]] const AtlasRegion* Find(const std::string& name, TextureAtlas& atlas);
    // Width over height of the sprite (1 for a plain rectangle).
    [[nodiscard]] float Aspect(const std::string& name);

private:
    struct Entry {
        std::vector<std::uint8_t> pixels;
        int width = 0, height = 0;
        AtlasRegion region;
    };
    Entry& Load(const std::string& name);

    std::string _directory;
    std::unordered_map<std::string, Entry> _entries;
};

}  // namespace Engine
