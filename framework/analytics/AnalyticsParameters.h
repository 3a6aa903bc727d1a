#pragma once
// The typed parameter record of an analytics event (AnalyticsParameters), its per-type maps
// (AnalyticsParameterDictionary<T>), and the name-plus-record that listeners receive (AnalyticsEventData).
//
// Maps enumerate in first-insertion order: overwriting a key keeps its place, clearing restarts the order.
// The stored form (ToJson / FromJson) is a stored format: one compact JSON object with the members
// "_ints", "_floats", "_bools", "_strings" in this order, each {"_keys":[...],"_values":[...]}.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Memory.h"

namespace OsprelGames::Analytics {

// An untyped parameter value; std::monostate is "none" (what a missing key reads as).
using AnalyticsValue = std::variant<std::monostate, int, float, bool, std::string>;

// A small map from key to value that enumerates in first-insertion order. Keys are exact,
// case-sensitive strings. Clearing keeps the entries' storage (their keys' and values' room too) for
// the next fill, so a record refilled from event to event stops asking for memory.
template <class T>
class AnalyticsParameterMap {
public:
    using Entry = std::pair<std::string, T>;

    AnalyticsParameterMap() = default;
    AnalyticsParameterMap(const AnalyticsParameterMap& other) { *this = other; }
    AnalyticsParameterMap(AnalyticsParameterMap&& other) noexcept
        : _entries(std::move(other._entries)), _size(other._size) {
        other._entries.clear();
        other._size = 0;
    }
    // Copies into the entries already here, so their room is reused.
    AnalyticsParameterMap& operator=(const AnalyticsParameterMap& other) {
        if (this == &other) return *this;
        Clear();
        for (const Entry& entry : other) Append(entry.first, entry.second);
        return *this;
    }
    AnalyticsParameterMap& operator=(AnalyticsParameterMap&& other) noexcept {
        if (this == &other) return *this;
        _entries = std::move(other._entries);
        _size = other._size;
        other._entries.clear();
        other._size = 0;
        return *this;
    }
    ~AnalyticsParameterMap() = default;

    // The value of `key`, or nullptr.
    [[nodiscard]] T* Find(std::string_view key) {
        for (std::size_t i = 0; i < _size; ++i) {
            if (_entries[i].first == key) return &_entries[i].second;
        }
        return nullptr;
    }
    [[nodiscard]] const T* Find(std::string_view key) const {
        for (std::size_t i = 0; i < _size; ++i) {
            if (_entries[i].first == key) return &_entries[i].second;
        }
        return nullptr;
    }
    // Overwrites the value in place, or appends the pair.
    void Set(std::string_view key, T value) {
        if (T* existing = Find(key)) {
            *existing = std::move(value);
        } else {
            Append(key, std::move(value));
        }
    }
    // Room for `count` entries whose keys, and string values, have up to `keyLength` characters, made
    // now: filling the map up to there asks for no memory.
    void Reserve(std::size_t count, std::size_t keyLength) {
        _entries.reserve(count);
        while (_entries.size() < count) _entries.emplace_back();
        for (Entry& entry : _entries) {
            entry.first.reserve(keyLength);
            if constexpr (std::is_same_v<T, std::string>) {
                entry.second.reserve(keyLength);
            } else if constexpr (std::is_same_v<T, AnalyticsValue>) {
                if (!std::holds_alternative<std::string>(entry.second))
                    entry.second.template emplace<std::string>();
                std::get<std::string>(entry.second).reserve(keyLength);
            }
        }
    }
    // Set from a value T can be assigned from (a string from a view), copied into the room the
    // entry already has.
    template <class V>
    void Assign(std::string_view key, const V& value) {
        if (T* existing = Find(key)) {
            *existing = value;
        } else {
            Append(key, value);
        }
    }
    void Clear() { _size = 0; }
    [[nodiscard]] std::size_t Size() const { return _size; }
    [[nodiscard]] bool IsEmpty() const { return _size == 0; }
    [[nodiscard]] typename Engine::PoolVector<Entry>::const_iterator begin() const {
        return _entries.begin();
    }
    [[nodiscard]] typename Engine::PoolVector<Entry>::const_iterator end() const {
        return _entries.begin() + static_cast<std::ptrdiff_t>(_size);
    }

private:
    template <class V>
    void Append(std::string_view key, V&& value) {
        if (_size < _entries.size()) {
            Entry& entry = _entries[_size];
            entry.first.assign(key);
            entry.second = std::forward<V>(value);
        } else {
            _entries.emplace_back(std::string(key), std::forward<V>(value));
        }
        ++_size;
    }

    // On the engine's free lists: every event builds its maps anew. Entries past _size are kept
    // for reuse.
    Engine::PoolVector<Entry> _entries;
    std::size_t _size = 0;
};

// One typed map of a parameter record, with the two parallel lists its stored form is made of.
template <class T>
class AnalyticsParameterDictionary {
public:
    using Callback = std::function<void(const std::string& key, const T& value)>;

    virtual ~AnalyticsParameterDictionary() = default;

    // The live map (not a copy).
    virtual AnalyticsParameterMap<T>& GetParams() { return _params; }
    [[nodiscard]] virtual const AnalyticsParameterMap<T>& GetParams() const { return _params; }
    // Inserts the pair or overwrites the value of an existing key.
    virtual void Set(std::string_view key, T value) { _params.Set(key, std::move(value)); }
    // See AnalyticsParameterMap::Assign.
    template <class V>
    void Assign(std::string_view key, const V& value) {
        _params.Assign(key, value);
    }
    [[nodiscard]] virtual bool ContainsKey(std::string_view key) const {
        return _params.Find(key) != nullptr;
    }
    // The stored value, or T's default (0, 0.0, false, "", none) for a missing key.
    [[nodiscard]] virtual T GetValue(std::string_view key) const {
        const T* value = _params.Find(key);
        return value ? *value : T{};
    }
    // callback(key, value) per entry in order; an empty callback calls nothing.
    virtual void IterateOver(const Callback& callback) const {
        if (!callback) return;
        for (const auto& [key, value] : _params) callback(key, value);
    }
    // Empties the map (the stored-form lists are left as they are).
    virtual void Clear() { _params.Clear(); }
    [[nodiscard]] virtual bool IsEmpty() const { return _params.IsEmpty(); }
    // See AnalyticsParameterMap::Reserve.
    void Reserve(std::size_t count, std::size_t keyLength) { _params.Reserve(count, keyLength); }

    // Before writing the stored form: the lists become the map's entries, in order.
    virtual void OnBeforeSerialize() {
        _keys.clear();
        _values.clear();
        for (const auto& [key, value] : _params) {
            _keys.push_back(key);
            _values.push_back(value);
        }
    }
    // After reading the stored form: the map becomes the lists' pairs (a repeated key keeps its last
    // value). The lists stay as they are.
    virtual void OnAfterDeserialize() {
        _params.Clear();
        const std::size_t count = _keys.size() < _values.size() ? _keys.size() : _values.size();
        for (std::size_t i = 0; i < count; ++i) _params.Set(_keys[i], _values[i]);
    }

    // The stored-form lists, for the JSON writer and reader.
    [[nodiscard]] const std::vector<std::string>& Keys() const { return _keys; }
    [[nodiscard]] const std::vector<T>& Values() const { return _values; }
    void SetLists(std::vector<std::string> keys, std::vector<T> values) {
        _keys = std::move(keys);
        _values = std::move(values);
    }

private:
    std::vector<std::string> _keys;
    std::vector<T> _values;
    AnalyticsParameterMap<T> _params;
};

// The typed parameters of one analytics event. The same key may live in several typed maps; they are
// independent. The untyped view merges them (int, then float, bool, string: a later kind's value wins,
// the first kind's place is kept); it is rebuilt on every ToObjectDictionary / IterateOverObjects.
class AnalyticsParameters {
public:
    template <class T>
    using Callback = std::function<void(const std::string& key, const T& value)>;

    AnalyticsParameters() = default;
    AnalyticsParameters(const AnalyticsParameters&) = default;
    AnalyticsParameters& operator=(const AnalyticsParameters&) = default;
    virtual ~AnalyticsParameters() = default;

    // Reads of a missing key give 0, 0.0, false and "".
    [[nodiscard]] virtual int GetInt(std::string_view key) const;
    virtual void SetInt(std::string_view key, int value);
    // Stores value + GetInt(key).
    virtual void AddInt(std::string_view key, int value);
    [[nodiscard]] virtual float GetFloat(std::string_view key) const;
    virtual void SetFloat(std::string_view key, float value);
    virtual void AddFloat(std::string_view key, float value);
    [[nodiscard]] virtual bool GetBool(std::string_view key) const;
    virtual void SetBool(std::string_view key, bool value);
    // Stores value OR GetBool(key): false can become true, never the reverse.
    virtual void AddBool(std::string_view key, bool value);
    [[nodiscard]] virtual std::string GetString(std::string_view key) const;
    // Copied into the room the entry already has.
    virtual void SetString(std::string_view key, std::string_view value);
    // Appends value to the stored string.
    virtual void AddString(std::string_view key, std::string_view value);

    virtual void IterateOverInts(const Callback<int>& callback) const;
    virtual void IterateOverFloats(const Callback<float>& callback) const;
    virtual void IterateOverBools(const Callback<bool>& callback) const;
    virtual void IterateOverStrings(const Callback<std::string>& callback) const;
    // Rebuilds the merged view, then walks it.
    virtual void IterateOverObjects(const Callback<AnalyticsValue>& callback);
    // Rebuilds the merged view and returns it (live until the next rebuild or Clear).
    virtual AnalyticsParameterMap<AnalyticsValue>& ToObjectDictionary();

    // Empties all maps, the merged view included.
    virtual void Clear();
    [[nodiscard]] virtual bool IsEmpty() const;
    // Room in each typed map and the merged view for `count` keys of up to `keyLength` characters,
    // made now, for a record refilled all along (see AnalyticsParameterMap::Reserve).
    void Reserve(std::size_t count, std::size_t keyLength);
    // Merges `other` in through SetInt, SetFloat, SetBool, SetString, in its order; keys only this
    // record has stay.
    virtual void Set(const AnalyticsParameters& other);
    // The same walk through AddInt, AddFloat, AddBool, AddString.
    virtual void Add(const AnalyticsParameters& other);

    // The stored form, one compact line.
    [[nodiscard]] std::string ToJson();
    // Replaces the typed maps by the stored form in `text`; the merged view is emptied. A missing member
    // reads as empty. Text that is not JSON, a member of the wrong kind, a value of the wrong type or lists
    // of unequal length fail with the reason in `error`, leaving the record as it was.
    bool FromJson(std::string_view text, std::string* error = nullptr);

protected:
    // Rebuilds the merged view from the typed maps.
    virtual void UpdateObjectParams();

private:
    AnalyticsParameterDictionary<int> _ints;
    AnalyticsParameterDictionary<float> _floats;
    AnalyticsParameterDictionary<bool> _bools;
    AnalyticsParameterDictionary<std::string> _strings;
    AnalyticsParameterDictionary<AnalyticsValue> _objects;
};

// A new, empty record on the engine's free lists: events are built all race long.
[[nodiscard]] std::shared_ptr<AnalyticsParameters> MakeAnalyticsParameters();

// What a listener receives: the event name and its record (shared; not changed after it is sent).
struct AnalyticsEventData {
    AnalyticsEventData(std::string name, std::shared_ptr<AnalyticsParameters> parameters)
        : name(std::move(name)), parameters(std::move(parameters)) {}

    std::string name;
    std::shared_ptr<AnalyticsParameters> parameters;
};

}  // namespace OsprelGames::Analytics
