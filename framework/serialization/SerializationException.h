#pragma once
// The error every serialization operation ends with: a stored text that breaks the grammar, a value that
// does not parse, an entry that cannot be written.
#include <stdexcept>
#include <string>

namespace OsprelGames::Serialization {

class SerializationException : public std::runtime_error {
public:
    explicit SerializationException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace OsprelGames::Serialization
