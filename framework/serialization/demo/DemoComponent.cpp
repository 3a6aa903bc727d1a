/*
 * Turns the component's saved fields into named texts and back, with one StatesDictionary entry
 * per field. Each value goes through the SerializationUtils call for its kind: single object,
 * array or list.
 */
#include "framework/serialization/demo/DemoComponent.h"

#include "framework/serialization/SerializationUtils.h"

namespace OsprelGames::Serialization::Demo {

StatesDictionary DemoComponent::GetSerializableStates() const {
    StatesDictionary states;
    // The names must match those looked up in SetSerializableStates; a name changed on one side
    // only is not found, and its field silently keeps its old value.
    states.Add("_floatFiled", SerializationUtils::FromObjectToString(_floatFiled));
    states.Add("_intFiled", SerializationUtils::FromObjectToString(_intFiled));
    states.Add("_stringFiled", SerializationUtils::FromObjectToString(_stringFiled));
    states.Add("_vectorsArrayFiled", SerializationUtils::FromCollectionToString(_vectorsArrayFiled));
    states.Add("_colorsListFiled", SerializationUtils::FromCollectionToString(_colorsListFiled));
    return states;
}

void DemoComponent::SetSerializableStates(const StatesDictionary& states) {
    // An absent entry leaves its field as it is, so states saved before a field existed still
    // load. Fields are assigned one by one: if a conversion throws, those above it already hold
    // their new values.
    if (const std::string* text = states.Find("_floatFiled")) {
        _floatFiled = SerializationUtils::FromStringToObject<float>(*text);
    }
    if (const std::string* text = states.Find("_intFiled")) {
        _intFiled = SerializationUtils::FromStringToObject<int>(*text);
    }
    if (const std::string* text = states.Find("_stringFiled")) {
        _stringFiled = SerializationUtils::FromStringToObject<std::string>(*text);
    }
    if (const std::string* text = states.Find("_vectorsArrayFiled")) {
        _vectorsArrayFiled = SerializationUtils::FromStringToArray<glm::vec3>(*text);
    }
    if (const std::string* text = states.Find("_colorsListFiled")) {
        _colorsListFiled = SerializationUtils::FromStringToList<Engine::Color>(*text);
    }
}

}  // namespace OsprelGames::Serialization::Demo
