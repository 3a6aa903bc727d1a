#pragma once
// One HUD score counter with its icon: setting its text pops the text (scale up to TargetScale and
// back, 0.2 s each way). The icon is where pickups of this kind fly to.
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/Common.h"
#include "game/presentation/ScoreType.h"

class ScoreUIController : public Component {
public:
    // Scale the pop starts from and returns to.
    static inline const glm::vec3 InitialScale{1, 1, 1};
    // Peak scale of the pop.
    static inline const glm::vec3 TargetScale{1.25f, 1.25f, 1.25f};
    // Length of each half of the pop, seconds.
    static constexpr float PopDuration = 0.2f;

    // Editor fields, set by the scene wiring
    // The kind of score this label shows.
    ScoreType type = ScoreType::Coin;
    // The label's icon.
    Ref<Transform> _imageTransform;
    // The counter text (its scale pops).
    Ref<Engine::Text> _scoreText;
    // Icon and text stay hidden until the first SetText: a counter nothing feeds shows nothing.
    bool _hiddenUntilSet = false;

    [[nodiscard]] Transform* ImageTransform() const { return _imageTransform.Get(); }
    // Sets the text, then plays the pop from the start (also when one is running).
    void SetText(std::string_view scoreText);

    // The icon and the text show.
    [[nodiscard]] bool IsShown() const;

protected:
    void OnCreate() override;
    void OnDestroy() override { _scaleTween.Kill(); }

private:
    void Animate();
    void Show(bool shown);

    // One kept tween, restarted by every later pop.
    Engine::Tween _scaleTween;
};
