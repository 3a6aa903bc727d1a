/*
 * Holds the logging half of ComponentToList outside the header template, so the header needs
 * neither the log nor the class-name helper; it names the object and the expected type.
 */
#include "kit/extensions/ReflectionUtils.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"
#include "framework/tools/Singleton.h"

namespace OsprelGames::Tools::Extensions::Detail {

void ReportNotOfElementType(const Engine::Component& component, const std::type_info& elementType) {
    Engine::Log::Error("ReflectionUtils.ComponentToList: a component on \"" +
                       component.GetSceneObject().GetName() + "\" is not a " +
                       Tools::Detail::ClassName(elementType) + "; left out");
}

}  // namespace OsprelGames::Tools::Extensions::Detail
