#pragma once
// The look of the race, applied over the scene the wiring built without touching gameplay: the
// light, the racers as posed figures, the kunai, the track's edges and lane lines, the chequered
// finish with its posts and banner, and the camera's warp lines and confetti (their settings, with
// every other effect's, are in RaceEffects.h).
//
//   LookRefs looks = ApplyLooks(scene, {.racers = ..., .camera = ..., .levelManager = ...});
//   // once, before the first frame: every level load then dresses the new level
#include <memory>
#include <vector>

#include "engine/fx/ParticleEffect.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "game/Common.h"

class CharacterFigure;
class LevelEnvironment;
class LevelManager;
class PlayableCharacter;
class RopeThrower;
class SimpleCameraFollower;

// The colours of everything the looks make.
struct LookPalette {
    Engine::Color ambient{0.55f, 0.55f, 0.62f};
    // The track's raised side edges and lane lines.
    Engine::Color trackEdge{0.2f, 0.3f, 0.55f};
    Engine::Color laneLine{1, 1, 1, 1};
    // The finish: its chequers, posts and banner.
    Engine::Color finishDark{0.08f, 0.08f, 0.1f};
    Engine::Color finishLight{1, 1, 1};
    Engine::Color finishPost{0.9f, 0.25f, 0.3f};
    // The kunai: a light steel blade, a dark grip, a gold ring, and a dark outline round them all.
    Engine::Color kunaiBlade{0.8f, 0.84f, 0.92f};
    Engine::Color kunaiGrip{0.12f, 0.1f, 0.16f};
    Engine::Color kunaiRing{0.95f, 0.75f, 0.2f};
    Engine::Color kunaiOutline{0.05f, 0.04f, 0.08f};
    // The scenery beyond the track: the sea, the grass banks, the trees and the far hills.
    Engine::Color sea{0.2f, 0.5f, 0.78f};
    Engine::Color bank{0.55f, 0.78f, 0.42f};
    Engine::Color trunk{0.5f, 0.33f, 0.2f};
    Engine::Color crown{0.25f, 0.58f, 0.3f};
    Engine::Color hill{0.42f, 0.66f, 0.45f};
};

// What the looks dress.
struct LookTargets {
    struct Racer {
        Ref<PlayableCharacter> character;
        // Its kunai gets a blade and a ring.
        Ref<RopeThrower> thrower;
    };
    // The player's character first, then the bots in bot order.
    std::vector<Racer> racers;
    // Its warp lines and confetti get their particle settings.
    Ref<SimpleCameraFollower> camera;
    // Each level it loads is dressed.
    Ref<LevelManager> levelManager;
};

// What ApplyLooks made.
struct LookRefs {
    // The player's figure first, then the bots' in bot order.
    std::vector<Ref<CharacterFigure>> figures;
};

// Dresses the racers and the camera, and every level loaded from now on (the skies and the ground
// colour belong to the scene's level views).
LookRefs ApplyLooks(Scene& scene, const LookTargets& targets, const LookPalette& palette = {});

// Dresses one level instance: track edges, lane lines, the chequered finish with posts and banner.
void ApplyLevelLook(Scene& scene, LevelEnvironment& level, const LookPalette& palette = {});
