#pragma once
// The sandbox's presentation scene: the kit's tooltips and screen feedback on keys, round a humanoid
// figure on a stage, with the video hand following the pointer.
//   E  the emoji bubble, the next reaction type each time     M  the typed message sequence
//   B  the wrong-action border, in and out                    N / H  the border shown / hidden
//   V  the wave under the crate                               K / J / I  dance / die / stand again
#include <array>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "kit/presentation/EmojiconTooltip.h"
#include "kit/presentation/HumanoidAnimationController.h"
#include "kit/presentation/MessageTooltip.h"
#include "kit/presentation/ScreenWrongActionFeedback.h"
#include "kit/presentation/SpriteWaveEffect.h"
#include "sandbox/SandboxScenes.h"

namespace Sandbox {

// The emoji bubble's reaction types in the order E walks through them.
inline constexpr std::array<EmojiconReactionType, 10> ReactionOrder{
    EmojiconReactionType::Happy,    EmojiconReactionType::Sad,       EmojiconReactionType::Angry,
    EmojiconReactionType::Thinking, EmojiconReactionType::Laughing,  EmojiconReactionType::Crying,
    EmojiconReactionType::Bored,    EmojiconReactionType::Surprised, EmojiconReactionType::Custom1,
    EmojiconReactionType::Custom2};
[[nodiscard]] std::string_view ReactionName(EmojiconReactionType type);

// The scene's keys, and what each last did on the status line.
class PresentationKeys : public Engine::Component {
public:
    Engine::Ref<EmojiconTooltip> _emoji;
    Engine::Ref<MessageTooltip> _message;
    Engine::Ref<ScreenWrongActionFeedback> _border;
    Engine::Ref<SpriteWaveEffect> _wave;
    Engine::Ref<HumanoidAnimationController> _figure;
    Engine::Ref<Engine::Text> _status;

    // The reaction the next E shows.
    [[nodiscard]] EmojiconReactionType NextReaction() const { return ReactionOrder[_nextReaction]; }

protected:
    void OnFrameTick() override;

private:
    void Say(std::string_view what);
    size_t _nextReaction = 0;
};

SceneRefs BuildPresentationScene(Engine::Scene& scene);

}  // namespace Sandbox
