#include "engine/core/FrameLoop.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/prefs/PrefsStore.h"

namespace Engine {

std::string_view FramePhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::StartComponents:
            return "StartComponents";
        case FramePhase::Physics:
            return "Physics";
        case FramePhase::Input:
            return "Input";
        case FramePhase::FrameTick:
            return "FrameTick";
        case FramePhase::FrameSystems:
            return "FrameSystems";
        case FramePhase::LateFrameTick:
            return "LateFrameTick";
        case FramePhase::Render:
            return "Render";
        case FramePhase::End:
            return "End";
    }
    return "?";
}

FrameLoop::FrameLoop(Scene& scene) : _scene(scene) {
    _scratch.reserve(256);
    _systemScratch.reserve(16);
}

template <class Hook>
void FrameLoop::ForEachActive(Hook hook) {
    // Walk a copy: hooks may enable, disable or add components. Those added during the
    // walk wait for their first frame; those disabled during it are skipped.
    // Grown by doubling: assign alone would ask for exactly one more slot each time a component
    // is added beyond the most seen.
    const std::size_t active = _scene._active.size();
    if (active > _scratch.capacity()) _scratch.reserve(std::max(active, 2 * _scratch.capacity()));
    _scratch.assign(_scene._active.begin(), _scene._active.end());
    for (Component* component : _scratch) {
        if (component->_registered && component->_started) hook(*component);
    }
}

template <class Hook>
void FrameLoop::ForEachSystem(const std::vector<SceneSystem*>& order, Hook hook) {
    // A copy: a system may be created on first use inside another system's hook.
    _systemScratch.assign(order.begin(), order.end());
    for (SceneSystem* system : _systemScratch) hook(*system);
}

void FrameLoop::RunFrame(float realDeltaSeconds) {
    ActiveSceneScope active(_scene);
    Time& time = _scene._time;
    const float real = std::max(0.0f, realDeltaSeconds);
    time._unscaledDeltaTime = real;
    time._unscaledTime += real;
    time._realtime += real;
    time._deltaTime = std::min(real, Time::MaximumDeltaTime) * time._timeScale;
    time._time += time._deltaTime;
    time._smoothDeltaTime =
        time._frameCount == 0
            ? time._deltaTime
            : time._smoothDeltaTime + (time._deltaTime - time._smoothDeltaTime) * Time::SmoothingWeight;

    Begin(FramePhase::StartComponents);
    _scene.StartPendingComponents();
    End(FramePhase::StartComponents);

    // Physics ticks on scaled time; a long stall is capped rather than replayed.
    const double step = time._fixedDeltaTime;
    const int maxTicks = static_cast<int>(std::ceil(Time::MaximumDeltaTime / step));
    Begin(FramePhase::Physics);
    time._physicsAccumulator += time._deltaTime;
    _lastPhysicsTicks = 0;
    while (time._physicsAccumulator + 1e-7 >= step && _lastPhysicsTicks < maxTicks) {
        time._physicsAccumulator -= step;
        time._fixedTime += step;
        time._inPhysicsTick = true;
        ForEachActive([](Component& c) { c.OnPhysicsTick(); });
        ForEachSystem(_scene._physicsOrder, [](SceneSystem& s) { s.PhysicsTick(); });
        time._inPhysicsTick = false;
        ++_lastPhysicsTicks;
    }
    if (_lastPhysicsTicks == maxTicks) time._physicsAccumulator = std::min(time._physicsAccumulator, step);
    End(FramePhase::Physics);

    Begin(FramePhase::Input);
    _scene._input.BeginFrame();
    End(FramePhase::Input);
    Begin(FramePhase::FrameTick);
    ForEachActive([](Component& c) { c.OnFrameTick(); });
    End(FramePhase::FrameTick);
    Begin(FramePhase::FrameSystems);
    ForEachSystem(_scene._frameOrder, [](SceneSystem& s) { s.FrameUpdate(); });
    End(FramePhase::FrameSystems);
    Begin(FramePhase::LateFrameTick);
    ForEachActive([](Component& c) { c.OnLateFrameTick(); });
    End(FramePhase::LateFrameTick);
    Begin(FramePhase::Render);
    ForEachSystem(_scene._frameOrder, [](SceneSystem& s) { s.Render(); });
    End(FramePhase::Render);
    Begin(FramePhase::End);
    ForEachSystem(_scene._frameOrder, [](SceneSystem& s) { s.EndOfFrame(); });
    _scene.FlushDestroyQueue();
    // A save that found the preferences file busy lands once it is free, without waiting here.
    if (_scene._prefs) _scene._prefs->RetryFailedSave();
    ++time._frameCount;
    End(FramePhase::End);
}

void FrameLoop::RunFrames(int count, float realDeltaSeconds) {
    for (int i = 0; i < count; ++i) RunFrame(realDeltaSeconds);
}

}  // namespace Engine
