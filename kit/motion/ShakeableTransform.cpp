/*
 * Writes a noise-driven local pose each frame from the current trauma and only then lets the
 * trauma decay, so a fresh hit shows at full strength first.
 */
#include "kit/motion/ShakeableTransform.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Noise.h"
#include "engine/math/Rotation.h"

namespace {

// -1..1 from the noise; y in double so long runs keep the sample's fraction until it is read.
float Swing(float x, double y) {
    return 2 * Engine::PerlinNoise(x, static_cast<float>(y)) - 1;
}

}  // namespace

void ShakeableTransform::OnCreate() {
    seed = GetScene().GetRandom().Value();
}

void ShakeableTransform::InduceStress(float stress) {
    trauma = Engine::Clamp01(trauma + stress);
}

void ShakeableTransform::OnFrameTick() {
    const Engine::Time& time = GetScene().GetTime();
    // Trauma 0.5 with the default exponent 2 gives a shake of 0.25, so small hits stay far weaker
    // than big ones.
    const float shake = std::pow(trauma, traumaExponent);
    const double t = time.TimeSinceStart();
    const double f = frequency;
    Engine::Transform& transform = GetTransform();
    // The pose is set, not added, so no drift builds up. Different seed and time offsets keep the
    // axes from moving in step.
    transform.SetLocalPosition(
        shake * maximumTranslationShake *
        glm::vec3(Swing(seed, (t + 10) * f), Swing(seed + 1, (t + 20) * f), Swing(seed + 2, (t + 30) * f)));
    transform.SetLocalRotation(
        Engine::Euler(shake * maximumAngularShake *
                      glm::vec3(Swing(seed + 3, t * f), Swing(seed + 4, t * f), Swing(seed + 5, t * f))));
    trauma = Engine::Clamp01(trauma - recoverySpeed * time.DeltaTime());
}
