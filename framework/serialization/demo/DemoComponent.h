/*
 * Exposes the same saved fields in two ways: PrefsValues() pairs each name with a member pointer
 * for tools, while the two overrides exchange the values as text through a StatesDictionary. The
 * accessors touch only the fields in memory, so a changed value is not stored until a save is
 * made.
 */
#pragma once
// The worked example of a serializable component: five saved fields of different kinds and one that is
// not saved. SaveDemo and LoadDemo are its editor buttons.
#include <string>
#include <tuple>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "framework/serialization/ISerializableComponent.h"
#include "framework/serialization/PrefsValueAttribute.h"

namespace OsprelGames::Serialization::Demo {

// A new saved field has to be entered under one name in PrefsValues(), GetSerializableStates() and
// SetSerializableStates(). Nothing ties the three together: a field left out of the last would be
// written but not read back.
class DemoComponent : public Engine::Component, public ISerializableComponent {
public:
    // The saved fields, for tools.
    static constexpr auto PrefsValues() {
        // Member pointers need no instance, so a tool can take the list from the class and apply
        // it to whichever component it holds. Being a member function lets it name the private
        // fields.
        return std::make_tuple(PrefsValueAttribute{"_floatFiled", &DemoComponent::_floatFiled},
                               PrefsValueAttribute{"_intFiled", &DemoComponent::_intFiled},
                               PrefsValueAttribute{"_stringFiled", &DemoComponent::_stringFiled},
                               PrefsValueAttribute{"_vectorsArrayFiled", &DemoComponent::_vectorsArrayFiled},
                               PrefsValueAttribute{"_colorsListFiled", &DemoComponent::_colorsListFiled});
    }

    void SaveDemo() { Save(true); }
    void LoadDemo() { Load(); }

    [[nodiscard]] StatesDictionary GetSerializableStates() const override;
    void SetSerializableStates(const StatesDictionary& states) override;

    // The fields, as the scene or a test sets them.
    [[nodiscard]] float FloatFiled() const { return _floatFiled; }
    void SetFloatFiled(float value) { _floatFiled = value; }
    [[nodiscard]] int IntFiled() const { return _intFiled; }
    void SetIntFiled(int value) { _intFiled = value; }
    [[nodiscard]] const std::string& StringFiled() const { return _stringFiled; }
    void SetStringFiled(std::string value) { _stringFiled = std::move(value); }
    // Refers to the field itself, so iterators and element references taken from it do not survive
    // a later SetVectorsArrayFiled or a load.
    [[nodiscard]] const std::vector<glm::vec3>& VectorsArrayFiled() const { return _vectorsArrayFiled; }
    // Replaces the whole list; taking it by value and moving it in spares a copy when the caller
    // passes a temporary.
    void SetVectorsArrayFiled(std::vector<glm::vec3> value) { _vectorsArrayFiled = std::move(value); }
    [[nodiscard]] const std::vector<Engine::Color>& ColorsListFiled() const { return _colorsListFiled; }
    void SetColorsListFiled(std::vector<Engine::Color> value) { _colorsListFiled = std::move(value); }
    [[nodiscard]] const std::string& NotSerializableField() const { return _notSerializableField; }
    void SetNotSerializableField(std::string value) { _notSerializableField = std::move(value); }

private:
    // These starting values stand until a setter or a matching saved entry replaces them.
    float _floatFiled = 0;
    int _intFiled = 0;
    std::string _stringFiled = "Default Value";
    std::vector<glm::vec3> _vectorsArrayFiled;
    std::vector<Engine::Color> _colorsListFiled;
    // Absent from PrefsValues() and from both state methods, so a load leaves its current value
    // alone.
    std::string _notSerializableField = "Default Value";
};

}  // namespace OsprelGames::Serialization::Demo
