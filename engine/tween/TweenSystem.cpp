/*
 * Makes, advances and retires a scene's tweens. The factory methods get a core from Create, which
 * reuses a pooled dead one when it can and puts the result in _pending; the caller receives a
 * handle to it. RunPass moves _pending into _tweens, updates those whose phase matches, then lets
 * Compact drop dead and nested entries and offer the dead ones to Recycle. Kills erase nothing
 * from either list, so a tween callback can create and kill tweens while a pass walks the list.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cassert>
#include <type_traits>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "engine/render/TextRenderer.h"
#include "engine/tween/TweenCore.h"
#include "engine/ui/Text.h"

namespace Engine {

using detail::Phase;
using detail::TweenCore;

TweenSystem::TweenSystem(Scene& scene) : SceneSystem(scene) {
    _tweens.reserve(256);
    _pending.reserve(64);
}

TweenSystem::~TweenSystem() {
    // Handles may outlive the system: leave every tween dead, without calling anything.
    for (auto* list : {&_tweens, &_pending}) {
        for (auto& tween : *list) {
            tween->KillSilently();
            tween->Release();
        }
    }
}

const void* TweenSystem::IdOf(const Object& object) {
    // The cast gives the address of the complete object, so one object reached through different
    // base classes yields the same id; a plain pointer conversion could give a different address
    // for each base.
    return dynamic_cast<const void*>(&object);
}

template <class Core, class... Extra>
std::shared_ptr<Core> TweenSystem::Create(Extra... extra) {
    std::vector<std::shared_ptr<TweenCore>>& pool = PoolOf(typeid(Core));
    std::shared_ptr<Core> core;
    if (pool.empty()) {
        core = std::allocate_shared<Core>(PoolAllocator<Core>{}, *this, _defaultEase, extra...);
    } else {
        // The unchecked downcast holds because pools are keyed by the exact dynamic type. It takes
        // over the pool's reference, leaving an empty pointer for pop_back to remove.
        core = std::static_pointer_cast<Core>(std::move(pool.back()));
        pool.pop_back();
        // A new tween in the old one's storage (the shared pointer's block is kept).
        Core* storage = core.get();
        if constexpr (std::is_same_v<Core, detail::SequenceCore>) {
            // Its items' storage stays with it: a sequence built in it adds them in place.
            PoolVector<detail::SequenceCore::Item> items = std::move(storage->items);
            items.clear();
            storage->~Core();
            ::new (static_cast<void*>(storage)) Core(*this, _defaultEase, extra...);
            storage->items = std::move(items);
        } else {
            storage->~Core();
            ::new (static_cast<void*>(storage)) Core(*this, _defaultEase, extra...);
        }
    }
    // Every sequence keeps room for a throw's items, so one reused for a longer sequence than the
    // last it played adds them in place too.
    if constexpr (std::is_same_v<Core, detail::SequenceCore>) core->items.reserve(PreparedSequenceItems);
    // New tweens do not go straight into _tweens, so a callback that creates one cannot reallocate
    // the vector RunPass is indexing.
    _pending.push_back(core);
    return core;
}

// Finds the kind by linear search and adds an empty pool on first use. The returned reference
// lasts only until another kind is added, since growing _pools moves the Pool objects; finish with
// one pool before asking for another.
std::vector<std::shared_ptr<TweenCore>>& TweenSystem::PoolOf(const std::type_info& kind) {
    for (Pool& pool : _pools) {
        if (*pool.kind == kind) return pool.cores;
    }
    _pools.push_back({&kind, {}});
    _pools.back().cores.reserve(MaxPooledPerKind);
    return _pools.back().cores;
}

// Tops the pool up rather than adding to it: with 4 waiting, a count of 10 builds 6 more, and a
// count of 300 stops at 256 waiting.
template <class Core>
void TweenSystem::PrepareKind(std::size_t count) {
    std::vector<std::shared_ptr<TweenCore>>& pool = PoolOf(typeid(Core));
    // Never started, never listed: Create builds each anew in its storage before use.
    while (pool.size() < std::min(count, MaxPooledPerKind)) {
        auto core = std::allocate_shared<Core>(PoolAllocator<Core>{}, *this, _defaultEase);
        if constexpr (std::is_same_v<Core, detail::SequenceCore>) core->items.reserve(PreparedSequenceItems);
        pool.push_back(std::move(core));
    }
}

// The float count also covers ToAlpha and the single-axis moves, which are float tweens
// underneath. Tweens of int, vec2, vec4 and text have no count here, so they are not made ready
// ahead.
void TweenSystem::Prepare(const Readiness& ready) {
    PrepareKind<detail::ValueCore<float>>(ready.floats);
    PrepareKind<detail::ValueCore<glm::vec3>>(ready.vec3s);
    PrepareKind<detail::ValueCore<glm::quat>>(ready.quats);
    PrepareKind<detail::ValueCore<Color>>(ready.colors);
    PrepareKind<detail::SequenceCore>(ready.sequences);
    PrepareKind<detail::IntervalCore>(ready.delayedCalls);
}

void TweenSystem::Recycle(std::shared_ptr<TweenCore>& tween) {
    // A use count of 1 means the caller's pointer is the last owner; a tween still held elsewhere
    // must not be rebuilt under its holder. When the pool takes the tween the caller's pointer is
    // left empty; when the pool is full it is untouched.
    if (!tween || tween.use_count() != 1) return;
    const TweenCore& core = *tween;
    std::vector<std::shared_ptr<TweenCore>>& pool = PoolOf(typeid(core));
    if (pool.size() < MaxPooledPerKind) pool.push_back(std::move(tween));
}

template <TweenValue T>
Tween TweenSystem::To(std::type_identity_t<std::function<T()>> getter,
                      std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
    assert(setter && "a tween needs a setter");
    auto core = Create<detail::ValueCore<T>>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->end = end;
    // A negative or NaN duration becomes 0, since std::max returns its first argument unless the
    // second is greater.
    core->duration = std::max(0.0f, duration);
    return Tween(core);
}

// The body of To is in this file, so other files can link only against the types instantiated from
// here on; a new value type needs its own line.
template Tween TweenSystem::To<float>(std::function<float()>, std::function<void(float)>, float, float);
template Tween TweenSystem::To<int>(std::function<int()>, std::function<void(int)>, int, float);
template Tween TweenSystem::To<glm::vec2>(std::function<glm::vec2()>, std::function<void(glm::vec2)>,
                                          glm::vec2, float);
template Tween TweenSystem::To<glm::vec3>(std::function<glm::vec3()>, std::function<void(glm::vec3)>,
                                          glm::vec3, float);
template Tween TweenSystem::To<glm::vec4>(std::function<glm::vec4()>, std::function<void(glm::vec4)>,
                                          glm::vec4, float);
template Tween TweenSystem::To<glm::quat>(std::function<glm::quat()>, std::function<void(glm::quat)>,
                                          glm::quat, float);
template Tween TweenSystem::To<Color>(std::function<Color()>, std::function<void(Color)>, Color, float);

Tween TweenSystem::ToAlpha(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                           float duration) {
    assert(getter && setter && "a fade needs a getter and a setter");
    return To<float>([getter] { return getter().a; },
                     [getter, setter](float alpha) {
                         // Reads the colour afresh at each step, so changes made elsewhere to red,
                         // green or blue during the fade survive; only alpha is overwritten.
                         Color color = getter();
                         color.a = alpha;
                         setter(color);
                     },
                     endAlpha, duration);
}

// ---- Texts ----

Tween TweenSystem::ToText(std::function<std::string()> getter, std::function<void(std::string_view)> setter,
                          std::string end, float duration, TextTweenOptions options) {
    assert(setter && "a text tween needs a setter");
    // The counter goes up before it is added, so the first text tween is seeded with 0x7E48 and
    // the second with 0x7E49.
    auto core = Create<detail::TextCore>(0x7E47u + ++_textTweens);
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->end = std::move(end);
    core->options = std::move(options);
    core->duration = std::max(0.0f, duration);
    return Tween(core);
}

namespace {

template <class Label>
Tween TypeLabel(TweenSystem& tweens, Label& label, std::string end, float duration,
                TextTweenOptions options) {
    // The lambdas keep a bare pointer, valid only while the label lives; SetTarget below links the
    // tween to the label so that it stops once the label is destroyed.
    Label* target = &label;
    return tweens
        .ToText([target] { return target->GetText(); },
                [target](std::string_view text) { target->SetText(text); }, std::move(end), duration,
                std::move(options))
        .SetTarget(label);
}

}  // namespace

Tween TweenSystem::TypeText(Text& label, std::string end, float duration, TextTweenOptions options) {
    return TypeLabel(*this, label, std::move(end), duration, std::move(options));
}

Tween TweenSystem::TypeText(TextRenderer& label, std::string end, float duration, TextTweenOptions options) {
    return TypeLabel(*this, label, std::move(end), duration, std::move(options));
}

// ---- Transforms ----

namespace {

// One axis of a position, world or local.
template <bool World>
std::function<float()> AxisGetter(Transform* transform, int axis) {
    return [transform, axis] {
        return (World ? transform->GetPosition() : transform->GetLocalPosition())[axis];
    };
}

template <bool World>
std::function<void(float)> AxisSetter(Transform* transform, int axis) {
    return [transform, axis](float value) {
        // Reads the whole position at each step and replaces one component, so tweens on different
        // axes can run together: with (1, 2, 3), axis 1 and value 5 it writes (1, 5, 3).
        glm::vec3 position = World ? transform->GetPosition() : transform->GetLocalPosition();
        position[axis] = value;
        if (World) {
            transform->SetPosition(position);
        } else {
            transform->SetLocalPosition(position);
        }
    };
}

}  // namespace

Tween TweenSystem::Move(Transform& transform, const glm::vec3& end, float duration) {
    Transform* t = &transform;
    return To<glm::vec3>([t] { return t->GetPosition(); }, [t](glm::vec3 v) { t->SetPosition(v); }, end,
                         duration)
        .SetTarget(transform);
}

Tween TweenSystem::MoveX(Transform& transform, float end, float duration) {
    return To<float>(AxisGetter<true>(&transform, 0), AxisSetter<true>(&transform, 0), end, duration)
        .SetTarget(transform);
}

Tween TweenSystem::MoveY(Transform& transform, float end, float duration) {
    return To<float>(AxisGetter<true>(&transform, 1), AxisSetter<true>(&transform, 1), end, duration)
        .SetTarget(transform);
}

Tween TweenSystem::MoveZ(Transform& transform, float end, float duration) {
    return To<float>(AxisGetter<true>(&transform, 2), AxisSetter<true>(&transform, 2), end, duration)
        .SetTarget(transform);
}

Tween TweenSystem::LocalMove(Transform& transform, const glm::vec3& end, float duration) {
    Transform* t = &transform;
    return To<glm::vec3>([t] { return t->GetLocalPosition(); }, [t](glm::vec3 v) { t->SetLocalPosition(v); },
                         end, duration)
        .SetTarget(transform);
}

Tween TweenSystem::LocalMoveX(Transform& transform, float end, float duration) {
    return To<float>(AxisGetter<false>(&transform, 0), AxisSetter<false>(&transform, 0), end, duration)
        .SetTarget(transform);
}

Tween TweenSystem::LocalMoveY(Transform& transform, float end, float duration) {
    return To<float>(AxisGetter<false>(&transform, 1), AxisSetter<false>(&transform, 1), end, duration)
        .SetTarget(transform);
}

Tween TweenSystem::LocalMoveZ(Transform& transform, float end, float duration) {
    return To<float>(AxisGetter<false>(&transform, 2), AxisSetter<false>(&transform, 2), end, duration)
        .SetTarget(transform);
}

// The angles become a quaternion here, so whole turns are lost: an end of 360 degrees about one
// axis is the same orientation as 0, and 270 is reached from 0 by turning 90 the other way.
Tween TweenSystem::Rotate(Transform& transform, const glm::vec3& endEulerDegrees, float duration) {
    return RotateQuaternion(transform, Euler(endEulerDegrees), duration);
}

Tween TweenSystem::RotateQuaternion(Transform& transform, const glm::quat& end, float duration) {
    Transform* t = &transform;
    return To<glm::quat>([t] { return t->GetRotation(); }, [t](glm::quat q) { t->SetRotation(q); }, end,
                         duration)
        .SetTarget(transform);
}

Tween TweenSystem::LocalRotate(Transform& transform, const glm::vec3& endEulerDegrees, float duration) {
    return LocalRotateQuaternion(transform, Euler(endEulerDegrees), duration);
}

Tween TweenSystem::LocalRotateQuaternion(Transform& transform, const glm::quat& end, float duration) {
    Transform* t = &transform;
    return To<glm::quat>([t] { return t->GetLocalRotation(); }, [t](glm::quat q) { t->SetLocalRotation(q); },
                         end, duration)
        .SetTarget(transform);
}

Tween TweenSystem::Scale(Transform& transform, const glm::vec3& end, float duration) {
    Transform* t = &transform;
    return To<glm::vec3>([t] { return t->GetLocalScale(); }, [t](glm::vec3 v) { t->SetLocalScale(v); }, end,
                         duration)
        .SetTarget(transform);
}

Tween TweenSystem::Scale(Transform& transform, float end, float duration) {
    return Scale(transform, glm::vec3(end), duration);
}

// ---- Sequences and delayed calls ----

Sequence TweenSystem::CreateSequence() {
    auto core = Create<detail::SequenceCore>();
    // Replaces the default ease that Create passed in, so the sequence's own progress is not eased
    // on top of the easing of its items.
    core->ease = Ease::Linear;
    return Sequence(core);
}

Tween TweenSystem::DelayedCall(float delaySeconds, TweenCallback call, bool ignoreTimeScale) {
    auto core = Create<detail::IntervalCore>();
    core->ease = Ease::Linear;
    core->duration = std::max(0.0f, delaySeconds);
    core->ignoreTimeScale = ignoreTimeScale;
    core->call = std::move(call);
    return Tween(core);
}

// ---- By target ----

int TweenSystem::KillWhere(const void* id, bool anyTarget, bool complete) {
    // Nested tweens are skipped because their sequence answers for them through HasTarget and is
    // counted once. Nothing is erased here, so indices stay valid even when the kill comes from
    // inside a pass; Compact removes the dead entries later.
    int killed = 0;
    // By index: callbacks run by a completing kill may create tweens.
    for (auto* list : {&_tweens, &_pending}) {
        // The size is read again at each step, so a tween that a callback adds to _pending during
        // the kill is visited too, and killed if it matches.
        for (size_t i = 0; i < list->size(); ++i) {
            TweenCore* tween = (*list)[i].get();
            if (!tween->alive || tween->IsNested() || (!anyTarget && !tween->HasTarget(id))) continue;
            tween->Kill(complete);
            ++killed;
        }
    }
    return killed;
}

int TweenSystem::Kill(const Object& target, bool complete) {
    return KillWhere(IdOf(target), false, complete);
}
int TweenSystem::Kill(const void* id, bool complete) {
    return KillWhere(id, false, complete);
}
int TweenSystem::KillAll(bool complete) {
    return KillWhere(nullptr, true, complete);
}

bool TweenSystem::IsTweening(const Object& target) const {
    return IsTweening(IdOf(target));
}

bool TweenSystem::IsTweening(const void* id) const {
    for (const auto* list : {&_tweens, &_pending}) {
        for (const auto& tween : *list) {
            // Stricter than ActiveCount: a paused tween, or a complete one that is still alive,
            // counts there but not here.
            if (tween->alive && !tween->IsNested() && tween->playing && !tween->complete &&
                tween->HasTarget(id)) {
                return true;
            }
        }
    }
    return false;
}

int TweenSystem::ActiveCount() const {
    int count = 0;
    for (const auto* list : {&_tweens, &_pending}) {
        for (const auto& tween : *list) count += tween->alive && !tween->IsNested() ? 1 : 0;
    }
    return count;
}

// ---- Passes ----

void TweenSystem::PhysicsTick() {
    const double step = GetScene().GetTime().FixedDeltaTime();
    RunPass(Phase::Physics, step, step);
}

void TweenSystem::FrameUpdate() {
    const Time& time = GetScene().GetTime();
    RunPass(Phase::Frame, time.DeltaTime(), time.UnscaledDeltaTime());
}

void TweenSystem::ManualUpdate(float deltaTime, float unscaledDeltaTime) {
    RunPass(Phase::Manual, deltaTime, unscaledDeltaTime);
}

void TweenSystem::RunPass(Phase phase, double deltaTime, double unscaledDeltaTime) {
    assert(!_inPass && "tween passes do not nest (ManualUpdate from a tween callback?)");
    // With asserts compiled out, a nested call returns without updating anything; carrying on
    // could run Compact, which would shift entries under the outer loop.
    if (_inPass) return;
    _inPass = true;
    // Those created since the last pass join now; those created during this pass wait.
    for (auto& tween : _pending) _tweens.push_back(std::move(tween));
    _pending.clear();
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        TweenCore* tween = _tweens[i].get();
        // The alive test comes at each tween's turn, so one killed by an earlier callback in the
        // same pass is skipped. A nested tween is left for its sequence to advance.
        if (!tween->alive || tween->IsNested() || tween->UpdatePhase() != phase) continue;
        tween->Update(tween->ignoreTimeScale ? unscaledDeltaTime : deltaTime);
    }
    _inPass = false;
    if (_dirty) Compact();
}

void TweenSystem::Compact() {
    // Cleared first, so that a mark made while tweens are being released survives and brings
    // another sweep after the next pass.
    _dirty = false;
    std::erase_if(_tweens, [this](std::shared_ptr<TweenCore>& tween) {
        if (tween->IsNested()) return true;  // its sequence owns it now
        if (tween->alive) return false;
        // Release has to come first: Recycle may move the pointer away and leave it null.
        tween->Release();
        Recycle(tween);
        return true;
    });
}

}  // namespace Engine
