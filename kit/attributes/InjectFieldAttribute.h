#pragma once
// Marks a reference field that the editor tooling fills with a component found around the owner: on
// its own object, its children, its parent, its root, the scene or anywhere, as the From flags say.
// Like the saved-field marker, a component lists its marked fields in a table that tools read; nothing
// reads it while the game runs.
//
//   static constexpr auto InjectedFields() {
//       return std::make_tuple(InjectFieldAttribute{"_body", &Racer::_body},
//                              InjectFieldAttribute{"_camera", &Racer::_camera, From::Parent | From::Scene,
//                              true});
//   }
#include <string_view>

namespace OsprelGames::Tools::FieldInjection {

// Where to look; flags combine with |.
enum class From : int {
    Self = 1,
    Children = 2,
    Parent = 4,
    Root = 8,
    Scene = 16,
    Any = 32,
};

[[nodiscard]] constexpr From operator|(From a, From b) {
    return static_cast<From>(static_cast<int>(a) | static_cast<int>(b));
}
[[nodiscard]] constexpr From operator&(From a, From b) {
    return static_cast<From>(static_cast<int>(a) & static_cast<int>(b));
}
// Whether every flag of `flag` is set in `set`.
[[nodiscard]] constexpr bool HasFlag(From set, From flag) {
    return (set & flag) == flag;
}

template <class Owner, class Field>
class InjectFieldAttribute {
public:
    constexpr InjectFieldAttribute(std::string_view name, Field Owner::*member,
                                   FieldInjection::From from = FieldInjection::From::Self,
                                   bool activeFieldsOnly = false)
        : name(name), member(member), _from(from), _activeFieldsOnly(activeFieldsOnly) {}

    // The field's own name, leading underscore included.
    std::string_view name;
    Field Owner::*member;

    [[nodiscard]] constexpr FieldInjection::From From() const { return _from; }
    // Whether only components on active objects may fill the field.
    [[nodiscard]] constexpr bool ActiveFieldsOnly() const { return _activeFieldsOnly; }

private:
    FieldInjection::From _from;
    bool _activeFieldsOnly;
};

}  // namespace OsprelGames::Tools::FieldInjection
