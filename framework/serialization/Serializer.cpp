/*
 * Moves a component's field states between the component and a single string in a preferences
 * store. Saving asks the component for its states, flattens them into a text buffer and hands that
 * to the store; loading fetches the string, parses it into a dictionary and passes that to the
 * component. Both directions validate the settings before reading the key from them. Bad names are
 * caught by assertion when writing, while bad stored text raises an exception that Load turns into
 * a logged error and false.
 */
#include "framework/serialization/Serializer.h"

#include <cassert>
#include <unordered_set>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "framework/serialization/ISerializableComponent.h"
#include "framework/serialization/SerializationException.h"
#include "framework/serialization/SerializationUtils.h"

namespace OsprelGames::Serialization {

namespace {

// The store of the scene the component belongs to.
Engine::PrefsStore& PrefsOf(ISerializableComponent& component) {
    // A cross-cast from the interface to the scene side of the same object, giving null if it
    // isn't an Engine::Component. The overloads that take a store don't need this.
    auto* sceneComponent = dynamic_cast<Engine::Component*>(&component);
    assert(sceneComponent && "a serializable component must also be a scene component");
    return sceneComponent->GetScene().GetPrefs();
}

// One writer for both string types, so their texts can't drift apart. Entries hp = 5 and lives = 3
// append "hp!5;lives!3;" after whatever the text already holds.
template <class Text>
void AppendStates(const StatesDictionary& statesDictinary, Text& text) {
    for (const auto& [name, valueText] : statesDictinary) {
        // A separator in a name would split the entry differently when read back.
        assert(name.find(Serializer::KeySeparator) == std::string::npos &&
               name.find(Serializer::EndingSeparator) == std::string::npos &&
               "a saved field name contains '!' or ';'");
        text += name;
        text += Serializer::KeySeparator;
        text += valueText;
        text += Serializer::EndingSeparator;
    }
}

}  // namespace

void Serializer::Save(ISerializableComponent& component, bool updateStorage) {
    Save(component, PrefsOf(component), updateStorage);
}

void Serializer::Save(ISerializableComponent& component, Engine::PrefsStore& prefs, bool updateStorage) {
    component.ValidateSerializationSettings();
    // Kept from save to save, so a save in the middle of play reuses the room of the last one; the
    // first growth comes from the engine's lists.
    thread_local Engine::PoolString text;
    // The buffer still holds the previous save's text and the append below only adds to the end,
    // so without this the old entries would be stored again.
    text.clear();
    AppendSerializableString(component.GetSerializableStates(), text);
    prefs.SetString(component.GetSerializationSettings().Key(), text);
    if (updateStorage) prefs.Save();
}

bool Serializer::Load(ISerializableComponent& component) {
    return Load(component, PrefsOf(component));
}

bool Serializer::Load(ISerializableComponent& component, Engine::PrefsStore& prefs) {
    // Outside the try block, so an exception from here reaches the caller instead of becoming
    // false.
    component.ValidateSerializationSettings();
    const std::string& key = component.GetSerializationSettings().Key();
    const std::string text = prefs.GetString(key, "");
    // A component with no fields also saves the empty text, so it takes this path too.
    if (text.empty()) return true;
    try {
        // Parsing finishes before the component is touched, so a grammar error leaves its fields
        // unchanged.
        const StatesDictionary states = GetStateDictinaryFromSerializableString(text);
        component.SetSerializableStates(states);
    } catch (const std::exception& error) {
        // The stored text stays as it is: a later save replaces it with the fields' values.
        Engine::Log::Error("Can't load the saved state under key '" + key + "': " + error.what());
        return false;
    }
    return true;
}

std::string Serializer::GetSerializableStringFromStatesDictionary(const StatesDictionary& statesDictinary) {
    std::string text;
    AppendSerializableString(statesDictinary, text);
    return text;
}

void Serializer::AppendSerializableString(const StatesDictionary& statesDictinary, std::string& text) {
    AppendStates(statesDictinary, text);
}

void Serializer::AppendSerializableString(const StatesDictionary& statesDictinary, Engine::PoolString& text) {
    AppendStates(statesDictinary, text);
}

// For example, "a!1;;b!2!x" gives a = 1 and b = 2: the empty piece is skipped and "!x" is cut off.
StatesDictionary Serializer::GetStateDictinaryFromSerializableString(std::string_view serializableString) {
    StatesDictionary states;
    // Views into `serializableString`, so a long corrupt text is still checked in linear time.
    std::unordered_set<std::string_view> names;
    size_t start = 0;
    while (start < serializableString.size()) {
        size_t end = serializableString.find(EndingSeparator, start);
        // The last entry may lack its ";"; start then passes the end and the loop stops.
        if (end == std::string_view::npos) end = serializableString.size();
        const std::string_view piece = serializableString.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;

        const size_t separator = piece.find(KeySeparator);
        if (separator == std::string_view::npos) {
            throw SerializationException("entry '" + std::string(piece) +
                                         "' has no '!' between name and value");
        }
        const std::string_view name = piece.substr(0, separator);
        std::string_view valueText = piece.substr(separator + 1);
        // With no second "!", find returns npos and the whole value is kept.
        valueText = valueText.substr(0, valueText.find(KeySeparator));
        // Checked before Add, which only asserts on a repeated name.
        if (!names.insert(name).second) {
            throw SerializationException("field '" + std::string(name) + "' is stored twice");
        }
        states.Add(std::string(name), std::string(valueText));
    }
    return states;
}

}  // namespace OsprelGames::Serialization
