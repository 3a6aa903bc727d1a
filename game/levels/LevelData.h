#pragma once
// One row of the level catalogue, and the catalogue itself.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"

// A catalogue entry: the level template to instantiate. The template's root carries a
// LevelEnvironment; an empty template yields no level.
struct LevelData {
    Engine::Template levelPrefab;
    // Where the entry came from (the level file), for messages.
    std::string name;
};

// The ordered catalogue; its order is the play order. The game only counts and reads it.
class ReorderableLevelData {
public:
    ReorderableLevelData() = default;
    explicit ReorderableLevelData(std::vector<LevelData> entries) : _entries(std::move(entries)) {}

    [[nodiscard]] int Count() const { return static_cast<int>(_entries.size()); }
    [[nodiscard]] const LevelData& operator[](int index) const { return _entries.at(index); }
    void Add(LevelData entry) { _entries.push_back(std::move(entry)); }

private:
    std::vector<LevelData> _entries;
};
