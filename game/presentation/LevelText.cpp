#include "game/presentation/LevelText.h"

#include <charconv>

void LevelText::SetLevelIndex(int levelIndex) {
    if (!_levelText) return;
    // to_chars is locale-independent: no digit grouping whatever the process locale says.
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, levelIndex);
    _levelText->SetText(std::string_view(digits, static_cast<size_t>(end - digits)));
}
