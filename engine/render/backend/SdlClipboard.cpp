#include "engine/render/backend/SdlClipboard.h"

#include <SDL2/SDL.h>

#include "engine/platform/Log.h"

namespace Engine {

bool SdlClipboardBackend::SetText(std::string_view text) {
    // SDL takes a C string: the text up to a NUL is what a paste gives anyway.
    const std::string copy(text);
    if (SDL_SetClipboardText(copy.c_str()) != 0) {
        Log::Warning(std::string("Clipboard: SDL could not take the text: ") + SDL_GetError());
        return false;
    }
    return true;
}

std::string SdlClipboardBackend::GetText() const {
    if (!SDL_HasClipboardText()) return {};
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

}  // namespace Engine
