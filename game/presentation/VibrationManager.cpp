/*
 * Stores and applies the haptics setting, and lets at most one haptic request through per frame.
 * The static calls work on the active scene; TryMarkFrame claims the frame in that scene's
 * FrameMark, and the component's late tick releases it.
 */
#include "game/presentation/VibrationManager.h"

#include <cassert>

#include "engine/prefs/PrefsStore.h"

Scene& VibrationManager::ActiveScene() {
    Scene* scene = Scene::Active();
    assert(scene && "VibrationManager used outside a running scene");
    return *scene;
}

bool VibrationManager::TryMarkFrame(Scene& scene) {
    FrameMark& mark = scene.GetSystem<FrameMark>();
    if (mark.isHapticPlayedOnThisFrame) return false;
    mark.isHapticPlayedOnThisFrame = true;
    return true;
}

bool VibrationManager::IsHapticPlayedOnThisFrame() {
    // A scene in which no mark is found counts as not having played one.
    const FrameMark* mark = ActiveScene().FindSystem<FrameMark>();
    return mark && mark->isHapticPlayedOnThisFrame;
}

void VibrationManager::OnHapticStateChanged(bool isOn) {
    Engine::PrefsStore& prefs = ActiveScene().GetPrefs();
    prefs.SetInt(IsVibrationOn, isOn ? 1 : 0);
    // The store keeps changes in memory until saved; the setting must survive a crash.
    prefs.Save();
    ChangeHapticState(isOn);
}

void VibrationManager::Init(bool isOn) {
    // Applies the state without storing it, unlike OnHapticStateChanged.
    ChangeHapticState(isOn);
}

void VibrationManager::ChangeHapticState(bool isOn) {
    ActiveScene().GetSystem<Engine::Haptics>().SetEnabled(isOn);
}

void VibrationManager::Haptic(Engine::HapticPattern preset) {
    Scene& scene = ActiveScene();
    if (!TryMarkFrame(scene)) return;
    // With haptics off the library plays nothing, but the request still counts as the frame's one.
    scene.GetSystem<Engine::Haptics>().Play(preset);
}

void VibrationManager::TransientHaptic(float intensity, float sharpness) {
    Scene& scene = ActiveScene();
    // Shares the mark with Haptic, so whichever comes first in a frame wins and the other is
    // dropped.
    if (!TryMarkFrame(scene)) return;
    scene.GetSystem<Engine::Haptics>().PlayEmphasis(intensity, sharpness);
}

void VibrationManager::OnLateFrameTick() {
    // Without this reset the first request would block those of later frames.
    GetScene().GetSystem<FrameMark>().isHapticPlayedOnThisFrame = false;
}
