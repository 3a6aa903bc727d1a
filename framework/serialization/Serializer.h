#pragma once
// Joins a component's saved fields into the one text stored under its preferences key, and splits it
// back. Stored text is "name!value;" per field, in the component's order, with no escaping and no white
// space: other builds and old installs read it.
#include <string>
#include <string_view>

#include "engine/core/Memory.h"
#include "framework/serialization/StatesDictionary.h"

namespace Engine {
class PrefsStore;
}

namespace OsprelGames::Serialization {

class ISerializableComponent;

class Serializer {
public:
    // Between a field name and its value text.
    static constexpr char KeySeparator = '!';
    // After every entry.
    static constexpr char EndingSeparator = ';';

    // Stores the component's states as text under its key in its scene's preferences store, replacing what
    // was there; `updateStorage` also flushes the store to disk now.
    static void Save(ISerializableComponent& component, bool updateStorage = true);
    static void Save(ISerializableComponent& component, Engine::PrefsStore& prefs, bool updateStorage = true);
    // Reads the text stored under the component's key into its fields; nothing stored (or the empty text)
    // leaves them as they are. A text that breaks the grammar, or a value its fields cannot read, is
    // logged as an error naming the key and returns false.
    [[nodiscard]] static bool Load(ISerializableComponent& component);
    [[nodiscard]] static bool Load(ISerializableComponent& component, Engine::PrefsStore& prefs);

    // The stored text of `statesDictinary`: name, "!", value text, ";" for each entry in order.
    [[nodiscard]] static std::string GetSerializableStringFromStatesDictionary(
        const StatesDictionary& statesDictinary);
    // The same text appended to `text`.
    static void AppendSerializableString(const StatesDictionary& statesDictinary, std::string& text);
    static void AppendSerializableString(const StatesDictionary& statesDictinary, Engine::PoolString& text);
    // The fields of a stored text. Pieces between ";" that are empty are skipped; a value text ends at its
    // first "!". Throws SerializationException for a piece without "!" or a field name given twice.
    [[nodiscard]] static StatesDictionary GetStateDictinaryFromSerializableString(
        std::string_view serializableString);
};

}  // namespace OsprelGames::Serialization
