#pragma once
// A scene with the level manager's object (manager, loader, catalogue, detector) and the level
// container, built the way the game scene builds them, for tests of the race flow's parts.
#include <string>
#include <vector>

#include "game/levels/LevelBuilder.h"
#include "game/levels/LevelCompleteDetector.h"
#include "game/levels/LevelDataProvider.h"
#include "game/levels/LevelEnvironment.h"
#include "game/levels/LevelLoader.h"
#include "game/levels/LevelManager.h"
#include "support/TestScene.h"

namespace LevelsTest {

// A straight level from z = 0 to z = length with `bots` bots and no walls.
inline LevelDescription PlainLevel(const std::string& name, int bots = 2, float length = 100) {
    LevelDescription def;
    def.name = name;
    def.file = name + ".json";
    def.botCount = bots;
    def.startZ = 0;
    def.finishZ = length;
    return def;
}

struct LevelRig {
    // `prefs` (optional) replaces the scene's in-memory store before anything reads it.
    explicit LevelRig(std::vector<LevelDescription> levels, Engine::PrefsStore* prefs = nullptr,
                      std::uint32_t seed = 1)
        : test(seed) {
        if (prefs) test.scene.SetPrefs(prefs);
        Engine::ConstructionScope batch(test.scene);
        SceneObject& containerObject = test.scene.CreateObject("Level Container");
        container = &containerObject.AddComponent<LevelEnvironment>();
        SceneObject& managerObject = test.scene.CreateObject("Level Manager");
        loader = &managerObject.AddComponent<LevelLoader>();
        loader->_levelContainer = *container;
        provider = &managerObject.AddComponent<LevelDataProvider>();
        for (LevelDescription& level : levels)
            provider->_levelData.Add({MakeLevelTemplate(level), level.file});
        detector = &managerObject.AddComponent<LevelCompleteDetector>();
        manager = &managerObject.AddComponent<LevelManager>();
    }

    [[nodiscard]] SceneObject& Container() const { return container->GetSceneObject(); }

    TestSupport::TestScene test;
    LevelEnvironment* container = nullptr;
    LevelLoader* loader = nullptr;
    LevelDataProvider* provider = nullptr;
    LevelCompleteDetector* detector = nullptr;
    LevelManager* manager = nullptr;
};

}  // namespace LevelsTest
