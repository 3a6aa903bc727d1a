#pragma once
// Hierarchy helpers on transforms: children by tag (the transform itself included), direct children,
// distances, and switching the transform's object on or off.
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace OsprelGames::Tools::Extensions {

// The transform itself and its descendants whose object carries `tag`, in hierarchy order (depth first,
// parents first), as transforms or as scene objects (T). Without includeInactive, inactive objects and
// everything under them are left out.
template <class T = Engine::Transform>
[[nodiscard]] std::vector<T*> GetChildrenByTag(const Engine::Transform& transform, std::string_view tag,
                                               bool includeInactive = false) {
    static_assert(std::is_same_v<T, Engine::Transform> || std::is_same_v<T, Engine::SceneObject>,
                  "children come as transforms or as scene objects");
    std::vector<T*> found;
    for (Engine::Transform* node :
         transform.GetSceneObject().GetComponentsInChildren<Engine::Transform>(includeInactive)) {
        if (!node->GetSceneObject().CompareTag(tag)) continue;
        if constexpr (std::is_same_v<T, Engine::Transform>) {
            found.push_back(node);
        } else {
            found.push_back(&node->GetSceneObject());
        }
    }
    return found;
}

// The direct children, in order.
[[nodiscard]] std::vector<Engine::Transform*> GetChildren(const Engine::Transform& transform);

// World distance between the two positions.
[[nodiscard]] float Distance(const Engine::SceneObject& a, const Engine::SceneObject& b);
[[nodiscard]] float Distance(const Engine::Transform& a, const Engine::Transform& b);
[[nodiscard]] float Distance(const Engine::Transform& transform, const glm::vec3& point);

// Activates or deactivates the transform's object.
void SetActive(Engine::Transform& transform, bool isActive);

}  // namespace OsprelGames::Tools::Extensions
