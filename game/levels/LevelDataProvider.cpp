#include "game/levels/LevelDataProvider.h"

#include <algorithm>

const LevelData* LevelDataProvider::GetLevelData(int index) {
    const int count = _levelData.Count();
    if (count == 0) return nullptr;

    const int position = _fixedLevelIndex >= 0 ? _fixedLevelIndex : index;
    if (position >= 0 && position < count) return &_levelData[position];

    // Random tail [first, count - 1]. Drawing among the candidates other than the previous one is
    // the same uniform choice as redrawing until it differs, but always ends.
    const int first = std::clamp(_repeatLevelIndex, 0, count - 1);
    const int candidates = count - first;
    const bool excludePrevious =
        candidates > 1 && _previousRandomIndex >= first && _previousRandomIndex < count;
    Engine::Random& random = GetScene().GetRandom();
    int drawn = first + random.Range(0, excludePrevious ? candidates - 1 : candidates);
    if (excludePrevious && drawn >= _previousRandomIndex) ++drawn;

    _previousRandomIndex = drawn;
    return &_levelData[drawn];
}
