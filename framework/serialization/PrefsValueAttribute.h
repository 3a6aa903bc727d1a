#pragma once
// Marks a saved field of a serializable component: its stored name, the member it is, and the name it
// was stored under before a rename. A component lists its marked fields in a `PrefsValues` table so
// tools can see what it saves; nothing reads the table while the game runs, and the component still
// writes its saved states by hand.
//
//   static constexpr auto PrefsValues() {
//       return std::make_tuple(PrefsValueAttribute{"_floatFiled", &DemoComponent::_floatFiled},
//                              PrefsValueAttribute{"_intFiled", &DemoComponent::_intFiled, "_oldIntName"});
//   }
#include <string_view>

namespace OsprelGames::Serialization {

template <class Owner, class Field>
struct PrefsValueAttribute {
    // The field's own name, leading underscore included: its key in the saved states.
    std::string_view name;
    Field Owner::*member;
    // The field's former name; empty when it was never renamed.
    std::string_view PreviousName = {};
};

template <class Owner, class Field>
PrefsValueAttribute(std::string_view, Field Owner::*, std::string_view = {})
    -> PrefsValueAttribute<Owner, Field>;

}  // namespace OsprelGames::Serialization
