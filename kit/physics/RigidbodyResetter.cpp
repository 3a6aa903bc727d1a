/*
 * Takes a snapshot of local poses on creation and writes it back on Reset. The three lists are
 * filled together, so one index means the same body in each, and a change to one list must be made
 * to all.
 */
#include "kit/physics/RigidbodyResetter.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

void RigidbodyResetter::OnCreate() {
    _bodies.clear();
    _localRotations.clear();
    _localPositions.clear();
    for (Engine::Rigidbody* body : GetSceneObject().GetComponentsInChildren<Engine::Rigidbody>(true)) {
        _bodies.emplace_back(body);
        _localRotations.push_back(body->GetTransform().GetLocalRotation());
        _localPositions.push_back(body->GetTransform().GetLocalPosition());
    }
}

void RigidbodyResetter::Reset() {
    for (size_t i = 0; i < _bodies.size(); ++i) {
        Engine::Rigidbody* body = _bodies[i].Get();
        if (!body) continue;  // destroyed since
        // Without this the body would carry its old motion on from the restored pose.
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
        // The pose is relative to the parent, so a body whose parent has moved returns to its
        // place under that parent, not to its old world position.
        body->GetTransform().SetLocalPosition(_localPositions[i]);
        body->GetTransform().SetLocalRotation(_localRotations[i]);
    }
}
