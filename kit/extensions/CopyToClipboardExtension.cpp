/*
 * The overload without a scene looks up the active one and hands over to the other overload, which
 * returns what the scene's clipboard service reports; with no active scene it warns and returns
 * false.
 */
#include "kit/extensions/CopyToClipboardExtension.h"

#include "engine/core/Scene.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Log.h"

namespace OsprelGames::Tools::Extensions {

bool CopyToClipboard(std::string_view text) {
    Engine::Scene* scene = Engine::Scene::Active();
    if (!scene) {
        Engine::Log::Warning("CopyToClipboard: no running scene, nothing copied");
        return false;
    }
    return CopyToClipboard(*scene, text);
}

bool CopyToClipboard(Engine::Scene& scene, std::string_view text) {
    return scene.GetSystem<Engine::Clipboard>().SetText(text);
}

}  // namespace OsprelGames::Tools::Extensions
