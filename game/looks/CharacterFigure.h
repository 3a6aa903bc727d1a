#pragma once
// The look of a race character: a stylised low-poly figure (torso, head, arms, legs) built from
// the built-in meshes around the character's "Model" capsule, which becomes the torso (so the bots'
// highlight swap and outline keep working on it; every part copies the outline). Every frame the
// figure takes the torso's material and poses itself from the character's Animator: a run cycle
// scaled by the speed, the throw, the head-first dive of a pull, the fall, the hit reaction, the
// dance and the sad reactions.
//
// The body is a free physics capsule that leans and tips as it runs; the figure shows the racer
// standing on its feet (upright, facing the body's heading, feet where the capsule touches down)
// except while the rope pulls it, when it takes the body's turn into the dive. Past the finish line
// it keeps the dance or the sad reaction it got there until the next level.
#include <array>
#include <memory>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "game/Common.h"

namespace Engine {
class Animator;
class Material;
class MeshRenderer;
}  // namespace Engine
class PlayableCharacter;
class RopeThrower;

// What the figure's pose is made from.
struct FigurePoseInput {
    enum class Base { Run, Fall, GetHit, Dance, Sad };
    Base base = Base::Run;
    // Seconds into the base state (falls, reactions, dance).
    float stateTime = 0;
    // Body speed, m/s, and the run cycle's phase (radians).
    float speed = 0;
    float runPhase = 0;
    // 0..1 weight of the throw layer and the throw clip's normalized time.
    float throwWeight = 0;
    float throwTime = 0;
    // The rope pulls the body head first.
    bool diving = false;
};

// Local Euler angles (degrees) of the joints, and the body's bounce (metres).
struct FigurePose {
    glm::vec3 leftArm{0};
    glm::vec3 rightArm{0};
    glm::vec3 leftLeg{0};
    glm::vec3 rightLeg{0};
    glm::vec3 head{0};
    glm::vec3 torso{0};
    float bounce = 0;
};

// The pose for an input; pure, for the figure and tests.
[[nodiscard]] FigurePose ComputeFigurePose(const FigurePoseInput& input);

class CharacterFigure : public Component {
public:
    // Joints in the order of the parts array.
    enum Joint { LeftArm, RightArm, LeftLeg, RightLeg, Head, JointCount };

    // Builds the figure under `characterRoot` around its "Model" child; `feetHeight` is the root's
    // height above the feet and `bodyRadius` the capsule's radius. Call inside the scene's
    // construction batch or after it.
    static CharacterFigure& Build(Scene& scene, SceneObject& characterRoot, float feetHeight,
                                  float bodyRadius = 0);

    // World height of the track's surface: the shown feet never go below it.
    float groundHeight = 0;

    // The renderer of a part (the torso is the model's own).
    [[nodiscard]] Engine::MeshRenderer* Part(Joint joint) const;
    // A part's copy of the torso's highlight outline; nullptr when the character has no outline.
    [[nodiscard]] SceneObject* PartOutline(Joint joint) const { return _outlines[joint].Get(); }
    [[nodiscard]] Transform* JointTransform(Joint joint) const;
    // The input the last frame posed from.
    [[nodiscard]] const FigurePoseInput& LastInput() const { return _input; }

    // Reads the animator and poses the joints (the late frame tick does this).
    void UpdatePose(float deltaTime);

protected:
    void OnLateFrameTick() override;

private:
    [[nodiscard]] FigurePoseInput ReadAnimator(float deltaTime);
    // The turn, in the root's own space, that stands the shown figure upright (identity while pulled),
    // and the lift that puts its feet where the leaning capsule touches down.
    void StandUpright(bool pulled, glm::quat& turn, glm::vec3& lift) const;
    // Shows, hides and recolours the parts' outlines as the torso's outline changes.
    void FollowOutline();

    Ref<Engine::Animator> _animator;
    Ref<RopeThrower> _thrower;
    Ref<PlayableCharacter> _racer;
    Ref<Engine::MeshRenderer> _torso;
    Ref<Transform> _figureRoot;
    Ref<Transform> _torsoTransform;
    std::array<Ref<Transform>, JointCount> _joints;
    std::array<Ref<Engine::MeshRenderer>, JointCount> _parts;
    std::shared_ptr<Engine::Material> _shownMaterial;
    Ref<SceneObject> _torsoOutline;
    std::array<Ref<SceneObject>, JointCount> _outlines;
    bool _outlineShown = false;
    std::shared_ptr<Engine::Material> _outlineMaterial;
    glm::vec3 _torsoPosition{0};
    glm::vec3 _figurePosition{0};
    float _feetHeight = 0;
    float _bodyRadius = 0;
    FigurePoseInput _input;
    int _lastBaseHash = 0;
    std::optional<FigurePoseInput::Base> _finishReaction;
};
