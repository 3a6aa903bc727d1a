/*
 * Formats the finishing place and the level number once, then writes the same strings to every
 * label that is set.
 */
#include "game/presentation/RaceResultView.h"

std::string RaceResultView::PlaceText(int place) {
    // 11 to 13 take "th" despite their last digit: 112 leaves 12 and keeps it, while 122 leaves 22
    // and takes "nd".
    const int lastTwo = place % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        switch (place % 10) {
            case 1:
                suffix = "st";
                break;
            case 2:
                suffix = "nd";
                break;
            case 3:
                suffix = "rd";
                break;
            default:
                break;
        }
    }
    return std::to_string(place) + suffix;
}

void RaceResultView::ShowResult(int place, int levelNumber) {
    const std::string placeText = PlaceText(place);
    // Printed as passed, so a zero-based index must be raised by the caller.
    const std::string levelText = "LEVEL " + std::to_string(levelNumber);
    for (const Ref<Engine::Text>& text : _placeTexts) {
        if (Engine::Text* label = text.Get()) label->SetText(placeText);
    }
    for (const Ref<Engine::Text>& text : _levelTexts) {
        if (Engine::Text* label = text.Get()) label->SetText(levelText);
    }
}
