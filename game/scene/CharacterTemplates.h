#pragma once
// The race characters' templates: the player's character and a bot, each a capsule body kept
// upright with its hub, rope rig, animator and every behaviour wired (our "prefabs"). Call them
// inside the scene's construction batch.
//
// Tree of a character (root on the track at its start, tag "Player" or "Bot", layer Player or Bot):
//   root         Rigidbody, CapsuleCollider, RigidbodyRotationStabilizer, PlayableCharacter,
//                RopeThrower (BuildRopeRig), Animator, PlayerAnimController, PlayerMovement, then
//                the player's PlayerControl, SwipeDetector, PlayerFeverController and
//                PlayerProgressUpdater, or the bot's Bot and BotControl
//     "Model"    the body's look (MeshRenderer, capsule); "Outline" under it on bots (inactive)
//     "Ring"     a flat ring at the feet (the thrower's ring view)
//     rope rig   "Hand", "Feet", "Fever Effect" (see RopeRig.h)
//   player only:
//     "Wall Sensor", "Rival Sensor"   trigger spheres (layer WallSensor) with their sensors
//     "Fever Glow", "Fever Smoke"     fever effects (inactive)
//   bot only:
//     "Wall Sensor"  a trigger sphere ahead of the bot with its BotWallSensor
#include <memory>

#include "engine/anim/AnimatorController.h"
#include "game/Common.h"
#include "game/scene/Tuning.h"

namespace OsprelGames {
class InGameLinearAbstractProgressBar;
}
class Bot;
class BotControl;
class BotWallSensor;
class PlayableCharacter;
class PlayerAnimController;
class PlayerControl;
class PlayerEnemySensor;
class PlayerFeverController;
class PlayerMovement;
class PlayerWallSensor;
class RopeThrower;

// What every character template made.
struct CharacterRefs {
    Ref<PlayableCharacter> character;
    Ref<RopeThrower> thrower;
    Ref<PlayerAnimController> anim;
    Ref<PlayerMovement> movement;
};

struct PlayerCharacterRefs : CharacterRefs {
    Ref<PlayerControl> control;
    Ref<PlayerFeverController> fever;
    Ref<PlayerWallSensor> wallSensor;
    Ref<PlayerEnemySensor> rivalSensor;
};

struct BotCharacterRefs : CharacterRefs {
    Ref<Bot> bot;
    Ref<BotControl> control;
    Ref<BotWallSensor> wallSensor;
};

// The animator controller all characters share, with the tuned throw release.
[[nodiscard]] std::shared_ptr<const Engine::AnimatorController> MakeCharacterController(const Tuning& tuning);

// The player's character; `feverBar` is the HUD's fever gauge (may be empty).
PlayerCharacterRefs BuildPlayerCharacter(Scene& scene, const Tuning& tuning,
                                         const std::shared_ptr<const Engine::AnimatorController>& controller,
                                         const Ref<OsprelGames::InGameLinearAbstractProgressBar>& feverBar);
// Bot `index` (0-based: its start, colour, speeds, range and progress bar).
BotCharacterRefs BuildBotCharacter(Scene& scene, const Tuning& tuning, int index,
                                   const std::shared_ptr<const Engine::AnimatorController>& controller);
// A bot's throw range, metres; its wall sphere reaches from `sensorNear` ahead of it as far.
void SetBotReach(const BotCharacterRefs& bot, float throwDistance, float sensorNear);
