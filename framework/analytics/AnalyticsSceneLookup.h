#pragma once
// How the analytics components find the references the scene should have set, and how they report one
// that is missing (a wiring fault: logged with the component, its object and the field, then carried on).
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace OsprelGames::Analytics::Detail {

// The topmost ancestor of the component's object.
[[nodiscard]] inline Engine::SceneObject& RootOf(const Engine::Component& component) {
    Engine::SceneObject* node = &component.GetSceneObject();
    while (node->GetParent()) node = node->GetParent();
    return *node;
}

// The first T under the root of the component's own hierarchy (active objects), or nullptr.
template <class T>
[[nodiscard]] T* FindUnderRoot(const Engine::Component& component) {
    return RootOf(component).GetComponentInChildren<T>();
}

// The first T on the component's own object or below it (active objects), or nullptr.
template <class T>
[[nodiscard]] T* FindOnObjectOrBelow(const Engine::Component& component) {
    return component.GetSceneObject().GetComponentInChildren<T>();
}

// Logs "<type> on '<object>': <field> is not set and none was found; <consequence>" as an error.
void ReportMissingReference(const Engine::Component& component, std::string_view type, std::string_view field,
                            std::string_view consequence);

}  // namespace OsprelGames::Analytics::Detail
