/*
 * Number and text tweens are built here on a scene's TweenSystem. The label overloads forward to
 * the templates CountOn and Type, so UI and world labels share one implementation, and they take
 * the tween system from the label's own scene. NumberTween has no label, so it relies on the
 * active scene and passes its values to a callback.
 */
#include "kit/extensions/CustomTweenExtensions.h"

#include <charconv>

#include "engine/core/Scene.h"
#include "engine/render/TextRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Text.h"

namespace OsprelGames::Tools::Extensions {

namespace {

// Label needs GetScene and a SetText that accepts a string_view. The setter keeps a plain pointer
// to the label, so the tween must not step after the label is gone; SetTarget ties the tween to
// that label.
template <class Label>
Engine::Tween CountOn(Label& label, int startValue, int endValue, float duration) {
    Label* target = &label;
    return label.GetScene()
        .template GetSystem<Engine::TweenSystem>()
        .template To<int>([startValue] { return startValue; },
                          [target](int value) {
                              // A 32-bit int needs at most 11 characters, as in -2147483648, so
                              // the conversion fits.
                              char digits[16];
                              const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
                              // to_chars writes no terminating zero, so the length comes from the
                              // end pointer.
                              target->SetText(std::string_view(digits, static_cast<size_t>(end - digits)));
                          },
                          endValue, duration)
        .SetEase(Engine::Ease::Linear)
        .SetTarget(label);
}

// Gathers the typing settings into one options object. The strings are taken by value and moved
// onward, so the caller's text need not outlive the call.
template <class Label>
Engine::Tween Type(Label& label, std::string endValue, float duration, bool richTextEnabled,
                   Engine::ScrambleMode scrambleMode, std::string scrambleChars) {
    Engine::TextTweenOptions options{.richTextEnabled = richTextEnabled,
                                     .scrambleMode = scrambleMode,
                                     .scrambleChars = std::move(scrambleChars)};
    return label.GetScene().template GetSystem<Engine::TweenSystem>().TypeText(label, std::move(endValue),
                                                                               duration, std::move(options));
}

}  // namespace

Engine::Tween NumberTextTween(Engine::Text& label, int startValue, int endValue, float duration) {
    return CountOn(label, startValue, endValue, duration);
}

Engine::Tween NumberTextTween(Engine::TextRenderer& label, int startValue, int endValue, float duration) {
    return CountOn(label, startValue, endValue, duration);
}

// No target is set on this tween, so the returned handle is the caller's means of controlling it.
// Whatever the callback captures has to stay valid while the tween runs.
Engine::Tween NumberTween(int startValue, int endValue, float duration, std::function<void(int)> callback) {
    Engine::Scene* scene = Engine::Scene::Active();
    if (!scene) return {};
    return scene->GetSystem<Engine::TweenSystem>()
        .To<int>([startValue] { return startValue; },
                 [callback = std::move(callback)](int value) {
                     // Calling an empty std::function throws, so without a callback the count
                     // simply runs silently.
                     if (callback) callback(value);
                 },
                 endValue, duration)
        .SetEase(Engine::Ease::Linear);
}

Engine::Tween TextTween(Engine::Text& label, std::string endValue, float duration, bool richTextEnabled,
                        Engine::ScrambleMode scrambleMode, std::string scrambleChars) {
    return Type(label, std::move(endValue), duration, richTextEnabled, scrambleMode,
                std::move(scrambleChars));
}

Engine::Tween TextTween(Engine::TextRenderer& label, std::string endValue, float duration,
                        bool richTextEnabled, Engine::ScrambleMode scrambleMode, std::string scrambleChars) {
    return Type(label, std::move(endValue), duration, richTextEnabled, scrambleMode,
                std::move(scrambleChars));
}

}  // namespace OsprelGames::Tools::Extensions
