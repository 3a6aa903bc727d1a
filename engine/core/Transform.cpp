/*
 * Computes world poses from local ones by climbing the parent chain, and tracks which transforms
 * changed. World values are not stored: getters work them out on each call, and world setters
 * convert their value into the parent's space before writing the local field through Assign. A
 * write that alters the bits advances the change clock, and MarkAbove then passes the new stamp up
 * to the ancestors.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"
#include "engine/math/Rotation.h"

namespace Engine {

namespace {
const Transform* ParentOf(const Transform& transform) {
    const SceneObject* parent = transform.GetSceneObject().GetParent();
    return parent ? &parent->GetTransform() : nullptr;
}
}  // namespace

glm::vec3 Transform::GetLocalEulerAngles() const {
    return EulerAngles(_localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    Assign(_localRotation, Euler(degrees));
}

glm::vec3 Transform::GetPosition() const {
    const Transform* parent = ParentOf(*this);
    return parent ? parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(const glm::vec3& position) {
    const Transform* parent = ParentOf(*this);
    Assign(_localPosition, parent ? parent->InverseTransformPoint(position) : position);
}

glm::quat Transform::GetRotation() const {
    const Transform* parent = ParentOf(*this);
    return parent ? parent->GetRotation() * _localRotation : _localRotation;
}

// Removes the parent's world rotation from the left: under a parent turned 90 degrees about Y, a
// wanted 120 is stored as 30. Normalizing keeps the stored quaternion at unit length despite
// rounding.
void Transform::SetRotation(const glm::quat& rotation) {
    const Transform* parent = ParentOf(*this);
    Assign(_localRotation,
           glm::normalize(parent ? glm::inverse(parent->GetRotation()) * rotation : rotation));
}

glm::vec3 Transform::GetEulerAngles() const {
    return EulerAngles(GetRotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(Euler(degrees));
}

// Multiplies the scales component by component and leaves rotations out. A parent scale of (2,1,1)
// and a local (3,1,1) give (6,1,1) even if the child is turned.
glm::vec3 Transform::GetLossyScale() const {
    const Transform* parent = ParentOf(*this);
    return parent ? parent->GetLossyScale() * _localScale : _localScale;
}

// Each call depends only on the parent chain, not on this transform's other field, so their order
// does not affect the pose.
void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

glm::vec3 Transform::Forward() const {
    return GetRotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::Right() const {
    return GetRotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::Up() const {
    return GetRotation() * glm::vec3(0, 1, 0);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    // Scale applies first, then rotation, then translation, the same order as in TransformPoint;
    // the two have to agree.
    glm::mat4 local = glm::translate(glm::mat4(1), _localPosition) * glm::mat4_cast(_localRotation) *
                      glm::scale(glm::mat4(1), _localScale);
    const Transform* parent = ParentOf(*this);
    return parent ? parent->LocalToWorldMatrix() * local : local;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    const glm::vec3 inParent = _localPosition + _localRotation * (_localScale * local);
    const Transform* parent = ParentOf(*this);
    return parent ? parent->TransformPoint(inParent) : inParent;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    const Transform* parent = ParentOf(*this);
    const glm::vec3 inParent = parent ? parent->InverseTransformPoint(world) : world;
    // Undoes TransformPoint's steps in reverse. With position 10, scale 2 and no rotation, 14
    // becomes (14 - 10) / 2 = 2. Each scale component must be nonzero.
    return (glm::inverse(_localRotation) * (inParent - _localPosition)) / _localScale;
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
    return GetRotation() * local;
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(GetRotation()) * world;
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 direction = target - GetPosition();
    // Within about 1e-6 units of the target there is no usable direction, so the rotation stays as
    // it is.
    if (glm::dot(direction, direction) < 1e-12f) return;
    SetRotation(LookRotation(direction, worldUp));
}

// A change stamps only the transform it happened on, so the ancestors must be checked as well: for
// a pose cached at 7, a parent moved at 8 is found here while the child's own stamp is still old.
bool Transform::ChangedSince(std::uint64_t since) const {
    for (const SceneObject* node = &GetSceneObject(); node; node = node->GetParent()) {
        if (node->GetTransform()._stamps.own > since) return true;
    }
    return false;
}

void Transform::MarkAbove() {
    const std::uint64_t stamp = s_clock;
    _stamps.subtree = stamp;
    for (SceneObject* node = GetSceneObject().GetParent(); node; node = node->GetParent()) {
        Stamps& above = node->GetTransform()._stamps;
        // Say the last observation was at 10. A change at 11 raises every ancestor to 11; another
        // at 12 finds the parent at 11 and stops, as 11 already tells the reader enough. The walk
        // follows the current parent links, so after reparenting the new link must be in place
        // before MarkChanged runs.
        if (above.subtree > s_observed) break;
        above.subtree = stamp;
    }
}

Transform* Transform::GetParent() const {
    SceneObject* parent = GetSceneObject().GetParent();
    return parent ? &parent->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GetSceneObject().SetParent(parent ? &parent->GetSceneObject() : nullptr, worldPositionStays);
}

int Transform::GetChildCount() const {
    return GetSceneObject().GetChildCount();
}
Transform& Transform::GetChild(int index) const {
    return GetSceneObject().GetChild(index).GetTransform();
}

}  // namespace Engine
