#pragma once
// Marks a field the editor shows but does not let anyone edit. Listed in a table on the owner that
// tools read, like the other field markers:
//
//   static constexpr auto ReadonlyFields() {
//       return std::make_tuple(ReadonlyFieldAttribute{"_elapsedTime", &Timer::_elapsedTime});
//   }
#include <string_view>

namespace OsprelGames::Tools {

template <class Owner, class Field>
struct ReadonlyFieldAttribute {
    // The field's own name, leading underscore included.
    std::string_view name;
    Field Owner::*member;
};

template <class Owner, class Field>
ReadonlyFieldAttribute(std::string_view, Field Owner::*) -> ReadonlyFieldAttribute<Owner, Field>;

}  // namespace OsprelGames::Tools
