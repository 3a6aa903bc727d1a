// Feeds arbitrary bytes to the stored-text reader and to every value reader. Expected failures are
// SerializationException; anything else escaping, a sanitizer report, or a text that does not read back
// the way it was written is a finding.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Log.h"
#include "framework/serialization/SerializationException.h"
#include "framework/serialization/SerializationUtils.h"
#include "framework/serialization/Serializer.h"

namespace {

using namespace OsprelGames::Serialization;
using Utils = SerializationUtils;

// Parse errors are logged on every other input; keep them off the terminal.
class DiscardLogSink : public Engine::LogSink {
public:
    void Write(Engine::LogLevel, std::string_view) override {}
};

// Writing what was read and reading it again must reach a fixed point after one rounding.
template <class T>
void ReadValue(std::string_view text) {
    try {
        const T value = Utils::FromStringToObject<T>(text);
        const std::string written = Utils::FromObjectToString(value);
        const T again = Utils::FromStringToObject<T>(written);
        if (Utils::FromObjectToString(again) != written) __builtin_trap();
    } catch (const SerializationException&) {
    }
    try {
        const auto elements = Utils::FromStringToList<T>(text);
        if (elements.size() > text.size()) __builtin_trap();
        (void)Utils::FromCollectionToString(elements);
    } catch (const SerializationException&) {
    }
}

void ReadAsEveryType(std::string_view text) {
    ReadValue<std::string>(text);
    ReadValue<std::optional<std::string>>(text);
    ReadValue<bool>(text);
    ReadValue<char16_t>(text);
    ReadValue<int8_t>(text);
    ReadValue<uint8_t>(text);
    ReadValue<int16_t>(text);
    ReadValue<uint16_t>(text);
    ReadValue<int32_t>(text);
    ReadValue<uint32_t>(text);
    ReadValue<long long>(text);
    ReadValue<unsigned long long>(text);
    ReadValue<float>(text);
    ReadValue<double>(text);
    ReadValue<Decimal>(text);
    ReadValue<glm::vec2>(text);
    ReadValue<glm::vec3>(text);
    ReadValue<glm::vec4>(text);
    ReadValue<glm::quat>(text);
    ReadValue<Engine::Color>(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static DiscardLogSink sink;
    static Engine::ScopedLogSink scope(sink);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    try {
        const StatesDictionary states = Serializer::GetStateDictinaryFromSerializableString(text);
        const std::string stored = Serializer::GetSerializableStringFromStatesDictionary(states);
        if (!(Serializer::GetStateDictinaryFromSerializableString(stored) == states)) __builtin_trap();
        for (const auto& [name, valueText] : states) ReadAsEveryType(valueText);
    } catch (const SerializationException&) {
    }
    ReadAsEveryType(text);
    return 0;
}
