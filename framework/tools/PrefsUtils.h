#pragma once
// Preferences-store helpers.
#include <string_view>

namespace Engine {
class PrefsStore;
}

namespace OsprelGames::Tools {

class PrefsUtils {
public:
    // Moves an int stored under oldKey to a text entry under newKey (NumberUtils::DToStr form) and deletes
    // oldKey. An absent key, or a stored -1, counts as nothing to move. Uses the running scene's store.
    static void ConvertIntToDoubleString(std::string_view oldKey, std::string_view newKey);
    static void ConvertIntToDoubleString(Engine::PrefsStore& prefs, std::string_view oldKey,
                                         std::string_view newKey);
};

}  // namespace OsprelGames::Tools
