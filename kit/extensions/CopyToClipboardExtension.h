#pragma once
// Puts a text on the system clipboard through the running scene's clipboard service (the window
// installs SDL's clipboard; without a window the copy is logged and nothing happens).
#include <string_view>

namespace Engine {
class Scene;
}

namespace OsprelGames::Tools::Extensions {

// Returns whether the text reached the clipboard.
bool CopyToClipboard(std::string_view text);
bool CopyToClipboard(Engine::Scene& scene, std::string_view text);

}  // namespace OsprelGames::Tools::Extensions
