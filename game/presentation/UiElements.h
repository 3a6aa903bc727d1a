#pragma once
// Small builders for HUD templates: UI elements placed in their parent by anchor.
#include <glm/vec2.hpp>

#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"

namespace UiElements {

// A UI element anchored at one point of its parent.
inline Engine::SceneObject& Element(Engine::Scene& scene, const char* name, Engine::SceneObject& parent,
                                    glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    Engine::SceneObject& object = scene.CreateObject(name, &parent);
    Engine::RectTransform& rect = Engine::RectTransform::Ensure(object);
    rect.SetAnchors(anchor, anchor);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return object;
}

// A UI element covering its whole parent.
inline Engine::SceneObject& Stretched(Engine::Scene& scene, const char* name, Engine::SceneObject& parent) {
    Engine::SceneObject& object = scene.CreateObject(name, &parent);
    Engine::RectTransform& rect = Engine::RectTransform::Ensure(object);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    return object;
}

}  // namespace UiElements
