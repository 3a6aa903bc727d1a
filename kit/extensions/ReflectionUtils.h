#pragma once
// ReflectionUtils: questions about types, answered at compile time by type traits (no registry, nothing
// to keep up to date).
//
//   ReflectionUtils::ImplementsGenericInterface<Wallet, IObserver>()   // Wallet derives from some
//   IObserver<...> ReflectionUtils::ComponentToList<Collider>(components)             //
//   std::vector<Collider*>
//
// NOTE: the generic-interface test deduces the template's arguments from the type's bases, so it needs a
// public base, and a type deriving from two forms of the same template (IObserver<int> and
// IObserver<float>) cannot be deduced and reads as false: ask std::is_base_of_v for a named form there.
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"

namespace OsprelGames::Tools::Extensions {

namespace Detail {
template <template <class...> class Interface>
struct GenericBaseProbe {
    template <class... Arguments>
    static std::true_type Test(const volatile Interface<Arguments...>*);
    static std::false_type Test(...);
};
void ReportNotOfElementType(const Engine::Component& component, const std::type_info& elementType);
}  // namespace Detail

class ReflectionUtils {
public:
    ReflectionUtils() = delete;

    // Whether Type is, or publicly derives from, some Interface<...>.
    template <class Type, template <class...> class Interface>
    [[nodiscard]] static constexpr bool ImplementsGenericInterface() {
        return decltype(Detail::GenericBaseProbe<Interface>::Test(static_cast<Type*>(nullptr)))::value;
    }

    // A new list of Element pointers in the array's order; empty entries stay empty, and a component that
    // is not an Element is logged and left out.
    template <class Element>
    [[nodiscard]] static std::vector<Element*> ComponentToList(
        std::span<Engine::Component* const> components) {
        std::vector<Element*> list;
        list.reserve(components.size());
        for (Engine::Component* component : components) {
            if (!component) {
                list.push_back(nullptr);
            } else if (auto* element = dynamic_cast<Element*>(component)) {
                list.push_back(element);
            } else {
                Detail::ReportNotOfElementType(*component, typeid(Element));
            }
        }
        return list;
    }
};

}  // namespace OsprelGames::Tools::Extensions
