#pragma once
// A floating world-space text that shows a random praise word with a short pulse. The word comes
// from its own seeded random source, so showing it never changes the race's draws.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/TextRenderer.h"
#include "game/Common.h"

class WinTextController : public Component {
public:
    // Editor fields, set by the scene wiring
    Ref<Engine::TextRenderer> _winText;
    // Sorting order given to the text's renderer on creation.
    int _orderInLayer = 0;
    // The praise words.
    std::vector<std::string> _winTexts;
    // Seed of the word choice.
    std::uint32_t _randomSeed = 41;

    // Shows one praise word picked at random and pulses the object's scale to 1.3 and back.
    // Also an editor button; nothing in the race calls it.
    void ShowText();
    // Hides the text.
    void HideText();

protected:
    void OnCreate() override;

private:
    Engine::Random _random;
};
