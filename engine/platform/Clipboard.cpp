/*
 * Passes copies and pastes to the installed backend; without one a copy logs just the text's
 * length and returns false, and a paste is empty.
 */
#include "engine/platform/Clipboard.h"

#include "engine/platform/Log.h"

namespace Engine {

bool Clipboard::SetText(std::string_view text) {
    if (!_backend) {
        Log::Info("Clipboard: no window, " + std::to_string(text.size()) + " characters not copied");
        return false;
    }
    return _backend->SetText(text);
}

std::string Clipboard::GetText() const {
    return _backend ? _backend->GetText() : std::string();
}

}  // namespace Engine
