/*
 * Builds the tweens that scale the bubble and type its text, and chains them into a conversation.
 * Show, Hide, UpdateMessage and ClearText each return their tween, so a caller can use them alone
 * or append them to a sequence, as ShowMessageSequence does. The text methods return an empty
 * tween when there is no label, which that sequence tests before appending.
 */
#include "kit/presentation/MessageTooltip.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/TextTyping.h"
#include "engine/tween/TweenSystem.h"
#include "kit/extensions/CustomTweenExtensions.h"

namespace {

Engine::Tween ScaleFromTo(Engine::Transform& transform, float from, float to, float duration,
                          Engine::TweenCallback finishCallback) {
    Engine::Tween tween =
        transform.GetScene().GetSystem<Engine::TweenSystem>().Scale(transform, to, duration);
    // Sets the start explicitly, so the scaling begins at `from` whatever scale the bubble has at
    // that moment.
    tween.ChangeStartValue(glm::vec3(from));
    if (finishCallback) tween.OnComplete(std::move(finishCallback));
    return tween;
}

}  // namespace

void MessageTooltip::OnCreate() {
    // The bubble starts invisible, at the same zero scale from which Show grows it.
    GetTransform().SetLocalScale({0, 0, 0});
}

Engine::Tween MessageTooltip::Show(Engine::TweenCallback finishCallback) {
    return ScaleFromTo(GetTransform(), 0, _scaleFactor, _scaleDuration, std::move(finishCallback));
}

// Unlike Show, sets no start value of its own, only the end scale of zero.
Engine::Tween MessageTooltip::Hide(Engine::TweenCallback finishCallback) {
    Engine::Tween tween =
        GetScene().GetSystem<Engine::TweenSystem>().Scale(GetTransform(), 0, _scaleDuration);
    if (finishCallback) tween.OnComplete(std::move(finishCallback));
    return tween;
}

Engine::Tween MessageTooltip::UpdateMessage(const std::string& message) {
    Engine::TextRenderer* label = _messageText.Get();
    if (!label) return {};
    label->SetText("");
    // At 0.08 s a character, a message with 10 typed characters takes 0.8 s. The count gets the
    // same `true` as the typing tween below, so both treat the text alike.
    const float duration =
        _messageDurationPerCharacter * static_cast<float>(Engine::CountTypedCharacters(message, true));
    _textTween =
        OsprelGames::Tools::Extensions::TextTween(*label, message, duration, true, Engine::ScrambleMode::None)
            .SetEase(Engine::Ease::Linear);
    return _textTween;
}

Engine::Tween MessageTooltip::ClearText() {
    Engine::TextRenderer* label = _messageText.Get();
    if (!label) return {};
    label->SetText("");
    return GetScene().GetSystem<Engine::TweenSystem>().TypeText(*label, "", 0);
}

// The whole sequence is built up front: the loop calls UpdateMessage for each message now, so the
// label is emptied at once and _textTween ends up holding the last message's typing. With the
// default fields, one message of 10 typed characters takes 0.2 + 0.3 + 0.8 + 1.7 + 0.2 = 3.2 s. An
// empty list just shows, pauses and hides.
Engine::Sequence MessageTooltip::ShowMessageSequence(const std::vector<std::string>& messages) {
    Engine::Sequence sequence = GetScene().GetSystem<Engine::TweenSystem>().CreateSequence();
    sequence.Append(Show());
    sequence.AppendInterval(_intervalBetweenMessages * FirstMessageDelayShare);
    for (const std::string& message : messages) {
        // Without a label the typing is left out but the pauses below stay.
        if (Engine::Tween typing = UpdateMessage(message)) sequence.Append(typing);
        sequence.AppendInterval(_intervalBetweenMessages);
        sequence.AppendInterval(ClearDelay);
        if (Engine::Tween clear = ClearText()) sequence.Append(clear);
    }
    sequence.Append(Hide());
    sequence.SetLink(GetSceneObject());
    return sequence;
}
