#pragma once
// Smooth pseudo-random noise for shakes, wobbles and flicker.
namespace Engine {

// Ken Perlin's improved gradient noise over the plane, mapped to 0..1: the same point always gives
// the same value (on every machine and run), neighbouring points give close values, and it is
// exactly 0.5 on every whole-numbered (x, y). Features are about one unit apart, so scale the
// inputs to choose how fast it changes.
[[nodiscard]] float PerlinNoise(float x, float y);

}  // namespace Engine
