#pragma once
// Constant-time component type tests. Every component class gets a small type id when it is
// first added to an object; a lookup for type T (a class, a base or an interface such as a
// mix-in) keeps, per T, what a component of each type id turned out to be: not a T, or a T at a
// fixed offset. Only the first test of a (type id, T) pair runs a dynamic_cast, so lookups on
// the per-frame paths compare no type names. The tables are process-wide and not locked: the
// engine runs its scenes on one thread.
#include <array>
#include <cstddef>
#include <cstdint>

namespace Engine {

class Component;

namespace detail {

// Type ids run from 1; 0 is a component whose concrete class is not known (always cast).
using ComponentTypeId = std::uint32_t;
// Type ids past this still work, through a dynamic_cast on every test.
constexpr ComponentTypeId MaxComponentTypes = 512;

ComponentTypeId NextComponentTypeId();

template <class T>
ComponentTypeId ComponentTypeIdOf() {
    static const ComponentTypeId id = NextComponentTypeId();
    return id;
}

// What a component of one type id is, seen as a T.
struct CastEntry {
    std::int32_t offset = 0;  // from the Component subobject to the T subobject, in bytes
    std::uint8_t state = 0;   // Unknown, Match or NoMatch
};
enum CastState : std::uint8_t { Unknown = 0, Match = 1, NoMatch = 2 };

template <class T>
struct CastTable {
    static inline std::array<CastEntry, MaxComponentTypes> entries{};
};

}  // namespace detail
}  // namespace Engine
