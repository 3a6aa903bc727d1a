/*
 * Builds the physics scene and supplies its two small components. BuildPhysicsToolsScene creates
 * the camera, the lane, the stack, the ball and the turnstile, then gives one PhysicsToolKeys
 * references to what the keys act on. That component polls the keyboard each frame and throws,
 * resets or knocks. The stack boxes and the thrown ball carry a ShakeOnHit, and all of these feed
 * the same camera shake, so one throw can add several jolts.
 */
#include "sandbox/PhysicsToolsScene.h"

#include <glm/geometric.hpp>

#include "engine/math/Rotation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "kit/motion/Rotator.h"

namespace Sandbox {

namespace {

using Engine::Color;

constexpr Color StackColors[] = {{0.9f, 0.35f, 0.3f}, {0.95f, 0.75f, 0.25f}, {0.3f, 0.65f, 0.9f}};
constexpr Color BallColor{0.95f, 0.95f, 0.95f};
constexpr Color LaneBallColor{0.6f, 0.3f, 0.85f};
constexpr Color LaneLineColor{1, 1, 1};
constexpr Color TurnstileColor{0.35f, 0.35f, 0.45f};

// Collisions faster than this (m/s, along the contact) jolt the camera hard.
constexpr float HardHit = 6;

Engine::SceneObject& Sphere(Engine::Scene& scene, const char* name, const glm::vec3& at, float diameter,
                            Color color) {
    Engine::SceneObject& object = AddBlock(scene, name, at, glm::vec3(diameter), color, false);
    object.GetComponent<Engine::MeshRenderer>()->SetMesh(Engine::MeshKind::Sphere);
    // The radius is in the object's own units, before its scale: with a diameter of 0.7 the 0.5
    // becomes 0.35 m, the size of the mesh.
    object.AddComponent<Engine::SphereCollider>().SetRadius(0.5f);
    return object;
}

}  // namespace

void ShakeOnHit::OnCollisionEnter(const Engine::Collision& collision) {
    ShakeableTransform* shake = _shake.Get();
    Engine::Rigidbody* body = _body.Get();
    if (!shake || !body) return;
    // Takes the part of this body's own velocity that lies along the contact normal; the sign is
    // dropped because the normal may point either way. A ball sliding at 8 m/s over the ground
    // while sinking at 2 counts as 2, a small jolt.
    const float impact = std::abs(glm::dot(body->GetVelocity(), collision.normal));
    if (impact > HardHit) {
        shake->AddMiddleTrauma();
    } else if (impact > 1) {
        // Impacts of 1 m/s or less give no shake, so boxes settling on each other leave the camera
        // still. Exactly HardHit still counts as small.
        shake->AddSmallTrauma();
    }
}

void PhysicsToolKeys::OnFrameTick() {
    const Engine::Input& input = GetScene().GetInput();
    using Engine::Key;
    // The status line is optional: without one the keys work just the same.
    auto say = [this](const char* what) {
        if (Engine::Text* status = _status.Get()) status->SetText(what);
    };
    if (input.GetKeyDown(Key::F) && _ball) {
        // There is one ball, so a throw moves it back even in mid-flight. Its velocity is replaced
        // rather than added to and its spin cleared, so each throw starts alike whatever the last
        // one did.
        _ball->SetPosition(_throwFrom);
        _ball->SetVelocity(_throwVelocity);
        _ball->SetAngularVelocity({0, 0, 0});
        say("Ball thrown");
    }
    if (input.GetKeyDown(Key::R) && _stack) {
        _stack->Reset();
        say("Stack put back");
    }
    if (CustomGravity* lane = _laneBall.Get(); lane && lane->Body()) {
        // If both directions are pressed in the same frame, left wins.
        const bool left = input.GetKeyDown(Key::A) || input.GetKeyDown(Key::Left);
        const bool right = input.GetKeyDown(Key::D) || input.GetKeyDown(Key::Right);
        if (left || right) {
            // Adds to the velocity whatever the ball's mass: moving right at 4 m/s and knocked
            // left by 10, it goes left at 6.
            lane->Body()->AddForce({left ? -KnockSpeed : KnockSpeed, 0, 0},
                                   Engine::ForceMode::VelocityChange);
            say(left ? "Knocked left" : "Knocked right");
        }
    }
}

SceneRefs BuildPhysicsToolsScene(Engine::Scene& scene) {
    Engine::ConstructionScope batch(scene);
    // The scene table must have an entry called "physics", since the result is used without a
    // test.
    const SceneEntry& entry = *FindScene("physics");
    SceneRefs refs;
    refs.arena = BuildArena(scene, entry.title, entry.help);

    // The camera sits on a rig; the shake owns the camera's local pose under it.
    Engine::SceneObject& rig = scene.CreateObject("Camera rig");
    const glm::vec3 rigAt{0, 10, -15};
    rig.GetTransform().SetPositionAndRotation(rigAt,
                                              Engine::LookRotation(glm::vec3(0, 0, 1) - rigAt, Engine::Up()));
    Engine::SceneObject& cameraObject = scene.CreateObject("Main Camera", &rig);
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<Engine::Camera>().SetFieldOfView(60);
    auto& shake = cameraObject.AddComponent<ShakeableTransform>();

    // The lane: two lines on the ground at x = -3 and 3, and a ball kept between them.
    for (float x : {CustomGravity::LaneMinX, CustomGravity::LaneMaxX}) {
        // At 0.01 m up and 0.02 m thick the lines rest on the ground; they run from z = -9 to 1.
        AddBlock(scene, "Lane line", {x, 0.01f, -4}, {0.12f, 0.02f, 10}, LaneLineColor, false);
    }
    Engine::SceneObject& laneBall = Sphere(scene, "Lane ball", {0, 0.5f, -6}, 1, LaneBallColor);
    laneBall.SetLayer(Engine::Layers::Player);
    auto& laneBody = laneBall.AddComponent<Engine::Rigidbody>();
    laneBody.SetUseGravity(false);  // the custom gravity pulls it down instead
    laneBody.SetDrag(0.3f);         // settles after a swing or two across the lane
    auto& gravity = laneBall.AddComponent<CustomGravity>();
    refs.player = laneBall.GetTransform();

    // The stack: three columns of three boxes, put back by the resetter on its root.
    Engine::SceneObject& stack = scene.CreateObject("Stack");
    // Set before the boxes are added: their positions are in the world, and x = 2, z = 3 is the
    // middle of the columns.
    stack.GetTransform().SetPosition({2, 0, 3});
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            // Boxes of 0.9 m stand at x = 1, 2 and 3, which leaves 0.1 m between columns. The rows
            // are centred at 0.45, 1.35 and 2.25 m, each resting on the one below. The colour
            // index shifts with column and row, so neighbours differ.
            Engine::SceneObject& box =
                AddBlock(scene, "Stack box", {1 + static_cast<float>(column), 0.45f + 0.9f * row, 3},
                         glm::vec3(0.9f), StackColors[(column + row) % 3], true, &stack);
            auto& body = box.AddComponent<Engine::Rigidbody>();
            body.SetMass(0.6f);
            auto& hit = box.AddComponent<ShakeOnHit>();
            hit._shake = shake;
            hit._body = body;
        }
    }
    auto& resetter = stack.AddComponent<RigidbodyResetter>();

    // The thrown ball, waiting at the side until F.
    Engine::SceneObject& ball = Sphere(scene, "Ball", {10, 0.5f, -10}, 0.7f, BallColor);
    auto& ballBody = ball.AddComponent<Engine::Rigidbody>();
    // Heavier than six boxes together (3.6 against its 4), so a throw carries on through the stack
    // rather than stopping at the first box.
    ballBody.SetMass(4);
    auto& ballHit = ball.AddComponent<ShakeOnHit>();
    ballHit._shake = shake;
    ballHit._body = ballBody;

    // A turnstile on a Rotator: its kinematic body sweeps what it meets.
    Engine::SceneObject& turnstile = scene.CreateObject("Turnstile");
    turnstile.GetTransform().SetPosition({-4.5f, 0, 4});
    AddBlock(scene, "Post", {-4.5f, 0.6f, 4}, {0.4f, 1.2f, 0.4f}, TurnstileColor, true, &turnstile);
    // The two arms cross at the root's position, so they turn about the post. Each reaches 2 m
    // out, to x = -2.5 at most, clear of the stack, whose left side is at 0.55.
    AddBlock(scene, "Arm", {-4.5f, 0.7f, 4}, {4, 0.3f, 0.3f}, TurnstileColor, true, &turnstile);
    AddBlock(scene, "Arm", {-4.5f, 0.7f, 4}, {0.3f, 0.3f, 4}, TurnstileColor, true, &turnstile);
    turnstile.AddComponent<Engine::Rigidbody>().SetKinematic(true);
    auto& rotator = turnstile.AddComponent<Rotator>();
    // One turn takes 6 s, and with four arm ends one passes a given point every 1.5 s.
    rotator._rotationAnglePerSecond = 60;

    auto& keys = scene.CreateObject("Physics keys").AddComponent<PhysicsToolKeys>();
    keys._stack = resetter;
    keys._laneBall = gravity;
    keys._ball = ballBody;
    // In line with the middle column at x = 2. At 16 m/s the 9 m to the stack take a little over
    // half a second, and the upward 2.5 m/s makes up for part of the drop.
    keys._throwFrom = {2, 1.2f, -6};
    keys._throwVelocity = {0, 2.5f, 16};

    Engine::Text& status = AddStatusLine(scene, refs.arena);
    keys._status = status;
    return refs;
}

}  // namespace Sandbox
