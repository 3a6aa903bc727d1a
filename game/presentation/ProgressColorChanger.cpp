/*
 * Tints one racer's bar; each image reference is optional, and an unset one is skipped without
 * affecting the others.
 */
#include "game/presentation/ProgressColorChanger.h"

void ProgressColorChanger::SetColor(int index, Engine::Color color) {
    if (_progressFillImage) _progressFillImage->SetColor(color);
    if (index == 0) return;
    if (_progressPositionIndicator) _progressPositionIndicator->SetColor(color);
    if (_progressPositionSecondaryIndicator) _progressPositionSecondaryIndicator->SetColor(color);
}
