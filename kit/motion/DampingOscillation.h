#pragma once
// A damped oscillation for wobbles: e^(-t * bOver2M) * cos(t * omega + fi0), with e taken as 2.71828.
// t in seconds, bOver2M the damping per second, omega in radians per second, fi0 the phase in radians.
#include <cmath>

class DampingOscillation {
public:
    DampingOscillation() = delete;

    [[nodiscard]] static float Calculate(float t, float bOver2M, float omega, float fi0) {
        return std::pow(2.71828f, -t * bOver2M) * std::cos(t * omega + fi0);
    }
};
