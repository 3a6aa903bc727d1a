/*
 * Small forwarding helpers: the distance overloads compare world positions, with the scene object
 * form delegating to the transform form, and SetActive acts on the owning object.
 */
#include "kit/extensions/TransformExtension.h"

#include <glm/geometric.hpp>

namespace OsprelGames::Tools::Extensions {

// The list is a snapshot of non-owning pointers, so children added or removed later do not show up
// in it.
std::vector<Engine::Transform*> GetChildren(const Engine::Transform& transform) {
    std::vector<Engine::Transform*> children;
    children.reserve(static_cast<std::size_t>(transform.GetChildCount()));
    for (int i = 0; i < transform.GetChildCount(); ++i) children.push_back(&transform.GetChild(i));
    return children;
}

float Distance(const Engine::SceneObject& a, const Engine::SceneObject& b) {
    return Distance(a.GetTransform(), b.GetTransform());
}

float Distance(const Engine::Transform& a, const Engine::Transform& b) {
    return glm::distance(a.GetPosition(), b.GetPosition());
}

float Distance(const Engine::Transform& transform, const glm::vec3& point) {
    return glm::distance(transform.GetPosition(), point);
}

void SetActive(Engine::Transform& transform, bool isActive) {
    transform.GetSceneObject().SetActive(isActive);
}

}  // namespace OsprelGames::Tools::Extensions
