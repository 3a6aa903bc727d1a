#pragma once
// Where and when one serializable component keeps its state; set on the component by the scene wiring.
#include <string>
#include <utility>

#include "framework/serialization/SerializationUtils.h"

namespace OsprelGames::Serialization {

class SerializationSettings {
public:
    SerializationSettings() = default;
    SerializationSettings(std::string key, bool loadOnAwake = true)
        : _key(std::move(key)), _loadOnAwake(loadOnAwake) {}

    // The preferences key the component's stored text lives under. Components left on the default
    // "Undefined" all share (and overwrite) one entry.
    [[nodiscard]] const std::string& Key() const { return _key; }
    // Load the stored state when the scene object is created.
    [[nodiscard]] bool LoadOnAwake() const { return _loadOnAwake; }

private:
    std::string _key{SerializationUtils::UndefinedPrefsKey};
    bool _loadOnAwake = true;
};

}  // namespace OsprelGames::Serialization
