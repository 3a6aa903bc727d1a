/*
 * Holds the table of scenes and builds four of them: joystick, third person, slide and snake. Each
 * of these builders lays the arena with its table entry's title and help, then wires a chain in
 * which a MouseInputController feeds a control or movement component that drives the player's
 * body, and last adds a camera that is given its own script or scaler. The SceneRefs returned
 * carry the player's transform, the arena and, where the scene is played by dragging, a function
 * that gives the virtual finger's rig. CrateStream is the one component defined here, and moves
 * the slide scene's obstacles on physics ticks.
 */
#include "sandbox/SandboxScenes.h"

#include <array>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectTransform.h"
#include "kit/camera/CameraAspectRatioScaler.h"
#include "kit/camera/LookAtCameraFollower.h"
#include "kit/camera/OrbitCamera.h"
#include "kit/camera/ThirdPersonCameraFollower.h"
#include "kit/input/JoystickControl.h"
#include "kit/input/MouseInputController.h"
#include "kit/input/SlideControl.h"
#include "kit/input/ThirdPersonControl.h"
#include "kit/movement/Character.h"
#include "kit/movement/JoystickMovement.h"
#include "kit/movement/SlideMovement.h"
#include "kit/movement/SnakeMovement.h"
#include "kit/movement/ThirdPersonMovement.h"
#include "sandbox/PhysicsToolsScene.h"
#include "sandbox/PresentationScene.h"

namespace Sandbox {

namespace {

using Engine::Color;

constexpr Color RunnerColor{0.95f, 0.45f, 0.2f};
constexpr Color HeroColor{0.3f, 0.45f, 0.95f};
constexpr Color KeyboardBoxColor{0.25f, 0.75f, 0.8f};
constexpr Color PuckColor{0.9f, 0.3f, 0.55f};
constexpr Color SnakeColor{0.25f, 0.7f, 0.3f};
constexpr Color SnakeHeadColor{0.1f, 0.5f, 0.2f};
constexpr Color NoseColor{0.15f, 0.15f, 0.2f};
constexpr Color LooseCrateColor{0.7f, 0.4f, 0.25f};

// The order matters twice: the switch keys count the entries, and the builders below read their
// own title and help by fixed index, Table[0] to Table[3]. Append new scenes at the end and raise
// the array size with them; a size larger than the list would leave an entry with empty texts and
// a null builder.
constexpr std::array<SceneEntry, 6> Table{{
    {"joystick", "Joystick", "Drag anywhere, or WASD / stick, to run.\nArrow keys drive the box.",
     BuildJoystickScene},
    {"third-person", "Third person",
     "Drag the joystick (or WASD / stick):\nup runs, down backs up, sideways turns.", BuildThirdPersonScene},
    {"slide", "Slide", "Drag left and right (or A / D / stick)\nto dodge the crates.", BuildSlideScene},
    {"snake", "Snake", "A / D, arrows or stick turn; W: faster;\nQ: grow; drag: shift sideways.",
     BuildSnakeScene},
    {"presentation", "Tooltips and feedback",
     "E emoji, M messages, V wave, B / N / H border;\nK dance, J die, I stand; the hand follows you.",
     BuildPresentationScene},
    {"physics", "Motion and physics",
     "F throws a ball at the stack, R puts it back;\nA / D knock the lane ball; hits shake the camera.",
     BuildPhysicsToolsScene},
}};

Engine::Camera& AddMainCamera(Engine::Scene& scene, const glm::vec3& position, const glm::quat& rotation) {
    Engine::SceneObject& object = scene.CreateObject("Main Camera");
    object.SetTag("MainCamera");
    object.GetTransform().SetPositionAndRotation(position, rotation);
    auto& camera = object.AddComponent<Engine::Camera>();
    camera.SetFieldOfView(60);
    return camera;
}

MouseInputController& AddInput(Engine::Scene& scene) {
    auto& input = scene.CreateObject("Input").AddComponent<MouseInputController>();
    input.IsInputEnabled = true;
    return input;
}

// An upright character body: a frictionless 2 m capsule that turns about y only, with a dark nose
// showing its heading.
Engine::Rigidbody& AddCharacterBody(Engine::Scene& scene, const char* name, const glm::vec3& at,
                                    Color color) {
    // The position is the capsule's centre, so a 2 m body stands on the ground at y 1. The Player
    // layer is what lets it collect pickups.
    Engine::SceneObject& object = scene.CreateObject(name);
    object.SetLayer(Engine::Layers::Player);
    object.GetTransform().SetPosition(at);
    auto& capsule = object.AddComponent<Engine::CapsuleCollider>();
    capsule.SetHeight(2);
    capsule.SetFriction(0);
    auto& renderer = object.AddComponent<Engine::MeshRenderer>();
    renderer.SetMesh(Engine::MeshKind::Capsule);
    renderer.GetMaterial().SetColor(color);
    // Placed in world space while the body still has no rotation, so the nose ends up on its local
    // +z side and turns with it. It has no collider, which keeps the capsule the body's only
    // shape.
    AddBlock(scene, "Nose", at + glm::vec3(0, 0.35f, 0.45f), {0.5f, 0.25f, 0.4f}, NoseColor, false, &object);
    auto& body = object.AddComponent<Engine::Rigidbody>();
    body.SetFreezeRotation(true, false, true);
    return body;
}

// A finger rig in the middle of the lower screen, reaching a tenth of the screen's height.
FingerRig CentreFinger(const Engine::Screen& screen) {
    // Both reaches come from the height, so the finger travels equally far across and up. A 1080 x
    // 1920 screen gives an anchor of (540, 768) and a reach of 192 pixels.
    const glm::vec2 size{static_cast<float>(screen.width), static_cast<float>(screen.height)};
    return {{size.x * 0.5f, size.y * 0.4f}, glm::vec2(size.y * 0.1f)};
}

}  // namespace

std::span<const SceneEntry> Scenes() {
    return Table;
}

// The match is exact, case included. The pointer leads into the static table, so it stays valid
// for the whole run and must not be deleted.
const SceneEntry* FindScene(std::string_view name) {
    for (const SceneEntry& entry : Table) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

std::string SceneNames(std::string_view separator) {
    std::string names;
    for (const SceneEntry& entry : Table) {
        // An empty string marks the first entry, so the separator goes between names and not
        // before the first. This relies on the first scene having a name.
        if (!names.empty()) names += separator;
        names += entry.name;
    }
    return names;
}

SceneRefs BuildJoystickScene(Engine::Scene& scene) {
    Engine::ConstructionScope batch(scene);
    const SceneEntry& entry = Table[0];
    SceneRefs refs;
    refs.arena = BuildArena(scene, entry.title, entry.help);

    MouseInputController& input = AddInput(scene);
    auto& control = scene.CreateObject("Joystick").AddComponent<JoystickControl>();
    control._inputController = input;

    Engine::Rigidbody& runner = AddCharacterBody(scene, "Runner", {0, 1, -4}, RunnerColor);
    auto& movement = runner.GetSceneObject().AddComponent<JoystickMovement>();
    movement._joystickControl = control;
    movement._speed = 5;
    refs.player = runner.GetTransform();

    // The keyboard test body: moved through its transform, its kinematic body shoves what it meets.
    Engine::SceneObject& box =
        AddBlock(scene, "Keyboard box", {4, 0.6f, -8}, {1.2f, 1.2f, 1.2f}, KeyboardBoxColor);
    // On the Player layer as well, so the box collects pickups just as the runner does, although
    // refs.player follows only the runner.
    box.SetLayer(Engine::Layers::Player);
    box.AddComponent<Engine::Rigidbody>().SetKinematic(true);
    auto& character = box.AddComponent<Character>();
    character._moveSpeed = 4;
    character._rotateSpeed = 120;
    // The size passed in is replaced by the local scale at the end of the chain, which the box's
    // own 1.2 multiplies: 0.3 becomes 0.36 m wide and 0.1 becomes 0.12 m deep. The box's front
    // face is at z -7.4, so a centre at -7.35 leaves the nose sticking out.
    AddBlock(scene, "Nose", {4, 0.9f, -7.35f}, {0.4f, 0.2f, 0.1f}, NoseColor, false, &box)
        .GetTransform()
        .SetLocalScale({0.3f, 0.15f, 0.1f});

    // Loose crates to push about.
    for (const glm::vec3& at : {glm::vec3(-2, 0.4f, 2), glm::vec3(-3, 0.4f, 3), glm::vec3(2, 0.4f, 4)}) {
        Engine::SceneObject& crate = AddBlock(scene, "Loose crate", at, {0.8f, 0.8f, 0.8f}, LooseCrateColor);
        crate.AddComponent<Engine::Rigidbody>().SetMass(0.5f);
    }

    // Made only to read the follower's default offset, so the camera starts at that offset from
    // the runner and keeps doing so if the default changes.
    const LookAtCameraFollower defaults;
    Engine::Camera& camera =
        AddMainCamera(scene, runner.GetTransform().GetPosition() + defaults._offset, Engine::Euler(45, 0, 0));
    auto& follower = camera.GetSceneObject().AddComponent<LookAtCameraFollower>();
    follower._target = runner.GetTransform();
    follower._shouldLookAt = true;
    follower._lookAtOffset = {0, 1, 0};
    refs.finger = CentreFinger;
    return refs;
}

SceneRefs BuildThirdPersonScene(Engine::Scene& scene) {
    Engine::ConstructionScope batch(scene);
    const SceneEntry& entry = Table[1];
    SceneRefs refs;
    refs.arena = BuildArena(scene, entry.title, entry.help);

    // The on-screen joystick, bottom left, above the help text.
    Engine::SceneObject& base = scene.CreateObject("On-screen joystick", refs.arena.canvas.Get());
    auto& baseRect = Engine::RectTransform::Ensure(base);
    baseRect.SetAnchors({0, 0}, {0, 0});
    baseRect.SetSizeDelta({340, 340});
    // The help label ends 30 + 144 = 174 units up. A pad 340 high and centred at 430 has its lower
    // edge at 260, clear of the text.
    baseRect.SetAnchoredPosition({250, 430});
    auto& baseImage = base.AddComponent<Engine::Image>();
    baseImage.SetSprite("round_button");
    baseImage.SetColor({1, 1, 1, 0.45f});
    Engine::SceneObject& knob = scene.CreateObject("Knob", &base);
    auto& knobRect = Engine::RectTransform::Ensure(knob);
    knobRect.SetSizeDelta({150, 150});
    auto& knobImage = knob.AddComponent<Engine::Image>();
    knobImage.SetSprite("round_button");
    knobImage.SetColor({0.2f, 0.25f, 0.4f, 0.85f});
    // The knob lies over the pad, so it must let presses through to the base, which carries the
    // joystick component.
    knobImage.SetRaycastTarget(false);
    auto& joystick = base.AddComponent<Engine::OnScreenJoystick>();
    joystick.SetKnob(&knobRect);

    MouseInputController& input = AddInput(scene);
    Engine::Rigidbody& hero = AddCharacterBody(scene, "Hero", {0, 1, -6}, HeroColor);
    auto& control = hero.GetSceneObject().AddComponent<ThirdPersonControl>();
    control._inputController = input;
    control._joystick = joystick;
    auto& movement = hero.GetSceneObject().AddComponent<ThirdPersonMovement>();
    movement._thirdPersonControl = control;
    movement._speed = 5;
    refs.player = hero.GetTransform();

    Engine::Camera& camera = AddMainCamera(scene, {0, 4, -12}, Engine::Euler(15, 0, 0));
    auto& follower = camera.GetSceneObject().AddComponent<ThirdPersonCameraFollower>();
    follower._target = hero.GetTransform();
    follower._offset = {0, 2.5f, -6};
    follower._shift = {0, 1, 0};
    follower._minMaxY = FloatRange(1, 6);
    follower._lookAtOffset = 0.5f;

    const Engine::Ref<Engine::RectTransform> stick = baseRect;
    // Outlives this builder, so it keeps a ref and not a reference to the local rect. The pad's
    // screen rectangle is read at each call, which keeps the finger on it when the screen size
    // changes: a pad 170 pixels wide gives a reach of 85. Without the pad the finger falls back to
    // the middle of the screen.
    refs.finger = [stick](const Engine::Screen& screen) {
        if (!stick) return CentreFinger(screen);
        const Engine::Rect area = stick->GetScreenRect();
        return FingerRig{area.Center(), glm::vec2(area.width * 0.5f)};
    };
    return refs;
}

// Crates coming down the arena towards the player, each back at the far end with a new lane once
// it has passed.
class CrateStream : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::Rigidbody>> crates;
    float speed = 6;
    float farEnd = 18;
    float nearEnd = -19;
    float laneHalfWidth = 8;

protected:
    void OnPhysicsTick() override {
        const float step = GetScene().GetTime().DeltaTime();
        Engine::Random& random = GetScene().GetRandom();
        for (auto& crate : crates) {
            if (!crate) continue;
            const glm::vec3 at = crate->GetPosition() + glm::vec3(0, 0, -speed * step);
            // The next position is tested before the move, so a crate never goes beyond nearEnd.
            // At 6 m/s the 37 m from 18 to -19 take about 6.2 s. Height is kept, and the lane
            // comes from the scene's own random source, drawn only when a crate goes back.
            if (at.z < nearEnd) {
                crate->SetPosition(
                    {random.Range(-laneHalfWidth, laneHalfWidth), at.y, farEnd});  // a jump, not a sweep
            } else {
                crate->MovePosition(at);  // travels, shoving what is in the way
            }
        }
    }
};

SceneRefs BuildSlideScene(Engine::Scene& scene) {
    Engine::ConstructionScope batch(scene);
    const SceneEntry& entry = Table[2];
    SceneRefs refs;
    refs.arena = BuildArena(scene, entry.title, entry.help);

    MouseInputController& input = AddInput(scene);
    auto& control = scene.CreateObject("Slide").AddComponent<SlideControl>();
    control._inputController = input;

    Engine::SceneObject& puck = AddBlock(scene, "Puck", {0, 0.5f, -15}, {1.6f, 1, 1.6f}, PuckColor);
    puck.SetLayer(Engine::Layers::Player);
    puck.GetComponent<Engine::BoxCollider>()->SetFriction(0);
    auto& body = puck.AddComponent<Engine::Rigidbody>();
    body.SetFreezeRotation(true, true, true);
    auto& movement = puck.AddComponent<SlideMovement>();
    movement._slideControl = control;
    refs.player = puck.GetTransform();

    auto& stream = scene.CreateObject("Crate stream").AddComponent<CrateStream>();
    for (int i = 0; i < 5; ++i) {
        // Multiplying by 7 modulo 17 scatters the lanes without random numbers: x is -8, -1, 6, -4
        // and 3, inside the stream's half width of 8. The crates start 7.5 m apart, at z 18 down
        // to -12. The last one has 7 m left to nearEnd, so it returns about 7 m behind the first
        // and the spacing stays nearly even.
        const glm::vec3 at{static_cast<float>((i * 7) % 17) - 8, 0.6f, 18 - static_cast<float>(i) * 7.5f};
        Engine::SceneObject& crate = AddBlock(scene, "Moving crate", at, {1.2f, 1.2f, 1.2f}, LooseCrateColor);
        auto& crateBody = crate.AddComponent<Engine::Rigidbody>();
        crateBody.SetKinematic(true);
        stream.crates.emplace_back(crateBody);
    }

    // Behind and above the puck, looking down the arena; a narrower screen than the portrait
    // reference pulls the camera back so the lane still fits.
    const glm::vec3 cameraAt{0, 8, -25};
    Engine::Camera& camera =
        AddMainCamera(scene, cameraAt, Engine::LookRotation(glm::vec3(0, 0, -4) - cameraAt, Engine::Up()));
    auto& scaler = camera.GetSceneObject().AddComponent<CameraAspectRatioScaler>();
    scaler._referenceResolution = {1080, 1920};
    scaler._zoomFactor = {0, 0, 12};
    scaler._alwaysUpdate = true;

    refs.finger = [](const Engine::Screen& screen) {
        FingerRig rig = CentreFinger(screen);
        // On a 1080 pixel wide screen this is 486 either side of the centre at 540, so the finger
        // stays between 54 and 1026.
        rig.reach = {static_cast<float>(screen.width) * 0.45f, 0};  // across only
        return rig;
    };
    return refs;
}

namespace {

// The recipe the snake's template uses to make a body part. It has no collider, so only the head
// touches anything, and it sets no position.
Engine::SceneObject& SnakePart(Engine::Scene& scene, Engine::SceneObject* parent) {
    Engine::SceneObject& part = scene.CreateObject("Snake part", parent);
    part.GetTransform().SetLocalScale(glm::vec3(0.7f));
    auto& renderer = part.AddComponent<Engine::MeshRenderer>();
    renderer.SetMesh(Engine::MeshKind::Sphere);
    renderer.GetMaterial().SetColor(SnakeColor);
    return part;
}

}  // namespace

SceneRefs BuildSnakeScene(Engine::Scene& scene) {
    Engine::ConstructionScope batch(scene);
    const SceneEntry& entry = Table[3];
    SceneRefs refs;
    refs.arena = BuildArena(scene, entry.title, entry.help);

    MouseInputController& input = AddInput(scene);
    auto& snake = scene.CreateObject("Snake").AddComponent<SnakeMovement>();
    // The head: a kinematic body moved through its transform, so it collects pickups.
    Engine::SceneObject& head = AddBlock(scene, "Head", {0, 0.5f, -12}, glm::vec3(0.9f), SnakeHeadColor,
                                         false, &snake.GetSceneObject());
    // The block was made without its box collider, so the sphere added below is the head's only
    // shape and matches the mesh. The Player layer, the collider and the kinematic body are all
    // needed for pickups to notice the head.
    head.GetComponent<Engine::MeshRenderer>()->SetMesh(Engine::MeshKind::Sphere);
    head.SetLayer(Engine::Layers::Player);
    head.AddComponent<Engine::SphereCollider>();
    head.AddComponent<Engine::Rigidbody>().SetKinematic(true);
    AddBlock(scene, "Eyes", {0, 0.7f, -11.6f}, {0.6f, 0.15f, 0.15f}, NoseColor, false, &head)
        .GetTransform()
        .SetLocalScale({0.6f, 0.15f, 0.15f});
    snake.bodyParts.emplace_back(head.GetTransform());
    snake.bodyprefabs = Engine::Template("Snake part", SnakePart);
    snake.beginSize = 6;
    snake.speed = 3;
    snake.rotationSpeed = 90;
    snake._MouseInputController = input;
    // The head is the part that moves, so it stands for the player and not the snake's root
    // object. The finger function stays empty: in this scene the keys are not turned into a drag.
    refs.player = head.GetTransform();

    Engine::Camera& camera = AddMainCamera(scene, {0, 10, -22}, Engine::Euler(45, 0, 0));
    auto& orbit = camera.GetSceneObject().AddComponent<OrbitCamera>();
    // At 14 m and 45 degrees the camera belongs 14 * 0.707 = 9.9 m above and behind the head at
    // (0, 0.5, -12). That is about (0, 10.4, -21.9), close to where it was created, so the view
    // starts without a visible jump.
    orbit.focus = head.GetTransform();
    orbit.distance = 14;
    orbit.orbitAngles = {45, 0};
    return refs;
}

}  // namespace Sandbox
