#pragma once
// Number and text tweens on labels (UI texts and world texts alike), from the running scene's or the
// label's tween system.
//
//   NumberTextTween(coins, 0, 250, 1.0f);       // the label counts up 0, 1, ... 250
//   TextTween(title, "Level up!", 0.5f);        // typed letter by letter
#include <functional>
#include <string>

#include "engine/tween/TextTyping.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Text;
class TextRenderer;
}  // namespace Engine

namespace OsprelGames::Tools::Extensions {

// A linear whole-number count from startValue to endValue over duration, written into the label as
// decimal text; targeted on the label.
Engine::Tween NumberTextTween(Engine::Text& label, int startValue, int endValue, float duration);
Engine::Tween NumberTextTween(Engine::TextRenderer& label, int startValue, int endValue, float duration);
// A linear whole-number count handed to callback at every step (the running scene's tweens; an empty
// handle without a running scene).
Engine::Tween NumberTween(int startValue, int endValue, float duration, std::function<void(int)> callback);
// Types endValue into the label over duration (Engine::TweenSystem::TypeText), targeted on the label so
// that killing the label's tweens stops it.
Engine::Tween TextTween(Engine::Text& label, std::string endValue, float duration,
                        bool richTextEnabled = true,
                        Engine::ScrambleMode scrambleMode = Engine::ScrambleMode::None,
                        std::string scrambleChars = {});
Engine::Tween TextTween(Engine::TextRenderer& label, std::string endValue, float duration,
                        bool richTextEnabled = true,
                        Engine::ScrambleMode scrambleMode = Engine::ScrambleMode::None,
                        std::string scrambleChars = {});

}  // namespace OsprelGames::Tools::Extensions
