#include "game/presentation/LevelColorChanger.h"

#include "engine/render/RenderSettings.h"
#include "game/characters/PlayerFeverController.h"
#include "game/characters/PlayersManager.h"

void LevelColorChanger::SubscribeFever(Event<>& feverStartEvent, Event<>& feverEndEvent) {
    feverStartEvent.Subscribe(*this, [this] { OnFeverStart(); });
    feverEndEvent.Subscribe(*this, [this] { OnFeverEnd(); });
}

void LevelColorChanger::OnFirstFrame() {
    PlayersManager* players = PlayersManager::Instance();
    if (PlayerFeverController* fever = players ? players->FeverController() : nullptr) {
        SubscribeFever(fever->FeverStartEvent, fever->FeverEndEvent);
    }
}

void LevelColorChanger::OnFeverStart() {
    GetScene().GetSystem<Engine::RenderSettings>().SetSkyMaterial(_skyboxGradientFever);
}

void LevelColorChanger::OnFeverEnd() {
    GetScene().GetSystem<Engine::RenderSettings>().SetSkyMaterial(_skyboxGradient);
}
