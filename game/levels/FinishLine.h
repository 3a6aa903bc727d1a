#pragma once
// The level's finish line: measures progress along the track (world z from the start marker to
// this object) and reports characters that enter its trigger to the level environment.
#include <glm/vec3.hpp>

#include "game/Common.h"

class LevelEnvironment;

class FinishLine : public Component {
public:
    // Editor fields, set by the scene wiring
    // The environment among this object's ancestors; looked up on creation when left empty.
    Ref<LevelEnvironment> _levelEnvironment;
    // Marks the start of the track.
    Ref<Transform> _startTransform;

    // 0 at or behind the start line, rising linearly to 1 at the finish line and beyond; works
    // whichever way the track runs along z. Start and finish must lie at different z.
    [[nodiscard]] float GetProgress(const glm::vec3& playerPosition) const;

    void OnTriggerEnter(Engine::Collider& other) override;

protected:
    void OnCreate() override;
};
