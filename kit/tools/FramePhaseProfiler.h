#pragma once
// Times a frame loop's frames with Profile: each phase under its name ("Physics", "Render", ...) and
// each whole frame as "Frame".
//   FramePhaseProfiler profiler;
//   loop.SetPhaseObserver(&profiler);
//   ... frames ...
//   loop.SetPhaseObserver(nullptr);
//   std::puts(Profile::Results().c_str());
#include <string_view>

#include "engine/core/FrameLoop.h"

class FramePhaseProfiler final : public Engine::FramePhaseObserver {
public:
    static constexpr std::string_view FrameTag = "Frame";

    void PhaseBegin(Engine::FramePhase phase) override;
    void PhaseEnd(Engine::FramePhase phase) override;
};
