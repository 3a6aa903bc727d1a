#pragma once
// The saved value text format: how each supported value, collection, vector, quaternion and colour is
// written as text and read back. Other builds and old installs read these texts, so every separator,
// number format and special word here is fixed. Numbers always use "." as decimal point and no group
// separators whatever the process locale.
#include <cmath>
#include <cstddef>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math/Color.h"
#include "framework/serialization/Decimal.h"
#include "framework/serialization/SerializationException.h"

namespace OsprelGames::Serialization {

namespace Detail {

template <class T, class... U>
inline constexpr bool IsOneOf = (std::is_same_v<T, U> || ...);

// Signed and unsigned integers of 8 to 64 bits; bool and the character types are not numbers here.
template <class T>
inline constexpr bool IsSavedInteger =
    std::conjunction_v<std::is_integral<T>, std::is_same<T, std::remove_cv_t<T>>> &&
    !IsOneOf<T, bool, char, wchar_t, char8_t, char16_t, char32_t>;

template <class T>
inline constexpr bool IsSavedVector = IsOneOf<T, glm::vec2, glm::vec3, glm::vec4>;

template <class T>
inline constexpr bool IsSavedOther = IsOneOf<T, std::string, std::optional<std::string>, bool, char16_t,
                                             Decimal, float, double, glm::quat, Engine::Color>;

}  // namespace Detail

// The value types a saved field may hold: text (std::string, or std::optional<std::string> where the text
// may be missing), bool, the signed and unsigned integers of 8 to 64 bits, char16_t (one UTF-16 unit),
// Decimal, float, double, glm::vec2, glm::vec3, glm::vec4, glm::quat and Engine::Color. Exact types only:
// an enumeration, a type derived from one of these or another container is not a saved value.
template <class T>
concept SerializableValue = Detail::IsSavedInteger<T> || Detail::IsSavedVector<T> || Detail::IsSavedOther<T>;

// A collection of saved values: arrays, vectors, spans.
template <class R>
concept SerializableCollection =
    std::ranges::input_range<R> && SerializableValue<std::ranges::range_value_t<R>>;

class SerializationUtils {
public:
    // Number format of floating values: fixed-point with exactly 7 digits after the point.
    static constexpr std::string_view StringFormat = "F7";
    static constexpr int FractionDigits = 7;
    // Between the elements of a collection.
    static constexpr char CollectionElementsSeperator = '#';
    // The text of a missing value.
    static constexpr std::string_view NullValue = "Nil";
    // The preferences key of a component whose settings were never given one.
    static constexpr std::string_view UndefinedPrefsKey = "Undefined";

    // Whether T is one of the supported value types (the SerializableValue concept as a query).
    template <class T>
    [[nodiscard]] static constexpr bool IsTypeSupported() {
        return SerializableValue<T>;
    }

    // The value text of `value`: text as itself (a missing text as "Nil"), bool as "True"/"False",
    // integers in decimal, floating values as "F7" fixed-point, vectors and quaternions as "(x, y, z)",
    // colours as "RGBA(r, g, b, a)".
    template <class T>
    [[nodiscard]] static std::string FromObjectToString(const T& value);

    // The value of type T read from a value text. Floating values that do not parse read as 0 with a
    // logged error; other values that do not parse throw SerializationException. "Nil" reads as a missing
    // text (the empty text for a plain std::string).
    template <class T>
    [[nodiscard]] static T FromStringToObject(std::string_view value);

    // The elements' value texts joined with "#"; an empty collection gives the empty text.
    template <class R>
    [[nodiscard]] static std::string FromCollectionToString(const R& collection);

    // The elements of a collection text, in order; empty pieces between "#" are dropped.
    template <class T>
    [[nodiscard]] static std::vector<T> FromStringToArray(std::string_view value);
    // Same as FromStringToArray, for fields that are lists rather than arrays.
    template <class T>
    [[nodiscard]] static std::vector<T> FromStringToList(std::string_view value);

    // Whether `value` equals the stored `serializedValue`: exact equality for text, bool, integers,
    // characters and numbers; vectors and colours after rounding `value` through its text, within a squared
    // distance of 1e-10; quaternions after the same rounding, by a dot product above 0.999999.
    template <class T>
    [[nodiscard]] static bool CompareValueWithSerializedValue(const T& value, const T& serializedValue);

    // The float of an invariant-culture number text (the reader of FromStringToObject<float>), or none;
    // nothing is logged. For data files where a bad number must stop the reader.
    [[nodiscard]] static std::optional<float> TryParseFloatString(std::string_view value);

    [[nodiscard]] static std::string FromVector2ToString(const glm::vec2& value);
    [[nodiscard]] static std::string FromVector3ToString(const glm::vec3& value);
    [[nodiscard]] static std::string FromVector4ToString(const glm::vec4& value);
    [[nodiscard]] static std::string FromQuaternionToString(const glm::quat& value);
    [[nodiscard]] static std::string FromColorToString(const Engine::Color& value);

    // Read "(x, y)"-like texts: the first and last characters are dropped unexamined ("RGBA(" and ")" for
    // colours), the rest is split at ",". Throw SerializationException when the text is too short or has
    // too few components; a component that does not parse reads as 0 with a logged error.
    [[nodiscard]] static glm::vec2 FromStringToVector2(std::string_view value);
    [[nodiscard]] static glm::vec3 FromStringToVector3(std::string_view value);
    [[nodiscard]] static glm::vec4 FromStringToVector4(std::string_view value);
    [[nodiscard]] static glm::quat FromStringToQuaternion(std::string_view value);
    [[nodiscard]] static Engine::Color FromStringToColor(std::string_view value);

private:
    static float ParseFloatString(std::string_view value);
    static double ParseDoubleString(std::string_view value);
    static Decimal ParseDecimalString(std::string_view value);
    static std::string FromFormattableToString(float value);
    static std::string FromFormattableToString(double value);

    static std::string FromSignedToString(long long value);
    static std::string FromUnsignedToString(unsigned long long value);
    static long long ParseSignedString(std::string_view value, long long min, long long max);
    static unsigned long long ParseUnsignedString(std::string_view value, unsigned long long max);
    static bool ParseBoolString(std::string_view value);
    static std::string FromCharToString(char16_t value);
    static char16_t ParseCharString(std::string_view value);

    // Reads `count` floats from a vector or colour text whose first `prefixLength` characters and last
    // character are the brackets.
    static void ReadComponents(std::string_view value, size_t prefixLength, float* components, int count);
    static std::string WriteComponents(std::string_view prefix, const float* components, int count);
    static size_t CountCollectionElements(std::string_view value);
};

// ---- templates ----

template <class T>
std::string SerializationUtils::FromObjectToString(const T& value) {
    static_assert(SerializableValue<T>,
                  "Type is not supported: see SerializableValue for the saved value types.");
    if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        return value ? *value : std::string(NullValue);
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_same_v<T, char16_t>) {
        return FromCharToString(value);
    } else if constexpr (Detail::IsSavedInteger<T>) {
        if constexpr (std::is_signed_v<T>) {
            return FromSignedToString(value);
        } else {
            return FromUnsignedToString(value);
        }
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        return FromFormattableToString(value);
    } else if constexpr (std::is_same_v<T, Decimal>) {
        return value.ToFixed(FractionDigits);
    } else if constexpr (std::is_same_v<T, glm::vec2>) {
        return FromVector2ToString(value);
    } else if constexpr (std::is_same_v<T, glm::vec3>) {
        return FromVector3ToString(value);
    } else if constexpr (std::is_same_v<T, glm::vec4>) {
        return FromVector4ToString(value);
    } else if constexpr (std::is_same_v<T, glm::quat>) {
        return FromQuaternionToString(value);
    } else if constexpr (std::is_same_v<T, Engine::Color>) {
        return FromColorToString(value);
    }
}

template <class T>
T SerializationUtils::FromStringToObject(std::string_view value) {
    static_assert(SerializableValue<T>,
                  "Type is not supported: see SerializableValue for the saved value types.");
    if constexpr (std::is_same_v<T, std::string>) {
        return value == NullValue ? std::string() : std::string(value);
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        return value == NullValue ? std::nullopt : std::optional<std::string>(std::string(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return ParseBoolString(value);
    } else if constexpr (std::is_same_v<T, char16_t>) {
        return ParseCharString(value);
    } else if constexpr (Detail::IsSavedInteger<T>) {
        if constexpr (std::is_signed_v<T>) {
            return T(ParseSignedString(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
        } else {
            return T(ParseUnsignedString(value, std::numeric_limits<T>::max()));
        }
    } else if constexpr (std::is_same_v<T, float>) {
        return ParseFloatString(value);
    } else if constexpr (std::is_same_v<T, double>) {
        return ParseDoubleString(value);
    } else if constexpr (std::is_same_v<T, Decimal>) {
        return ParseDecimalString(value);
    } else if constexpr (std::is_same_v<T, glm::vec2>) {
        return FromStringToVector2(value);
    } else if constexpr (std::is_same_v<T, glm::vec3>) {
        return FromStringToVector3(value);
    } else if constexpr (std::is_same_v<T, glm::vec4>) {
        return FromStringToVector4(value);
    } else if constexpr (std::is_same_v<T, glm::quat>) {
        return FromStringToQuaternion(value);
    } else if constexpr (std::is_same_v<T, Engine::Color>) {
        return FromStringToColor(value);
    }
}

template <class R>
std::string SerializationUtils::FromCollectionToString(const R& collection) {
    static_assert(SerializableCollection<R>,
                  "Type is not supported: a collection of saved values (see SerializableValue) is needed.");
    std::string text;
    bool first = true;
    for (const auto& element : collection) {
        if (!first) text += CollectionElementsSeperator;
        text += FromObjectToString(static_cast<const std::ranges::range_value_t<R>&>(element));
        first = false;
    }
    return text;
}

template <class T>
std::vector<T> SerializationUtils::FromStringToArray(std::string_view value) {
    static_assert(SerializableValue<T>,
                  "Type is not supported: see SerializableValue for the saved value types.");
    std::vector<T> elements;
    elements.reserve(CountCollectionElements(value));
    size_t start = 0;
    while (start <= value.size()) {
        size_t end = value.find(CollectionElementsSeperator, start);
        if (end == std::string_view::npos) end = value.size();
        if (end > start) elements.push_back(FromStringToObject<T>(value.substr(start, end - start)));
        start = end + 1;
    }
    return elements;
}

template <class T>
std::vector<T> SerializationUtils::FromStringToList(std::string_view value) {
    return FromStringToArray<T>(value);
}

template <class T>
bool SerializationUtils::CompareValueWithSerializedValue(const T& value, const T& serializedValue) {
    static_assert(SerializableValue<T>,
                  "Type is not supported: see SerializableValue for the saved value types.");
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        // Value equality as the stored data's other readers define it: NaN equals NaN.
        return value == serializedValue || (std::isnan(value) && std::isnan(serializedValue));
    } else if constexpr (Detail::IsSavedVector<T>) {
        const T difference = FromStringToObject<T>(FromObjectToString(value)) - serializedValue;
        float squared = 0;
        for (int i = 0; i < T::length(); ++i) squared += difference[i] * difference[i];
        return squared < 1e-10f;
    } else if constexpr (std::is_same_v<T, Engine::Color>) {
        const glm::vec4 difference =
            FromStringToColor(FromColorToString(value)).ToVec4() - serializedValue.ToVec4();
        return difference.x * difference.x + difference.y * difference.y + difference.z * difference.z +
                   difference.w * difference.w <
               1e-10f;
    } else if constexpr (std::is_same_v<T, glm::quat>) {
        const glm::vec4 rounded = FromStringToVector4(FromQuaternionToString(value));
        const float dot = rounded.x * serializedValue.x + rounded.y * serializedValue.y +
                          rounded.z * serializedValue.z + rounded.w * serializedValue.w;
        return dot > 0.999999f;
    } else {
        return value == serializedValue;
    }
}

}  // namespace OsprelGames::Serialization
