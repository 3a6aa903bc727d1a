#pragma once
// Transform: the pose of a scene object relative to its parent. Every scene object has
// exactly one, created with it. World values are computed through the parent chain.
#include <cstdint>
#include <cstring>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace Engine {

class Transform : public Component {
public:
    // Local pose.
    [[nodiscard]] glm::vec3 GetLocalPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& position) { Assign(_localPosition, position); }
    [[nodiscard]] glm::quat GetLocalRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& rotation) { Assign(_localRotation, glm::normalize(rotation)); }
    [[nodiscard]] glm::vec3 GetLocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& scale) { Assign(_localScale, scale); }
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

    // Change clock: a process-wide count that moves on at every change of any transform's local
    // pose or parent. ChangeStamp() is the clock's value at this transform's last change, so a
    // pose cached at clock value C is still right while neither this transform nor an ancestor
    // has a stamp above C (see ChangedSince).
    [[nodiscard]] static std::uint64_t Clock() { return s_clock; }
    // The clock for a reader of subtree stamps: their `since` values must come from here.
    [[nodiscard]] static std::uint64_t ObserveClock() {
        s_observed = s_clock;
        return s_clock;
    }
    struct Stamps {
        std::uint64_t own = 0;  // ChangeStamp()
        // Above `since` (a value of ObserveClock) whenever this transform or one below it
        // changed after `since`: a reader passes over a quiet group in one look.
        std::uint64_t subtree = 0;
    };
    [[nodiscard]] const Stamps& GetStamps() const { return _stamps; }
    [[nodiscard]] const std::uint64_t& ChangeStamp() const { return _stamps.own; }
    // Whether this transform or an ancestor changed after clock value `since`.
    [[nodiscard]] bool ChangedSince(std::uint64_t since) const;
    // Records a change that the setters do not see (a new parent).
    void MarkChanged() {
        _stamps.own = ++s_clock;
        MarkAbove();
    }

private:
    // A write of the same bits is no change (and leaves the stamp alone).
    template <class V>
    void Assign(V& field, const V& value) {
        if (std::memcmp(&field, &value, sizeof(V)) == 0) return;
        field = value;
        MarkChanged();
    }

    // Raises the subtree stamps from here up to the first ancestor already raised since the
    // last observation (those above it were raised with it).
    void MarkAbove();

    static inline std::uint64_t s_clock = 0;
    static inline std::uint64_t s_observed = 0;
    Stamps _stamps;
    glm::vec3 _localPosition{0, 0, 0};
    glm::quat _localRotation{1, 0, 0, 0};
    glm::vec3 _localScale{1, 1, 1};
};

}  // namespace Engine
