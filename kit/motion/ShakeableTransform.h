#pragma once
// A trauma-driven shake of its object's local pose, for a camera rig's child or any object that only
// shakes. Trauma (0..1) is added by hits; each frame the object is offset and turned by smooth noise
// scaled by trauma^traumaExponent, and the trauma recovers at recoverySpeed per second. With the
// defaults a big trauma (1) dies out in 2/3 s, the shake falling off with the square of what is left.
// It owns the local position and rotation: a calm object sits at the origin of its parent.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

class ShakeableTransform : public Engine::Component {
public:
    // Editor fields, set by the scene wiring
    // How fast the noise is sampled: higher shakes faster.
    float frequency = 25;
    // Metres at full shake along each local axis.
    glm::vec3 maximumTranslationShake{0.5f, 0.5f, 0.5f};
    // Degrees at full shake about each local axis.
    glm::vec3 maximumAngularShake{2, 2, 2};
    // Trauma lost per second.
    float recoverySpeed = 1.5f;
    float traumaExponent = 2;
    float _smallTrauma = 0.3f;
    float _middleTrauma = 0.6f;
    float _bigTrauma = 1;

    // Where this shake reads the noise, drawn in [0, 1] on creation so two shakes differ.
    float seed = 0;
    // 0..1.
    float trauma = 0;

    void AddSmallTrauma() { InduceStress(_smallTrauma); }
    void AddMiddleTrauma() { InduceStress(_middleTrauma); }
    void AddBigTrauma() { InduceStress(_bigTrauma); }
    // Adds the stress to the trauma, which stays within 0..1.
    void InduceStress(float stress);

protected:
    void OnCreate() override;
    void OnFrameTick() override;
};
