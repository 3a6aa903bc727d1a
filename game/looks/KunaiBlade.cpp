#include "game/looks/KunaiBlade.h"

#include <glm/geometric.hpp>

#include "engine/math/Rotation.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/RopeThrower.h"

namespace {

// Below this a frame's move says nothing about the flight's direction, metres.
constexpr float StillDistance = 0.005f;
// Closer to the hand than this the direction from it means nothing either, metres.
constexpr float NearHand = 0.05f;

}  // namespace

std::shared_ptr<const Engine::Mesh> KunaiBlade::BladeMesh() {
    static const std::shared_ptr<const Engine::Mesh> mesh = [] {
        auto blade = std::make_shared<Engine::Mesh>();
        blade->name = "Kunai Blade";
        const glm::vec3 tip{0, 0, 0.55f}, base{0, 0, 0};
        // The widest point, a little up the blade: wide across, thin through.
        const glm::vec3 rim[4] = {{0.1f, 0, 0.15f}, {0, 0.03f, 0.15f}, {-0.1f, 0, 0.15f}, {0, -0.03f, 0.15f}};
        const glm::vec3 centre{0, 0, 0.2f};
        const auto face = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
            glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
            // Front faces wind with their normal pointing out of the solid.
            if (glm::dot(normal, (a + b + c) / 3.0f - centre) < 0) {
                std::swap(b, c);
                normal = -normal;
            }
            for (const glm::vec3& corner : {a, b, c}) {
                blade->indices.push_back(static_cast<std::uint32_t>(blade->vertices.size()));
                blade->vertices.push_back(corner);
                blade->normals.push_back(normal);
            }
        };
        for (int i = 0; i < 4; ++i) {
            face(tip, rim[i], rim[(i + 1) % 4]);
            face(base, rim[i], rim[(i + 1) % 4]);
        }
        return blade;
    }();
    return mesh;
}

void KunaiBlade::Aim() {
    const Engine::Renderer* blade = _blade.Get();
    const bool shown = blade && blade->IsEnabled();
    for (const Ref<Engine::Renderer>& part : _parts) {
        if (Engine::Renderer* renderer = part.Get(); renderer && renderer->IsEnabled() != shown) {
            renderer->SetEnabled(shown);
        }
    }

    Transform& pivot = GetTransform();
    const RopeThrower* thrower = _thrower.Get();
    const bool out = thrower && thrower->IsThrowing();
    const glm::vec3 position = pivot.GetPosition();
    if (!out) {
        pivot.SetLocalRotation(Engine::Identity());
    } else if (thrower->IsPulling()) {
        // Stuck in its target while the rope pulls, it keeps the way it flew in.
        pivot.SetRotation(_flightRotation);
    } else {
        const glm::vec3 motion = position - _lastPosition;
        const glm::vec3 fromHand = position - thrower->RopeTransform().GetPosition();
        glm::vec3 direction{0};
        if (_wasOut && glm::length(motion) > StillDistance && glm::dot(motion, fromHand) > 0) {
            direction = motion;
        } else if (glm::length(fromHand) > NearHand) {
            direction = fromHand;
        }
        if (direction != glm::vec3(0)) pivot.SetRotation(Engine::LookRotation(glm::normalize(direction)));
        _flightRotation = pivot.GetRotation();
    }
    _wasOut = out;
    _lastPosition = position;
}
