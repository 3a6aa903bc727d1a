/*
 * Keeps the RGBA pixels of named sprites in memory and hands out their place in the texture atlas
 * on request. Lookups go through one map and fall back to reading a PNG for a name not seen
 * before. Because the pixels stay here after an upload, a sprite whose region went stale when the
 * atlas started over is uploaded again without touching the disk.
 */
#include "engine/render/backend/SpriteLibrary.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "engine/platform/Log.h"

namespace Engine {

namespace {

constexpr int BuiltInSize = 64;

// White disc or soft dot; `alphaOf` maps the distance from the centre (0..1 at the edge) to alpha.
template <class AlphaOf>
std::vector<std::uint8_t> RoundImage(AlphaOf alphaOf) {
    // Everything starts as opaque white, so the loop has to write only the alpha byte of each
    // texel.
    std::vector<std::uint8_t> pixels(BuiltInSize * BuiltInSize * 4, 255);
    const float half = BuiltInSize * 0.5f;
    for (int y = 0; y < BuiltInSize; ++y) {
        for (int x = 0; x < BuiltInSize; ++x) {
            // Measured from the texel's centre: column 0 gives (0.5 - 32) / 32 = -0.984. Corner
            // texels lie beyond distance 1, where the clamp below holds alpha at 0.
            const float dx = (static_cast<float>(x) + 0.5f - half) / half;
            const float dy = (static_cast<float>(y) + 0.5f - half) / half;
            const float alpha = std::clamp(alphaOf(std::sqrt(dx * dx + dy * dy)), 0.0f, 1.0f);
            pixels[(static_cast<size_t>(y) * BuiltInSize + x) * 4 + 3] =
                static_cast<std::uint8_t>(alpha * 255.0f + 0.5f);
        }
    }
    return pixels;
}

}  // namespace

SpriteLibrary::SpriteLibrary(std::string directory) : _directory(std::move(directory)) {
    const float edge = 1.0f / (BuiltInSize * 0.5f);  // one texel of anti-aliasing
    // Alpha falls from 1 to 0 over the last 1/32 of the radius: r = 0.984 gives 0.5, stored as
    // 128.
    const auto circle = RoundImage([edge](float r) { return (1.0f - r) / edge; });
    Register("Circle", BuiltInSize, BuiltInSize, circle);
    const auto glow = RoundImage([](float r) { return (1.0f - r) * (1.0f - r); });
    Register("Glow", BuiltInSize, BuiltInSize, glow);
}

void SpriteLibrary::Register(const std::string& name, int width, int height,
                             std::span<const std::uint8_t> rgba) {
    // Widening to size_t before multiplying keeps the byte count from overflowing int. A longer
    // span is accepted and its surplus left uncopied.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        Log::Error("Render: sprite '" + name + "' registered without " + std::to_string(width) + " x " +
                   std::to_string(height) + " RGBA pixels; ignored");
        return;
    }
    Entry& entry = _entries[name];
    entry.pixels.assign(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(width) * height * 4);
    entry.width = width;
    entry.height = height;
    // An empty region has generation 0, which a created atlas has already passed, so the next Find
    // uploads the new pixels instead of returning the old place.
    entry.region = {};
}

SpriteLibrary::Entry& SpriteLibrary::Load(const std::string& name) {
    // The entry is made before the file is read. If reading fails it stays with width 0, which
    // marks the name as a plain rectangle and keeps later calls from trying the disk and warning
    // again.
    Entry& entry = _entries[name];
    const std::string path = _directory + "/" + name + ".png";
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
        Log::Warning("Render: sprite '" + name + "' has no image (" + path + "); drawn as a plain rectangle");
        return entry;
    }
    int width = 0, height = 0, channels = 0;
    // The final 4 makes stb_image deliver RGBA whatever the file holds; `channels` receives the
    // file's own count and is not used.
    std::uint8_t* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        Log::Warning("Render: sprite '" + name + "': cannot read " + path + " (" + stbi_failure_reason() +
                     "); drawn as a plain rectangle");
        return entry;
    }
    entry.pixels.assign(pixels, pixels + static_cast<std::ptrdiff_t>(width) * height * 4);
    entry.width = width;
    entry.height = height;
    stbi_image_free(pixels);
    return entry;
}

const AtlasRegion* SpriteLibrary::Find(const std::string& name, TextureAtlas& atlas) {
    if (name.empty()) return nullptr;
    auto found = _entries.find(name);
    Entry& entry = found != _entries.end() ? found->second : Load(name);
    if (entry.width == 0) return nullptr;
    if (!atlas.IsCurrent(entry.region)) {
        auto region = atlas.Add(entry.width, entry.height, entry.pixels.data());
        if (!region) return nullptr;
        entry.region = *region;
    }
    // Points into the map's entry, so a later Register or Find of this name can change what it
    // shows, and an Add that starts the atlas over makes it stale.
    return &entry.region;
}

float SpriteLibrary::Aspect(const std::string& name) {
    if (name.empty()) return 1.0f;
    auto found = _entries.find(name);
    const Entry& entry = found != _entries.end() ? found->second : Load(name);
    return entry.width > 0 && entry.height > 0
               ? static_cast<float>(entry.width) / static_cast<float>(entry.height)
               : 1.0f;
}

}  // namespace Engine
