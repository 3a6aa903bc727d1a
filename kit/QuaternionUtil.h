#pragma once
// Rotation maths beyond what Engine's rotations offer: the shortest rotation between two poses (the
// race's body stabiliser), angular velocity to and from a quaternion's rate of change, integrating a
// rotation, and critically damped smoothing of rotations as quaternions or Euler angles.
//
// Angular velocities are in radians per second. The smoothing functions take the frame time, or read
// the running scene's frame time in the forms without it (no running scene: nothing moves).
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

class QuaternionUtil {
public:
    QuaternionUtil() = delete;

    // The rotation that turns `from` into `to` the short way round: `from` is taken on the
    // same half of the quaternion sphere as `to` first (q and -q are the same orientation).
    [[nodiscard]] static glm::quat ShortestRotation(const glm::quat& to, const glm::quat& from);

    // The rate of change of `Current` turning at `AngVel`: 1/2 * (AngVel as a quaternion with w = 0)
    // * Current.
    [[nodiscard]] static glm::quat AngVelToDeriv(const glm::quat& Current, const glm::vec3& AngVel);
    // The angular velocity of a rotation `Current` changing at `Deriv`: the vector part of
    // 2 * Deriv * inverse(Current).
    [[nodiscard]] static glm::vec3 DerivToAngVel(const glm::quat& Current, const glm::quat& Deriv);
    // One explicit Euler step: Rotation + AngVelToDeriv * DeltaTime, normalised (a zero quaternion
    // when its length is 0.00001 or less).
    [[nodiscard]] static glm::quat IntegrateRotation(const glm::quat& Rotation,
                                                     const glm::vec3& AngularVelocity, float DeltaTime);

    // Damps each component of `rot` towards `target` (first taken on rot's half of the sphere: a zero
    // dot product counts as the other half) over `time` seconds; the result is normalised and `deriv`
    // becomes (result - rot) / frame time. A frame time of 0 leaves rot and deriv as they are.
    [[nodiscard]] static glm::quat SmoothDamp(const glm::quat& rot, glm::quat target, glm::quat& deriv,
                                              float time, float deltaTime);
    [[nodiscard]] static glm::quat SmoothDamp(const glm::quat& rot, const glm::quat& target, glm::quat& deriv,
                                              float time);
    // Damps each Euler angle (degrees, 0..360) the short way round towards the target's, each with
    // its component of currentVelocity (degrees per second), and builds the rotation again.
    [[nodiscard]] static glm::quat SmoothDampQuaternion(const glm::quat& current, const glm::quat& target,
                                                        glm::vec3& currentVelocity, float smoothTime,
                                                        float deltaTime);
    [[nodiscard]] static glm::quat SmoothDampQuaternion(const glm::quat& current, const glm::quat& target,
                                                        glm::vec3& currentVelocity, float smoothTime);
    // The same on Euler vectors directly (the result is not wrapped into 0..360).
    [[nodiscard]] static glm::vec3 SmoothDampEuler(const glm::vec3& current, const glm::vec3& target,
                                                   glm::vec3& currentVelocity, float smoothTime,
                                                   float deltaTime);
    [[nodiscard]] static glm::vec3 SmoothDampEuler(const glm::vec3& current, const glm::vec3& target,
                                                   glm::vec3& currentVelocity, float smoothTime);

    // Each component times the scalar (not a rotation by it).
    [[nodiscard]] static glm::quat Multiply(const glm::quat& input, float scalar);
};
