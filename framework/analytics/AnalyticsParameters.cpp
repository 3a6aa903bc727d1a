/*
 * Keeps an analytics event's parameters in one map per type, merges records, and converts them to
 * and from stored JSON. Plain setters and getters go straight to the typed maps, the Add methods
 * read through a getter and store through the matching setter, and record merges replay another
 * record through those same methods. The merged view is derived state: writes to the typed maps
 * leave it alone, so it is rebuilt before it is walked or handed out. Loading parses into a
 * separate record first and replaces this one only once every member has been accepted.
 */
#include "framework/analytics/AnalyticsParameters.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/Memory.h"
#include "engine/platform/CharConv.h"
#include "engine/platform/Json.h"

namespace OsprelGames::Analytics {

// allocate_shared places the record and its reference count in one block taken from the pool
// allocator. The maps inside start empty and get their entries separately as they fill.
std::shared_ptr<AnalyticsParameters> MakeAnalyticsParameters() {
    return std::allocate_shared<AnalyticsParameters>(Engine::PoolAllocator<AnalyticsParameters>{});
}

namespace {

using Json = nlohmann::ordered_json;

// The float's shortest decimal form as a double, so 2.99f is written "2.99" and reads back as 2.99f.
double FloatForJson(float value) {
    // NaN and infinity have no decimal digits to shorten, so they skip the trip through text.
    if (!std::isfinite(value)) return value;
    char buffer[32];
    // The float itself is formatted, not a double made from it. Widening first would bring out the
    // digits of the binary value: 2.99f is about 2.9900000095 as a double.
    const auto written = Engine::ToChars(buffer, buffer + sizeof buffer, value);
    double result = value;
    Engine::FromChars(buffer, written.ptr, result);
    return result;
}

// Only float needs a conversion; int, bool and string go into the JSON value as they are.
template <class T>
Json ValueToJson(const T& value) {
    if constexpr (std::is_same_v<T, float>) {
        return FloatForJson(value);
    } else {
        return value;
    }
}

// Strict by type: a value of another JSON kind gives nullopt instead of being converted, so the
// string "5" is no int and 1 is no bool. The one leniency is that a float also accepts whole
// numbers, so 3 reads as 3.0f.
template <class T>
std::optional<T> ValueFromJson(const Json& value) {
    if constexpr (std::is_same_v<T, int>) {
        // A number written with a fraction is refused here even when it is whole, such as 3.0.
        if (!value.is_number_integer()) return std::nullopt;
        // The JSON library keeps non-negative parsed integers as unsigned and negative ones as
        // signed. Each is read in its own 64-bit type and range-checked before narrowing;
        // otherwise 4294967297 would turn into 1.
        if (value.is_number_unsigned()) {
            const auto number = value.get<unsigned long long>();
            if (number > static_cast<unsigned long long>(INT_MAX)) return std::nullopt;
            return static_cast<int>(number);
        }
        const auto number = value.get<long long>();
        if (number < INT_MIN || number > INT_MAX) return std::nullopt;
        return static_cast<int>(number);
    } else if constexpr (std::is_same_v<T, float>) {
        // A float's finite range only: infinity would be written back as null, which never reads again.
        if (!value.is_number()) return std::nullopt;
        const double number = value.get<double>();
        // Written as a negated <= so that NaN, which fails every comparison, is refused along with
        // values past the float range such as 1e39.
        if (!(std::abs(number) <= static_cast<double>(std::numeric_limits<float>::max())))
            return std::nullopt;
        return static_cast<float>(number);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) return std::nullopt;
        return value.get<bool>();
    } else {
        if (!value.is_string()) return std::nullopt;
        return value.get<std::string>();
    }
}

// Completes the "is not ..." error text for an element that ValueFromJson<T> refused.
template <class T>
const char* KindName() {
    if constexpr (std::is_same_v<T, int>) return "a 32-bit integer";
    if constexpr (std::is_same_v<T, float>) return "a number";
    if constexpr (std::is_same_v<T, bool>) return "true or false";
    return "a string";
}

// Refreshes the dictionary's lists from its live map before reading them, since Set and Clear do
// not touch the lists. This is why the dictionary is taken as non-const.
template <class T>
Json DictionaryToJson(AnalyticsParameterDictionary<T>& dictionary) {
    dictionary.OnBeforeSerialize();
    // Starting from an explicit array makes an empty map write [] and not null, which
    // DictionaryFromJson would refuse as "not an array".
    Json keys = Json::array();
    for (const std::string& key : dictionary.Keys()) keys.push_back(key);
    Json values = Json::array();
    // Naming T converts each element to a plain bool where std::vector<bool> yields a proxy.
    for (const auto& value : dictionary.Values()) values.push_back(ValueToJson<T>(value));
    Json member;
    member["_keys"] = std::move(keys);
    member["_values"] = std::move(values);
    return member;
}

// Reads one member ("_ints", ...) of the stored form into `dictionary`; a missing member is empty.
template <class T>
bool DictionaryFromJson(const Json& record, const char* name, AnalyticsParameterDictionary<T>& dictionary,
                        std::string& error) {
    // Both lists are filled locally, and the dictionary is touched only after the checks have
    // passed. With no member in the record they stay empty, so the dictionary ends up empty too.
    std::vector<std::string> keys;
    std::vector<T> values;
    const auto member = record.find(name);
    if (member != record.end()) {
        if (!member->is_object()) {
            error = std::string("'") + name + "' is not an object";
            return false;
        }
        const auto keysJson = member->find("_keys");
        if (keysJson != member->end()) {
            if (!keysJson->is_array()) {
                error = std::string("'") + name + "._keys' is not an array";
                return false;
            }
            for (size_t i = 0; i < keysJson->size(); ++i) {
                const Json& key = (*keysJson)[i];
                if (!key.is_string()) {
                    error = std::string("'") + name + "._keys[" + std::to_string(i) + "]' is not a string";
                    return false;
                }
                keys.push_back(key.get<std::string>());
            }
        }
        const auto valuesJson = member->find("_values");
        if (valuesJson != member->end()) {
            if (!valuesJson->is_array()) {
                error = std::string("'") + name + "._values' is not an array";
                return false;
            }
            for (size_t i = 0; i < valuesJson->size(); ++i) {
                std::optional<T> value = ValueFromJson<T>((*valuesJson)[i]);
                if (!value) {
                    // Names the exact element, for example "'_ints._values[2]' is not a 32-bit
                    // integer".
                    error = std::string("'") + name + "._values[" + std::to_string(i) + "]' is not " +
                            KindName<T>();
                    return false;
                }
                values.push_back(std::move(*value));
            }
        }
        // Keys and values pair up by index, so a differing count is an error. It also catches an
        // object with one list missing: two "_keys" without "_values" reports 2 keys but 0 values.
        if (keys.size() != values.size()) {
            error = std::string("'") + name + "' has " + std::to_string(keys.size()) + " keys but " +
                    std::to_string(values.size()) + " values";
            return false;
        }
    }
    // The lists have to be set first, because OnAfterDeserialize builds the map from them.
    dictionary.SetLists(std::move(keys), std::move(values));
    dictionary.OnAfterDeserialize();
    return true;
}

}  // namespace

int AnalyticsParameters::GetInt(std::string_view key) const {
    return _ints.GetValue(key);
}
// A merged view handed out earlier does not see this write until the next rebuild; the same goes
// for the other setters.
void AnalyticsParameters::SetInt(std::string_view key, int value) {
    _ints.Set(key, value);
}
void AnalyticsParameters::AddInt(std::string_view key, int value) {
    SetInt(key, value + GetInt(key));
}

float AnalyticsParameters::GetFloat(std::string_view key) const {
    return _floats.GetValue(key);
}
void AnalyticsParameters::SetFloat(std::string_view key, float value) {
    _floats.Set(key, value);
}
void AnalyticsParameters::AddFloat(std::string_view key, float value) {
    SetFloat(key, GetFloat(key) + value);
}

bool AnalyticsParameters::GetBool(std::string_view key) const {
    return _bools.GetValue(key);
}
void AnalyticsParameters::SetBool(std::string_view key, bool value) {
    _bools.Set(key, value);
}
// Adding false to a missing key still stores an entry with false, so the key then shows up in
// walks and in the stored form.
void AnalyticsParameters::AddBool(std::string_view key, bool value) {
    SetBool(key, value || GetBool(key));
}

std::string AnalyticsParameters::GetString(std::string_view key) const {
    return _strings.GetValue(key);
}
void AnalyticsParameters::SetString(std::string_view key, std::string_view value) {
    _strings.Assign(key, value);
}
// Joins in a copy and stores the result through SetString. A missing key reads as "", so the first
// call simply stores value: "" then "ab" gives "ab", and adding "c" gives "abc".
void AnalyticsParameters::AddString(std::string_view key, std::string_view value) {
    std::string joined = GetString(key);
    joined += value;
    SetString(key, joined);
}

void AnalyticsParameters::IterateOverInts(const Callback<int>& callback) const {
    _ints.IterateOver(callback);
}
void AnalyticsParameters::IterateOverFloats(const Callback<float>& callback) const {
    _floats.IterateOver(callback);
}
void AnalyticsParameters::IterateOverBools(const Callback<bool>& callback) const {
    _bools.IterateOver(callback);
}
void AnalyticsParameters::IterateOverStrings(const Callback<std::string>& callback) const {
    _strings.IterateOver(callback);
}

// The callback must not call ToObjectDictionary or IterateOverObjects on the same record, as that
// would rebuild the map being walked.
void AnalyticsParameters::IterateOverObjects(const Callback<AnalyticsValue>& callback) {
    UpdateObjectParams();
    _objects.IterateOver(callback);
}

AnalyticsParameterMap<AnalyticsValue>& AnalyticsParameters::ToObjectDictionary() {
    UpdateObjectParams();
    return _objects.GetParams();
}

// The order of the four walks decides the merge. With int "A" = 1, int "B" = 2 and string "A" =
// "x", the view lists "A" = "x" first and then "B" = 2.
void AnalyticsParameters::UpdateObjectParams() {
    _objects.Clear();
    _ints.IterateOver([this](const std::string& key, int value) { _objects.Set(key, value); });
    _floats.IterateOver([this](const std::string& key, float value) { _objects.Set(key, value); });
    _bools.IterateOver([this](const std::string& key, bool value) { _objects.Set(key, value); });
    _strings.IterateOver(
        [this](const std::string& key, const std::string& value) { _objects.Assign(key, value); });
}

void AnalyticsParameters::Clear() {
    _ints.Clear();
    _floats.Clear();
    _bools.Clear();
    _strings.Clear();
    _objects.Clear();
}

// Counts the merged view as well, so a record whose typed maps are empty is still not empty if an
// entry was put into the map from ToObjectDictionary.
bool AnalyticsParameters::IsEmpty() const {
    return _ints.IsEmpty() && _floats.IsEmpty() && _bools.IsEmpty() && _strings.IsEmpty() &&
           _objects.IsEmpty();
}

// The merged view holds the distinct keys of all four typed maps together. With count 16, ten ints
// and ten floats under different names need 20 merged entries, so that map would still grow.
void AnalyticsParameters::Reserve(std::size_t count, std::size_t keyLength) {
    _ints.Reserve(count, keyLength);
    _floats.Reserve(count, keyLength);
    _bools.Reserve(count, keyLength);
    _strings.Reserve(count, keyLength);
    _objects.Reserve(count, keyLength);
}

void AnalyticsParameters::Set(const AnalyticsParameters& other) {
    other.IterateOverInts([this](const std::string& key, int value) { SetInt(key, value); });
    other.IterateOverFloats([this](const std::string& key, float value) { SetFloat(key, value); });
    other.IterateOverBools([this](const std::string& key, bool value) { SetBool(key, value); });
    other.IterateOverStrings(
        [this](const std::string& key, const std::string& value) { SetString(key, value); });
}

// Keys this record lacks start from the default, so they take the other's value. For shared keys,
// int 5 plus 3 gives 8, true with false stays true, and "a" with "b" gives "ab".
void AnalyticsParameters::Add(const AnalyticsParameters& other) {
    other.IterateOverInts([this](const std::string& key, int value) { AddInt(key, value); });
    other.IterateOverFloats([this](const std::string& key, float value) { AddFloat(key, value); });
    other.IterateOverBools([this](const std::string& key, bool value) { AddBool(key, value); });
    other.IterateOverStrings(
        [this](const std::string& key, const std::string& value) { AddString(key, value); });
}

std::string AnalyticsParameters::ToJson() {
    Json record;
    record["_ints"] = DictionaryToJson(_ints);
    record["_floats"] = DictionaryToJson(_floats);
    record["_bools"] = DictionaryToJson(_bools);
    record["_strings"] = DictionaryToJson(_strings);
    return Engine::ToJsonText(record);
}

// The && chain stops at the first member that fails, so the reason describes that one. `error` may
// be null and is left untouched on success.
bool AnalyticsParameters::FromJson(std::string_view text, std::string* error) {
    std::string reason;
    const std::optional<Json> record = Engine::ParseJson(text, &reason);
    if (record && !record->is_object()) reason = "not a JSON object";
    AnalyticsParameters read;
    const bool ok = record && record->is_object() &&
                    DictionaryFromJson(*record, "_ints", read._ints, reason) &&
                    DictionaryFromJson(*record, "_floats", read._floats, reason) &&
                    DictionaryFromJson(*record, "_bools", read._bools, reason) &&
                    DictionaryFromJson(*record, "_strings", read._strings, reason);
    if (!ok) {
        if (error) *error = reason;
        return false;
    }
    // Reached only when all four members were read, so a failure in "_strings" cannot leave new
    // ints beside old strings.
    _ints = std::move(read._ints);
    _floats = std::move(read._floats);
    _bools = std::move(read._bools);
    _strings = std::move(read._strings);
    _objects.Clear();
    return true;
}

}  // namespace OsprelGames::Analytics
