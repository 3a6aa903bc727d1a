#pragma once
// Transform: the pose of a scene object relative to its parent. Every scene object has
// exactly one, created with it. World values are computed through the parent chain.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace Engine {

class Transform : public Component {
public:
    // Local pose.
    [[nodiscard]] glm::vec3 GetLocalPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& position) { _localPosition = position; }
    [[nodiscard]] glm::quat GetLocalRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& rotation) { _localRotation = glm::normalize(rotation); }
    [[nodiscard]] glm::vec3 GetLocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& scale) { _localScale = scale; }
    // Local Euler angles in degrees (Z, then X, then Y).
    [[nodiscard]] glm::vec3 GetLocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World pose.
    [[nodiscard]] glm::vec3 GetPosition() const;
    void SetPosition(const glm::vec3& position);
    [[nodiscard]] glm::quat GetRotation() const;
    void SetRotation(const glm::quat& rotation);
    [[nodiscard]] glm::vec3 GetEulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    // Scale in world space, ignoring any shear.
    [[nodiscard]] glm::vec3 GetLossyScale() const;
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

    // Directions of the local axes in world space.
    [[nodiscard]] glm::vec3 Forward() const;
    [[nodiscard]] glm::vec3 Right() const;
    [[nodiscard]] glm::vec3 Up() const;

    [[nodiscard]] glm::mat4 LocalToWorldMatrix() const;
    [[nodiscard]] glm::mat4 WorldToLocalMatrix() const;
    [[nodiscard]] glm::vec3 TransformPoint(const glm::vec3& local) const;
    [[nodiscard]] glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    [[nodiscard]] glm::vec3 TransformDirection(const glm::vec3& local) const;
    [[nodiscard]] glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

    void Translate(const glm::vec3& worldOffset) { SetPosition(GetPosition() + worldOffset); }
    // Turns so that Forward() points at `target`.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    // Hierarchy (delegates to the scene object).
    [[nodiscard]] Transform* GetParent() const;
    // worldPositionStays keeps the world pose; otherwise the local pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] int GetChildCount() const;
    [[nodiscard]] Transform& GetChild(int index) const;

private:
    glm::vec3 _localPosition{0, 0, 0};
    glm::quat _localRotation{1, 0, 0, 0};
    glm::vec3 _localScale{1, 1, 1};
};

}  // namespace Engine
