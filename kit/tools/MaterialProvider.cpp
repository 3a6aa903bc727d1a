/*
 * Keeps one provider for each scene in that scene's singleton slot and reads materials through it.
 * OnCreate fills the slot; the static getters go through Instance() to the active scene's
 * provider, so they need one created there first.
 */
#include "kit/tools/MaterialProvider.h"

#include <typeindex>

#include "engine/core/Scene.h"

namespace {

// The class-wide instance lives in the scene's slot for this class, so each scene has its own.
Engine::Ref<Engine::Component>& Slot(Engine::Scene& scene) {
    return scene.SingletonSlot(std::type_index(typeid(MaterialProvider)));
}

}  // namespace

void MaterialProvider::OnCreate() {
    Slot(GetScene()).Reset(this);
}

MaterialProvider* MaterialProvider::Instance() {
    // With no active scene the result is nullptr, which the getters pass on as an empty material.
    Engine::Scene* scene = Engine::Scene::Active();
    return scene ? Instance(*scene) : nullptr;
}

MaterialProvider* MaterialProvider::Instance(Engine::Scene& scene) {
    // The slot holds a plain Component; the downcast holds because OnCreate stores a
    // MaterialProvider under this class's key.
    return static_cast<MaterialProvider*>(Slot(scene).Get());
}

std::shared_ptr<Engine::Material> MaterialProvider::PieceDefaultMaterial() {
    MaterialProvider* provider = Instance();
    return provider ? provider->_pieceDefaultMaterial : nullptr;
}

std::shared_ptr<Engine::Material> MaterialProvider::PieceBurnedMaterial() {
    MaterialProvider* provider = Instance();
    return provider ? provider->_pieceBurnedMaterial : nullptr;
}

std::shared_ptr<Engine::Material> MaterialProvider::PieceMissedMaterial() {
    MaterialProvider* provider = Instance();
    return provider ? provider->_pieceMissedMaterial : nullptr;
}
