#pragma once
// The real game scene run headless for the race's integration tests: levels made in code, the
// finger tapping where things show on screen (through the camera, as a person would), a probe that
// samples the game after the tweens of every physics tick, and short ways to the characters' parts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/render/Camera.h"
#include "game/characters/PlayerAnimController.h"
#include "game/characters/PlayerControl.h"
#include "game/characters/PlayerFeverController.h"
#include "game/characters/PlayerMovement.h"
#include "game/characters/PlayerWallSensor.h"
#include "game/characters/RopeThrower.h"
#include "game/levels/GameManager.h"
#include "game/levels/LevelEnvironment.h"
#include "game/levels/LevelManager.h"
#include "game/levels/PlayableCharacter.h"
#include "game/obstacles/Wall.h"
#include "game/scene/GameSession.h"
#include "support/TestScene.h"

namespace RaceTest {

constexpr float Tick = Engine::Time::DefaultFixedDeltaTime;

// Runs after the physics-tick tweens, before the physics routines and the world step.
class TickProbe final : public Engine::SceneSystem {
public:
    explicit TickProbe(Scene& scene) : SceneSystem(scene) {}
    [[nodiscard]] int PhysicsOrder() const override { return Engine::SystemOrder::PhysicsTweens + 50; }
    void PhysicsTick() override {
        ++ticks;
        if (onTick) onTick(static_cast<float>(ticks) * Tick);
    }
    // Called with the time since the last Restart, a multiple of the physics step.
    std::function<void(float)> onTick;
    int ticks = 0;
    void Restart() { ticks = 0; }
};

// A level with its walls given as (x, z of the near face), 4 m wide and 3 m tall.
inline LevelDescription MakeLevel(int botCount, float finishZ, const std::vector<glm::vec2>& wallFaces) {
    LevelDescription level;
    level.name = "Test";
    level.file = "test.json";
    level.botCount = botCount;
    level.finishZ = finishZ;
    for (const glm::vec2& face : wallFaces) {
        LevelWallEntry wall;
        wall.size = {4, 3, 0.6f};
        wall.position = {face.x, 0, face.y + wall.size.z * 0.5f};
        level.walls.push_back(wall);
    }
    return level;
}

class RaceTestBase : public ::testing::Test {
protected:
    // A new game on one level (played again and again) with the given tuning.
    GameSession& Start(const LevelDescription& level, const Tuning& tuning = {}) {
        GameSession::Options options;
        options.tuning = tuning;
        options.catalogue.levels = {level};
        options.catalogue.fixedLevelIndex = 0;
        session = std::make_unique<GameSession>(std::move(options));
        session->RunFrame();
        return *session;
    }

    [[nodiscard]] const GameSceneRefs& Refs() const { return session->Refs(); }
    [[nodiscard]] PlayableCharacter& Player() const { return *Refs().player; }
    [[nodiscard]] const PlayerCharacterRefs& PlayerParts() const { return Refs().playerParts; }
    [[nodiscard]] LevelEnvironment& Level() const { return *Refs().levelManager->CurrentLevelEnvironment(); }
    [[nodiscard]] Scene& GetScene() const { return session->GetScene(); }
    [[nodiscard]] TickProbe& Probe() const { return GetScene().GetSystem<TickProbe>(); }
    [[nodiscard]] double Now() const { return GetScene().GetTime().TimeSinceStart(); }
    [[nodiscard]] glm::vec3 PlayerPosition() const { return Player().GetTransform().GetPosition(); }

    // The level's walls, in track order.
    [[nodiscard]] std::vector<Wall*> Walls() const {
        std::vector<Wall*> walls = GetScene().FindObjectsOfType<Wall>();
        std::sort(walls.begin(), walls.end(), [](const Wall* a, const Wall* b) {
            return a->GetTransform().GetPosition().z < b->GetTransform().GetPosition().z;
        });
        return walls;
    }
    // Where a world point shows on screen.
    [[nodiscard]] glm::vec2 OnScreen(const glm::vec3& world) const {
        const glm::vec3 screen = Refs().mainCamera->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    // The middle of a wall's face, as the finger taps it.
    [[nodiscard]] glm::vec2 OnScreen(const Wall& wall) const {
        return OnScreen(wall.GetTransform().GetPosition() + glm::vec3(0, 1.5f, 0));
    }
    // A tap seen by the next frame, and that frame run.
    void TapAndRun(glm::vec2 screen) {
        session->Finger().Tap(session->FrameCount(), screen);
        session->RunFrame();
    }
    // Runs to the first frame a touch may start the race, and taps there: the race starts and the
    // tap aims.
    void StartRaceWithTap(glm::vec2 screen) {
        session->RunFrames(std::max(0, GameManager::StartFrameThreshold + 1 - session->FrameCount()));
        TapAndRun(screen);
        ASSERT_TRUE(Refs().gameManager->IsGameStarted());
    }
    // Runs frames until `done` holds after one (true), or `maxFrames` ran (false).
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            session->RunFrame();
            if (done()) return true;
        }
        return false;
    }
    void RunSeconds(float seconds) {
        session->RunFrames(static_cast<int>(seconds / Tuning::FrameTime + 0.5f));
    }

    TestSupport::CapturedLog log;
    std::unique_ptr<GameSession> session;
};

}  // namespace RaceTest
