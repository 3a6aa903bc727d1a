#pragma once
// The pop-ups' result: the player's place ("1st", "2nd" ...) and the level's number ("LEVEL 3"),
// written into every pop-up's labels when the player crosses the finish line (the wiring calls
// ShowResult).
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "game/Common.h"

class RaceResultView : public Component {
public:
    // Editor fields, set by the scene wiring
    std::vector<Ref<Engine::Text>> _placeTexts;
    std::vector<Ref<Engine::Text>> _levelTexts;

    // "1st", "2nd", "3rd", "4th" ... "11th", "12th", "13th", "21st" ...
    [[nodiscard]] static std::string PlaceText(int place);

    // Writes the place and the level number (index + 1) into the labels.
    void ShowResult(int place, int levelNumber);
};
