#pragma once
// An emoji reaction bubble over a character: Show(type) pops the bubble up (its background scaling
// to _scaleFactor while background and icon fade in over _showDuration), holds it for _idleDuration,
// fades it out over _hideDuration and deactivates the object. Showing again restarts it from its
// reset state (hidden, background at scale 0, both transparent); only the last show runs.
//
// The object starts reset (inactive) from its first frame; show from then on.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "kit/presentation/EmojiGroup.h"

class EmojiconTooltip : public Engine::Component {
public:
    // Editor fields, set by the scene wiring
    Engine::Ref<Engine::SpriteRenderer> _messageBg;
    Engine::Ref<Engine::SpriteRenderer> _icon;
    // Seconds.
    float _showDuration = 0.25f;
    float _idleDuration = 1.2f;
    float _hideDuration = 0.3f;
    float _scaleFactor = 1;
    // Each reaction type at most once.
    std::vector<EmojiGroup> _emojiGroupContainer;

    // Built from _emojiGroupContainer on the first frame.
    std::map<EmojiconReactionType, std::vector<std::string>> _emojiTypeToSpritesDictionary;
    Engine::Sequence _tweenSequence;

    // Starts the bubble for the reaction; returns its sequence. A reaction without sprites shows the
    // bubble without an icon.
    Engine::Sequence Show(EmojiconReactionType type);
    // A sprite of the reaction drawn uniformly from its list (the scene's random source); "" when the
    // type has none.
    [[nodiscard]] std::string GetSprite(EmojiconReactionType type);

    // Editor buttons.
    void TestHappy() { Show(EmojiconReactionType::Happy); }
    void TestSad() { Show(EmojiconReactionType::Sad); }

protected:
    void OnFirstFrame() override;

private:
    void ResetView();
};
