/*
 * Rewrites an integer preference as text under another key; the overload without a store resolves
 * the running scene's one and hands it to the overload that does the work.
 */
#include "framework/tools/PrefsUtils.h"

#include <cassert>

#include "engine/core/Scene.h"
#include "engine/prefs/PrefsStore.h"
#include "framework/tools/NumberUtils.h"

namespace OsprelGames::Tools {

void PrefsUtils::ConvertIntToDoubleString(std::string_view oldKey, std::string_view newKey) {
    Engine::Scene* scene = Engine::Scene::Active();
    assert(scene && "PrefsUtils needs a running scene");
    if (scene) ConvertIntToDoubleString(scene->GetPrefs(), oldKey, newKey);
}

void PrefsUtils::ConvertIntToDoubleString(Engine::PrefsStore& prefs, std::string_view oldKey,
                                          std::string_view newKey) {
    const int value = prefs.GetInt(oldKey, -1);
    if (value == -1) return;
    // Deleting before writing matters when both keys are equal: the new text entry then survives.
    prefs.DeleteKey(oldKey);
    prefs.SetString(newKey, NumberUtils::DToStr(value));
}

}  // namespace OsprelGames::Tools
