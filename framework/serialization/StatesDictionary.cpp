/*
 * Keeps entries in a flat list, with lookup by a scan from the front.
 */
#include "framework/serialization/StatesDictionary.h"

#include <cassert>

namespace OsprelGames::Serialization {

void StatesDictionary::Add(std::string_view name, std::string valueText) {
    assert(!Contains(name) && "a field name is added twice to the saved states");
    _entries.emplace_back(Engine::PoolString(name), std::move(valueText));
}

// The pointer refers into the entry list, so don't hold it across a later Add.
const std::string* StatesDictionary::Find(std::string_view name) const {
    for (const Entry& entry : _entries) {
        if (entry.first == name) return &entry.second;
    }
    return nullptr;
}

}  // namespace OsprelGames::Serialization
