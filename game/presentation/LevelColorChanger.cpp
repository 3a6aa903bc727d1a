/*
 * Points the scene's render settings at one of two sky materials as fever events arrive; before
 * the first event this class leaves the sky as it is.
 */
#include "game/presentation/LevelColorChanger.h"

#include "engine/render/RenderSettings.h"

void LevelColorChanger::SubscribeFever(Event<>& feverStartEvent, Event<>& feverEndEvent) {
    feverStartEvent.Subscribe(*this, [this] { OnFeverStart(); });
    feverEndEvent.Subscribe(*this, [this] { OnFeverEnd(); });
}

void LevelColorChanger::OnFeverStart() {
    GetScene().GetSystem<Engine::RenderSettings>().SetSkyMaterial(_skyboxGradientFever);
}

void LevelColorChanger::OnFeverEnd() {
    GetScene().GetSystem<Engine::RenderSettings>().SetSkyMaterial(_skyboxGradient);
}
