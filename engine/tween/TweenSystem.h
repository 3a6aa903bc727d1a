#pragma once
// TweenSystem: the scene's tweens, sequences and delayed calls (get it with
// scene.GetSystem<TweenSystem>()). It owns them all; callers keep Tween / Sequence handles.
//
// Where tweens run in the frame:
// - Physics tweens, inside every physics tick after the components' physics ticks
//   (SystemOrder::PhysicsTweens), by the fixed step.
// - Frame tweens and delayed calls after the components' frame ticks (SystemOrder::FrameTweens),
//   by the scaled frame time; tweens that ignore the time scale run there too, by the unscaled
//   frame time.
// - A tween is first updated by the first pass of its kind that begins after it was created, by
//   that pass's full time: one created during frame N's frame ticks has moved by frame N's delta
//   when the late frame ticks run. One created inside a tween callback waits for the next pass.
//   Start values are captured in that first update (after the delay).
//
// Lifetime: a tween linked to an object (SetLink / SetTarget(object); the transform helpers
// link to their transform) stops without calling anything once that object is destroyed; in a
// sequence, only that tween stops and the sequence goes on. An exception thrown by a callback is
// logged and the tween goes on; one thrown by a getter or setter is logged and stops the tween.
// Running tweens allocate nothing per frame.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/tween/TextTyping.h"
#include "engine/tween/Tween.h"

namespace Engine {

class Object;
class Text;
class TextRenderer;
class Transform;
namespace detail {
enum class Phase;
class SequenceCore;
}  // namespace detail

class TweenSystem final : public SceneSystem {
public:
    explicit TweenSystem(Scene& scene);
    ~TweenSystem() override;

    // The ease new tweens take unless SetEase says otherwise; OutQuad unless changed.
    [[nodiscard]] Ease DefaultEase() const { return _defaultEase; }
    void SetDefaultEase(Ease ease) { _defaultEase = ease; }

    // A tween of any value from its current value (read when the tween starts) to `end`. Link it
    // (SetLink) to the object the getter and setter reach, unless they outlive the tween.
    template <TweenValue T>
    Tween To(std::type_identity_t<std::function<T()>> getter,
             std::type_identity_t<std::function<void(T)>> setter, T end, float duration);
    // A fade: only the alpha of a colour.
    Tween ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                  float duration);

    // A text typed from its value at the start towards `end` (TextTyping.h says how): the end
    // text's characters appear one by one over `duration`. Speed-based: characters per second.
    Tween ToText(std::function<std::string()> getter, std::function<void(std::string_view)> setter,
                 std::string end, float duration, TextTweenOptions options = {});
    // The same on a label, targeted on and linked to it: Kill(label) stops the typing.
    Tween TypeText(Text& label, std::string end, float duration, TextTweenOptions options = {});
    Tween TypeText(TextRenderer& label, std::string end, float duration, TextTweenOptions options = {});

    // Transform tweens, targeted on and linked to the transform.
    Tween Move(Transform& transform, const glm::vec3& end, float duration);
    Tween MoveX(Transform& transform, float end, float duration);
    Tween MoveY(Transform& transform, float end, float duration);
    Tween MoveZ(Transform& transform, float end, float duration);
    Tween LocalMove(Transform& transform, const glm::vec3& end, float duration);
    Tween LocalMoveX(Transform& transform, float end, float duration);
    Tween LocalMoveY(Transform& transform, float end, float duration);
    Tween LocalMoveZ(Transform& transform, float end, float duration);
    // Rotations turn the shortest way to the end rotation, given as Euler degrees or a quaternion.
    Tween Rotate(Transform& transform, const glm::vec3& endEulerDegrees, float duration);
    Tween RotateQuaternion(Transform& transform, const glm::quat& end, float duration);
    Tween LocalRotate(Transform& transform, const glm::vec3& endEulerDegrees, float duration);
    Tween LocalRotateQuaternion(Transform& transform, const glm::quat& end, float duration);
    // Local scale.
    Tween Scale(Transform& transform, const glm::vec3& end, float duration);
    Tween Scale(Transform& transform, float end, float duration);

    // An empty sequence, to be filled before its first update.
    Sequence CreateSequence();
    // Calls `call` once `delaySeconds` have passed (of real time when ignoreTimeScale); a delay of
    // 0 calls it on its first update.
    Tween DelayedCall(float delaySeconds, TweenCallback call, bool ignoreTimeScale = false);

    // Kills every tween with that target, and every sequence holding one; returns how many.
    int Kill(const Object& target, bool complete = false);
    int Kill(const void* id, bool complete = false);
    int KillAll(bool complete = false);
    // Some tween with that target (or a sequence holding one) is playing.
    [[nodiscard]] bool IsTweening(const Object& target) const;
    [[nodiscard]] bool IsTweening(const void* id) const;
    // Tweens and sequences alive (nested ones not counted).
    [[nodiscard]] int ActiveCount() const;

    // How many tweens of each kind to have ready (see Prepare).
    struct Readiness {
        std::size_t floats = 0, vec3s = 0, quats = 0, colors = 0, sequences = 0, delayedCalls = 0;
    };
    // Makes that many tweens of each kind ready ahead, as dead tweens wait for reuse, so the busiest
    // moment of play finds them instead of asking for memory; never fewer than are ready already.
    void Prepare(const Readiness& ready);

    // Updates the UpdateType::Manual tweens (by unscaledDeltaTime for those ignoring time scale).
    void ManualUpdate(float deltaTime, float unscaledDeltaTime);

    // The target id of an object, as SetTarget(object) and Kill(object) use it.
    [[nodiscard]] static const void* IdOf(const Object& object);

private:
    friend class detail::TweenCore;
    friend class detail::SequenceCore;
    friend class Sequence;

    [[nodiscard]] int PhysicsOrder() const override { return SystemOrder::PhysicsTweens; }
    [[nodiscard]] int FrameOrder() const override { return SystemOrder::FrameTweens; }
    void PhysicsTick() override;
    void FrameUpdate() override;

    template <class Core, class... Extra>
    std::shared_ptr<Core> Create(Extra... extra);
    void RunPass(detail::Phase phase, double deltaTime, double unscaledDeltaTime);
    void MarkDirty() { _dirty = true; }
    void Compact();
    int KillWhere(const void* id, bool anyTarget, bool complete);
    // Dead tweens that no handle holds any more are kept by kind and built anew in their own
    // storage, so a tween made during play allocates nothing once one of its kind has died.
    struct Pool {
        const std::type_info* kind;
        std::vector<std::shared_ptr<detail::TweenCore>> cores;
    };
    static constexpr std::size_t MaxPooledPerKind = 256;
    // Items a prepared sequence has room for (a rope throw's has about twelve).
    static constexpr std::size_t PreparedSequenceItems = 16;
    [[nodiscard]] std::vector<std::shared_ptr<detail::TweenCore>>& PoolOf(const std::type_info& kind);
    template <class Core>
    void PrepareKind(std::size_t count);
    // Takes a released tween into its pool when nothing else holds it.
    void Recycle(std::shared_ptr<detail::TweenCore>& tween);

    std::vector<std::shared_ptr<detail::TweenCore>> _tweens;
    // Created since the last pass began; they join at the start of the next pass.
    std::vector<std::shared_ptr<detail::TweenCore>> _pending;
    Ease _defaultEase = Ease::OutQuad;
    std::vector<Pool> _pools;
    std::uint32_t _textTweens = 0;  // seeds each text tween's own scrambling
    bool _inPass = false;
    bool _dirty = false;
};

}  // namespace Engine
