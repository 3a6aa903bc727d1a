/*
 * The short names forward to four general functions, one each for setting and adding in local and
 * in world space, and pass {} for the components they leave alone. They hold no logic of their
 * own, so a change to the general functions reaches all of them. Argument position carries the
 * meaning: a value in the wrong slot still compiles but moves another axis.
 */
#pragma once
// A transform's position changed component by component: each call reads the local or world position
// once, sets ("Set") or adds to ("Add") the given components (a missing argument is kept) and writes it
// back once.
//
//   SetLocalY(transform, 0);               // onto its parent's plane
//   AddPosition(transform, {}, {}, 2.5f);  // 2.5 forward in the world
#include "engine/core/Transform.h"
#include "kit/extensions/VectorExtensions.h"

namespace OsprelGames::Tools::Extensions {

// ---- Local position ----
void SetLocalPosition(Engine::Transform& transform, OptionalFloat x = {}, OptionalFloat y = {},
                      OptionalFloat z = {});
// Single-axis forms take a plain float, so the value cannot be left out as it can in the pair
// forms.
inline void SetLocalX(Engine::Transform& transform, float x) {
    SetLocalPosition(transform, x);
}
inline void SetLocalY(Engine::Transform& transform, float y) {
    SetLocalPosition(transform, {}, y);
}
inline void SetLocalZ(Engine::Transform& transform, float z) {
    SetLocalPosition(transform, {}, {}, z);
}
// Either component may be skipped; with both missing, the position is written back unchanged.
inline void SetLocalXY(Engine::Transform& transform, OptionalFloat x = {}, OptionalFloat y = {}) {
    SetLocalPosition(transform, x, y);
}
// The second argument here is z, not y: SetLocalXZ(transform, 1, 4) turns (7, 8, 9) into (1, 8,
// 4).
inline void SetLocalXZ(Engine::Transform& transform, OptionalFloat x = {}, OptionalFloat z = {}) {
    SetLocalPosition(transform, x, {}, z);
}
inline void SetLocalYZ(Engine::Transform& transform, OptionalFloat y = {}, OptionalFloat z = {}) {
    SetLocalPosition(transform, {}, y, z);
}

void AddLocalPosition(Engine::Transform& transform, OptionalFloat x = {}, OptionalFloat y = {},
                      OptionalFloat z = {});
// Local sums are measured in the parent's space, so a turned or scaled parent changes where the
// same amount leads in the world.
inline void AddLocalX(Engine::Transform& transform, float x) {
    AddLocalPosition(transform, x);
}
inline void AddLocalY(Engine::Transform& transform, float y) {
    AddLocalPosition(transform, {}, y);
}
inline void AddLocalZ(Engine::Transform& transform, float z) {
    AddLocalPosition(transform, {}, {}, z);
}
inline void AddLocalXY(Engine::Transform& transform, OptionalFloat x = {}, OptionalFloat y = {}) {
    AddLocalPosition(transform, x, y);
}
inline void AddLocalXZ(Engine::Transform& transform, OptionalFloat x = {}, OptionalFloat z = {}) {
    AddLocalPosition(transform, x, {}, z);
}
// AddLocalYZ(transform, 1) raises only y: (0, 2, 3) becomes (0, 3, 3).
inline void AddLocalYZ(Engine::Transform& transform, OptionalFloat y = {}, OptionalFloat z = {}) {
    AddLocalPosition(transform, {}, y, z);
}

// ---- World position ----
void SetPosition(Engine::Transform& transform, OptionalFloat x = {}, OptionalFloat y = {},
                 OptionalFloat z = {});
// The world forms fix the coordinate in the scene, wherever the parent stands.
inline void SetX(Engine::Transform& transform, float x) {
    SetPosition(transform, x);
}
inline void SetY(Engine::Transform& transform, float y) {
    SetPosition(transform, {}, y);
}
inline void SetZ(Engine::Transform& transform, float z) {
    SetPosition(transform, {}, {}, z);
}
inline void SetXY(Engine::Transform& transform, OptionalFloat x = {}, OptionalFloat y = {}) {
    SetPosition(transform, x, y);
}
// Keeps the world height, which suits moves across the ground.
inline void SetXZ(Engine::Transform& transform, OptionalFloat x = {}, OptionalFloat z = {}) {
    SetPosition(transform, x, {}, z);
}
inline void SetYZ(Engine::Transform& transform, OptionalFloat y = {}, OptionalFloat z = {}) {
    SetPosition(transform, {}, y, z);
}

void AddPosition(Engine::Transform& transform, OptionalFloat x = {}, OptionalFloat y = {},
                 OptionalFloat z = {});
inline void AddX(Engine::Transform& transform, float x) {
    AddPosition(transform, x);
}
inline void AddY(Engine::Transform& transform, float y) {
    AddPosition(transform, {}, y);
}
// Moves along the world's z axis, whichever way the transform itself faces.
inline void AddZ(Engine::Transform& transform, float z) {
    AddPosition(transform, {}, {}, z);
}
inline void AddXY(Engine::Transform& transform, OptionalFloat x = {}, OptionalFloat y = {}) {
    AddPosition(transform, x, y);
}
// One call reads and writes the position once, where AddX followed by AddZ would do so twice.
inline void AddXZ(Engine::Transform& transform, OptionalFloat x = {}, OptionalFloat z = {}) {
    AddPosition(transform, x, {}, z);
}
inline void AddYZ(Engine::Transform& transform, OptionalFloat y = {}, OptionalFloat z = {}) {
    AddPosition(transform, {}, y, z);
}

}  // namespace OsprelGames::Tools::Extensions
