#pragma once
// A component's saved fields: field name to value text, kept in the order they were added, which is the
// order they are stored in.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Memory.h"

namespace OsprelGames::Serialization {

class StatesDictionary {
public:
    // Names on the engine's free lists: saving in the middle of play rebuilds them each time.
    using Entry = std::pair<Engine::PoolString, std::string>;

    // Adds an entry at the end. Names are unique: adding one twice is a programmer error.
    void Add(std::string_view name, std::string valueText);
    // The value text stored under `name`, or null.
    [[nodiscard]] const std::string* Find(std::string_view name) const;
    [[nodiscard]] bool Contains(std::string_view name) const { return Find(name) != nullptr; }

    [[nodiscard]] size_t Size() const { return _entries.size(); }
    [[nodiscard]] bool IsEmpty() const { return _entries.empty(); }
    [[nodiscard]] Engine::PoolVector<Entry>::const_iterator begin() const { return _entries.begin(); }
    [[nodiscard]] Engine::PoolVector<Entry>::const_iterator end() const { return _entries.end(); }

    bool operator==(const StatesDictionary&) const = default;

private:
    Engine::PoolVector<Entry> _entries;
};

}  // namespace OsprelGames::Serialization
