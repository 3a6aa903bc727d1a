#pragma once
// A speech bubble that types its messages: Show() pops it up from nothing to _scaleFactor, each
// UpdateMessage() types a message at _messageDurationPerCharacter a character, and
// ShowMessageSequence() runs a whole conversation: show, a short pause (a fifth of
// _intervalBetweenMessages), then for each message its typing, _intervalBetweenMessages plus 0.2 s to
// read it and a clear, and finally hide.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/TextRenderer.h"
#include "engine/tween/Tween.h"

class MessageTooltip : public Engine::Component {
public:
    // The read after each message beyond _intervalBetweenMessages, seconds.
    static constexpr float ClearDelay = 0.2f;
    // The pause after showing, as a share of _intervalBetweenMessages.
    static constexpr float FirstMessageDelayShare = 0.2f;

    // Editor fields, set by the scene wiring
    // The label in the bubble (its object may be the bubble's or a child's).
    Engine::Ref<Engine::TextRenderer> _messageText;
    float _messageDurationPerCharacter = 0.08f;
    float _scaleDuration = 0.2f;
    float _scaleFactor = 1.3f;
    float _intervalBetweenMessages = 1.5f;

    // The typing of the last message.
    Engine::Tween _textTween;

    // Scales the bubble from zero to _scaleFactor, then calls finishCallback (if any).
    Engine::Tween Show(Engine::TweenCallback finishCallback = {});
    // Scales the bubble to zero, then calls finishCallback (if any).
    Engine::Tween Hide(Engine::TweenCallback finishCallback = {});
    // Clears the label, then types the message (linear, rich text, no scrambling) over
    // _messageDurationPerCharacter times its length in characters.
    Engine::Tween UpdateMessage(const std::string& message);
    // Empties the label now, and returns the tween that empties it again when a sequence reaches it.
    Engine::Tween ClearText();
    Engine::Sequence ShowMessageSequence(const std::vector<std::string>& messages);

protected:
    void OnCreate() override;
};
