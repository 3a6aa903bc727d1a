/*
 * Switches two optional scene objects in opposition, so with both set one is active at a time.
 */
#include "game/presentation/ProgressFirstPlaceChanger.h"

void ProgressFirstPlaceChanger::SetFirstPlace(bool isFirstPlace) {
    if (_firstPlaceIndicator) _firstPlaceIndicator->GetSceneObject().SetActive(isFirstPlace);
    if (_otherPlaceIndicator) _otherPlaceIndicator->GetSceneObject().SetActive(!isFirstPlace);
}
