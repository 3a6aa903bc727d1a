#pragma once
// The materials of breakable pieces (intact, burned, missed), from one place: the provider registers
// itself with its scene on creation, the last one created winning, and the class-wide reads answer
// from the running scene's provider (nullptr when there is none).
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace Engine {
class Scene;
}

class MaterialProvider : public Engine::Component {
public:
    // Editor fields, set by the scene wiring
    std::shared_ptr<Engine::Material> _pieceDefaultMaterial;
    std::shared_ptr<Engine::Material> _pieceBurnedMaterial;
    std::shared_ptr<Engine::Material> _pieceMissedMaterial;

    // The registered provider of the running scene, or of `scene`.
    [[nodiscard]] static MaterialProvider* Instance();
    [[nodiscard]] static MaterialProvider* Instance(Engine::Scene& scene);
    [[nodiscard]] static std::shared_ptr<Engine::Material> PieceDefaultMaterial();
    [[nodiscard]] static std::shared_ptr<Engine::Material> PieceBurnedMaterial();
    [[nodiscard]] static std::shared_ptr<Engine::Material> PieceMissedMaterial();

protected:
    void OnCreate() override;
};
