/*
 * Runs a wall's life from intact to crashed to replaced. Crash() shatters the pieces, raises the
 * event and starts a delayed call, which ends in DelayedRespawn() building a new wall and
 * destroying this one. The crashed flag only ever goes from false to true, and the highlight and
 * collider methods test it, so a reused wall is always a new object.
 */
#include "game/obstacles/Wall.h"

#include <cassert>

#include "engine/fx/BreakableBody.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenSystem.h"
#include "framework/tools/ListUtility.h"

bool Wall::IsAlive() const {
    return !IsDestroyRequested() && !GetSceneObject().IsDestroyRequested();
}

void Wall::Crash() {
    if (_hasBeenCrashed) return;

    if (SceneObject* outline = _highlightObject.Get()) outline->SetActive(false);
    // Has to run before the flag below is set: Highlight() returns early on a crashed wall, which
    // would leave the highlight materials on.
    Highlight(false, false);
    if (SceneObject* arrow = _arrow.Get()) arrow->SetActive(false);

    _hasBeenCrashed = true;

    ListUtility::Iterate(_rfRigidbodies, [](const Ref<Engine::BreakableBody>& piece) {
        if (Engine::BreakableBody* body = piece.Get()) {
            body->SetSimulationType(Engine::SimulationType::Dynamic);
            body->Demolish();
        }
    });

    // Listeners already see HasBeenCrashed() as true here, and any collider or highlight request
    // they make is ignored.
    WallCrashedEvent.Raise(*this);

    // Real time, so a slowed game still gets its wall back on schedule. Linked to this wall: a wall
    // destroyed with its level first is not respawned.
    const float delay = _delayRange.RandomValueInRange(GetScene().GetRandom());
    GetScene()
        .GetSystem<Engine::TweenSystem>()
        .DelayedCall(
            delay, [this] { DelayedRespawn(); }, true)
        .SetLink(*this);
}

void Wall::Highlight(bool shouldHightlight, bool playerInFever) {
    if (!IsAlive() || _hasBeenCrashed) return;

    for (size_t i = 0; i < _highlightedRenderers.size(); ++i) {
        Engine::Renderer* renderer = _highlightedRenderers[i].Get();
        const auto& materials = shouldHightlight ? _highlightMaterials : _normalMaterials;
        assert(i < materials.size() && "a highlighted renderer needs a material in both lists");
        // Without asserts, a renderer that has no matching material keeps its current one instead
        // of reading past the list.
        if (renderer && i < materials.size()) renderer->SetSharedMaterial(materials[i]);
    }

    SceneObject* outline = _highlightObject.Get();
    if (!outline) return;
    outline->SetActive(shouldHightlight);
    if (auto* outlineRenderer = outline->GetComponent<Engine::Renderer>()) {
        outlineRenderer->SetSharedMaterial(playerInFever ? _blackOutlineFever : _blackOutline);
    }
}

void Wall::SetCollidersEnabled(bool enabled) {
    if (!IsAlive() || _hasBeenCrashed) return;
    for (const auto& entry : _colliders) {
        if (Engine::Collider* collider = entry.Get()) collider->SetEnabled(enabled);
    }
}

void Wall::DelayedRespawn() {
    // With respawns stopped, the delayed call ends here and the crashed wall's object stays in the
    // scene.
    if (!IsAlive() || !_hasBeenCrashed || !_respawns) return;
    assert(_wallPrefab && "a wall needs its template to respawn");
    if (!_wallPrefab) return;

    Scene& scene = GetScene();
    Transform& transform = GetTransform();
    SceneObject& copyObject = scene.Instantiate(_wallPrefab, GetSceneObject().GetParent());
    Wall* copy = copyObject.GetComponent<Wall>();
    assert(copy && "the wall template's root must carry a Wall");
    // The copy stays unhittable until the callback at the end of the rise switches its colliders
    // back on.
    if (copy) copy->SetCollidersEnabled(false);

    // The crashed wall's current place is used, not the template's, so a wall that was moved since
    // it was built comes back where it broke.
    const glm::vec3 position = transform.GetPosition();
    Transform& copyTransform = copyObject.GetTransform();
    copyTransform.SetPositionAndRotation(position - glm::vec3(0, RiseDepth, 0), transform.GetRotation());
    const glm::vec3 scale = copyTransform.GetLocalScale();

    auto& tweens = scene.GetSystem<Engine::TweenSystem>();
    // The move takes 0.2 s, from 2 m below up to the old place. For a local scale of 1, the height
    // stretches to 1.2 by 0.1 s, squashes to 0.8 between 0.2 and 0.25 s and settles at 1 by 0.35
    // s, which is RiseDuration, when the colliders come on.
    tweens.CreateSequence()
        .Append(tweens.Move(copyTransform, position, 0.2f))
        .Join(tweens.Scale(copyTransform, scale * glm::vec3(0.8f, 1.2f, 0.8f), 0.1f)
                  .SetEase(Engine::Ease::InSine))
        .Insert(0.2f, tweens.Scale(copyTransform, scale * glm::vec3(1.2f, 0.8f, 1.2f), 0.05f)
                          .SetEase(Engine::Ease::InOutSine))
        .Insert(0.25f, tweens.Scale(copyTransform, scale, 0.1f).SetEase(Engine::Ease::OutSine))
        // Linked to the new wall: the callback never runs once it is gone.
        .InsertCallback(RiseDuration,
                        [copy] {
                            if (copy) copy->SetCollidersEnabled(true);
                        })
        .SetLink(copy ? static_cast<const Engine::Object&>(*copy) : copyObject);

    scene.Destroy(GetSceneObject());
}
