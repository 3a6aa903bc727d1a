#pragma once
// Strings rendered through SDL2_ttf: one image per text component, rendered again only when its
// string, font, size, wrap width or alignment changes. Images are white; the colour is applied
// when drawing, so colour and fade changes cost nothing.
//
// Fonts are looked up by name as <assets>/fonts/<name>.ttf, then in the system's DejaVu folder
// (fonts-dejavu-core); an unknown name falls back to DejaVuSans.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/TextStyle.h"
#include "engine/render/backend/TextureAtlas.h"

typedef struct _TTF_Font TTF_Font;

namespace Engine {

// A rendered string: its place in the atlas, its size in pixels and its font's line height.
struct TextImage {
    AtlasRegion region;
    glm::ivec2 size{0};
    int lineHeight = 0;
};

class TextCache {
public:
    explicit TextCache(std::string assetsFontDirectory);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The image of `owner`'s text, rendered when it changed; nullptr for an empty string or when no
    // font can be found. wrapWidth: pixels to wrap lines at (0: only at line breaks).
    [[nodiscard]] const TextImage* Get(const void* owner, std::string_view text, const std::string& font,
                                       int pixelSize, int wrapWidth, TextAlignment alignment,
                                       TextureAtlas& atlas);
    // Drops the owner's image (its component is gone).
    void Forget(const void* owner) { _entries.erase(owner); }
    // Owners with an image kept.
    [[nodiscard]] int Size() const { return static_cast<int>(_entries.size()); }
    // Strings rendered so far.
    [[nodiscard]] int RenderCount() const { return _renders; }
    // Whether SDL2_ttf started.
    [[nodiscard]] bool IsReady() const { return _ready; }

private:
    struct Entry {
        std::string text;
        std::string font;
        int pixelSize = 0;
        int wrapWidth = 0;
        TextAlignment alignment = TextAlignment::UpperLeft;
        std::vector<std::uint8_t> pixels;
        TextImage image;
        bool rendered = false;
    };
    bool Render(Entry& entry);
    TTF_Font* Font(const std::string& name, int pixelSize);
    const std::string& FontPath(const std::string& name);

    std::string _fontDirectory;
    std::unordered_map<const void*, Entry> _entries;
    std::map<std::pair<std::string, int>, TTF_Font*> _fonts;
    std::map<std::string, std::string> _fontPaths;  // "" when not found
    int _renders = 0;
    bool _ready = false;
    bool _reportedNoFont = false;
};

}  // namespace Engine
