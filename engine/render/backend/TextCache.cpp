/*
 * Turns each owner's string into white RGBA pixels with SDL2_ttf and places them in the texture
 * atlas. Get compares the request with what the owner's entry was last rendered from, renders
 * again on a difference, and uploads when the entry's region is not current. Rendering draws on
 * two further caches, one from font name to file path and one from name and size to open font, and
 * both remember failures too.
 */
#include "engine/render/backend/TextCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/platform/Log.h"

namespace Engine {

namespace {

constexpr const char* SystemFontDirectory = "/usr/share/fonts/truetype/dejavu";
constexpr int MaxPixelSize = 512;

// Only the horizontal part matters here, as it places the lines of a wrapped string against each
// other within the image.
int WrappedAlign(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::UpperCenter:
        case TextAlignment::MiddleCenter:
        case TextAlignment::LowerCenter:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextAlignment::UpperRight:
        case TextAlignment::MiddleRight:
        case TextAlignment::LowerRight:
            return TTF_WRAPPED_ALIGN_RIGHT;
        default:
            return TTF_WRAPPED_ALIGN_LEFT;
    }
}

}  // namespace

TextCache::TextCache(std::string assetsFontDirectory) : _fontDirectory(std::move(assetsFontDirectory)) {
    _ready = TTF_Init() == 0;
    if (!_ready)
        Log::Error(std::string("Render: SDL2_ttf does not start, no text is drawn: ") + TTF_GetError());
}

TextCache::~TextCache() {
    // Fonts have to be closed while SDL2_ttf is still running, so this comes before TTF_Quit.
    // Sizes that failed to open are stored as null and skipped.
    for (auto& [key, font] : _fonts) {
        if (font) TTF_CloseFont(font);
    }
    if (_ready) TTF_Quit();
}

const std::string& TextCache::FontPath(const std::string& name) {
    auto found = _fontPaths.find(name);
    if (found != _fontPaths.end()) return found->second;
    std::string path;
    std::error_code ignored;
    // The assets folder comes first, so a font shipped there wins over a system font of the same
    // name.
    for (const std::string& directory : {_fontDirectory, std::string(SystemFontDirectory)}) {
        const std::string candidate = directory + "/" + name + ".ttf";
        if (std::filesystem::exists(candidate, ignored)) {
            path = candidate;
            break;
        }
    }
    if (path.empty() && name != DefaultFontName) {
        Log::Warning("Render: font '" + name + "' not found; using " + DefaultFontName);
        // Recurses at most once, since the default name does not enter this branch. The default's
        // path is then stored under the missing name as well, so the warning appears once per
        // name.
        path = FontPath(DefaultFontName);
    }
    return _fontPaths.emplace(name, std::move(path)).first->second;
}

TTF_Font* TextCache::Font(const std::string& name, int pixelSize) {
    const auto key = std::make_pair(name, pixelSize);
    auto found = _fonts.find(key);
    if (found != _fonts.end()) return found->second;
    const std::string& path = FontPath(name);
    TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
    // One flag serves the whole cache: after the first failure, other fonts that cannot be opened
    // are not reported.
    if (!font && !_reportedNoFont) {
        _reportedNoFont = true;
        if (path.empty()) {
            Log::Error("Render: font '" + name + "' not found (looked in " + _fontDirectory + " and " +
                       SystemFontDirectory + "; install fonts-dejavu-core); text is not drawn");
        } else {
            Log::Error("Render: cannot open font " + path + ": " + TTF_GetError() + "; text is not drawn");
        }
    }
    _fonts.emplace(key, font);
    return font;
}

bool TextCache::Render(Entry& entry) {
    // Cleared first, so each early return below leaves the entry marked as having no image.
    entry.rendered = false;
    entry.pixels.clear();
    if (entry.text.empty() || !_ready) return false;
    TTF_Font* font = Font(entry.font, entry.pixelSize);
    if (!font) return false;
    // The open font is shared by all entries of the same name and size, so the alignment another
    // entry left on it must be replaced before rendering.
    TTF_SetFontWrappedAlign(font, WrappedAlign(entry.alignment));
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, entry.text.c_str(), white,
                                                          static_cast<Uint32>(std::max(entry.wrapWidth, 0)));
    if (!surface) return false;  // only spaces, or nothing printable
    // RGBA32 means the bytes lie in the order R, G, B, A on any platform, which is what the atlas
    // uploads.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return false;
    const int width = rgba->w, height = rgba->h;
    entry.pixels.resize(static_cast<size_t>(width) * height * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < height; ++y) {
        // Surface rows are `pitch` bytes apart, which may be more than width * 4, while the atlas
        // reads rows without gaps; hence the copy row by row.
        const auto* row =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::memcpy(entry.pixels.data() + static_cast<size_t>(y) * width * 4, row,
                    static_cast<size_t>(width) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    entry.image.size = {width, height};
    entry.image.lineHeight = TTF_FontLineSkip(font);
    // Dropping the old region makes Get upload the new pixels, even if the previous image is still
    // in the current atlas.
    entry.image.region = {};
    entry.rendered = true;
    ++_renders;
    return true;
}

const TextImage* TextCache::Get(const void* owner, std::string_view text, const std::string& font,
                                int pixelSize, int wrapWidth, TextAlignment alignment, TextureAtlas& atlas) {
    // Leaves before the entry is touched: an owner whose text goes empty and then returns to the
    // same string gets its earlier image without a new render.
    if (text.empty()) return nullptr;
    // Clamped before the comparison, so a request for 600 is stored as 512 and matches when 600 is
    // asked for again.
    pixelSize = std::clamp(pixelSize, 1, MaxPixelSize);
    Entry& entry = _entries[owner];
    // A new entry holds an empty string and the text here is not empty, so a first request counts
    // as changed.
    const bool changed = !(entry.text == text) || entry.font != font || entry.pixelSize != pixelSize ||
                         entry.wrapWidth != wrapWidth || entry.alignment != alignment;
    if (changed) {
        entry.text.assign(text);
        entry.font = font;
        entry.pixelSize = pixelSize;
        entry.wrapWidth = wrapWidth;
        entry.alignment = alignment;
        // The result is not needed here. The inputs are already stored, so a failed render is not
        // tried again until one of them changes.
        Render(entry);
    }
    if (!entry.rendered) return nullptr;
    // After the atlas starts over, the kept pixels are uploaded again without another render.
    if (!atlas.IsCurrent(entry.image.region)) {
        auto region = atlas.Add(entry.image.size.x, entry.image.size.y, entry.pixels.data());
        if (!region) return nullptr;
        entry.image.region = *region;
    }
    // Points into the owner's entry: Forget ends its life, and a later Get for the same owner may
    // overwrite it.
    return &entry.image;
}

}  // namespace Engine
