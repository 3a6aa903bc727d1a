/*
 * Wraps each phase in a Profile tag, and opens the "Frame" tag before StartComponents begins and
 * closes it after End finishes, so its time encloses both.
 */
#include "kit/tools/FramePhaseProfiler.h"

#include "kit/tools/Profile.h"

void FramePhaseProfiler::PhaseBegin(Engine::FramePhase phase) {
    if (phase == Engine::FramePhase::StartComponents) Profile::StartProfile(FrameTag);
    Profile::StartProfile(Engine::FramePhaseName(phase));
}

void FramePhaseProfiler::PhaseEnd(Engine::FramePhase phase) {
    Profile::EndProfile(Engine::FramePhaseName(phase));
    if (phase == Engine::FramePhase::End) Profile::EndProfile(FrameTag);
}
