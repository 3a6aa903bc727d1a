/*
 * Asks the scene's input about the interface, testing the touch count first so an untouched screen
 * answers false at once.
 */
#include "kit/input/PointerHelper.h"

#include "engine/core/Scene.h"

bool PointerHelper::IsPointerOverInterface() {
    Engine::Scene* scene = Engine::Scene::Active();
    return scene && IsPointerOverInterface(*scene);
}

bool PointerHelper::IsPointerOverInterface(Engine::Scene& scene) {
    const Engine::Input& input = scene.GetInput();
    return input.TouchCount() > 0 && input.IsPointerOverUI();
}
