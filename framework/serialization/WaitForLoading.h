#pragma once
// A routine wait that holds a routine until data is loaded: until the listed components report
// IsLoaded, or, with none listed, until the serialization center has run LoadAll.
//
//   co_await WaitForLoading({&sessionData, &adUsage});
#include <stdexcept>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace OsprelGames::Serialization {

class ISerializableComponent;
class SerializationCenter;

// A component that an operation needs is missing from the scene.
class MissingComponentException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WaitForLoading : public Engine::CustomWait {
public:
    // Takes the running scene's center. With no components listed and no center, throws
    // MissingComponentException "Serialization Center Was Not Found" (inside a routine: logged, and the
    // routine ends).
    explicit WaitForLoading(const std::vector<ISerializableComponent*>& waitForThem = {});

    // A component or center destroyed meanwhile no longer holds the routine: it will never load.
    [[nodiscard]] bool KeepWaiting() const override;

private:
    std::vector<Engine::Ref<ISerializableComponent>> _waitForThem;
    Engine::Ref<SerializationCenter> _serializationCenter;
};

}  // namespace OsprelGames::Serialization
