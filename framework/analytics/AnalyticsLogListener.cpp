/*
 * Turns analytics events and user values into JSON and hands them to an analytics service, a text
 * stream or both, whichever is set. Events pass through Write, which fills one JSON object and
 * shares it between the two targets; single user values go through WriteUserData. Floats take a
 * detour through decimal text on both paths, so they show the digits a person would expect.
 */
#include "framework/analytics/AnalyticsLogListener.h"

#include <charconv>
#include <cmath>
#include <ostream>

#include "engine/platform/AnalyticsService.h"
#include "engine/platform/CharConv.h"
#include "engine/platform/Json.h"

namespace OsprelGames::Analytics {

namespace {

// A float as its shortest decimal form, so 2.99f prints "2.99" rather than 2.990000009536743.
Engine::PoolJson FloatJson(float value) {
    // Infinity and NaN have no decimal digits to parse back, so they skip the text detour.
    if (!std::isfinite(value)) return value;
    char buffer[32];
    const auto written = Engine::ToChars(buffer, buffer + sizeof buffer, value);
    double result = value;
    // Parses exactly the characters just written, up to written.ptr; reading "2.99" as a double
    // gives the double nearest 2.99 instead of the widened float.
    Engine::FromChars(buffer, written.ptr, result);
    return result;
}

}  // namespace

Engine::PoolJson AnalyticsLogListener::ParametersToJson(AnalyticsParameters& parameters) {
    Engine::PoolJson object = Engine::PoolJson::object();
    FillParametersJson(parameters, object);
    return object;
}

void AnalyticsLogListener::FillParametersJson(AnalyticsParameters& parameters, Engine::PoolJson& object) {
    parameters.IterateOverObjects([&object](const std::string& key, const AnalyticsValue& value) {
        const std::string_view name = key;
        std::visit(
            [&](const auto& typed) {
                using T = std::decay_t<decltype(typed)>;
                // An empty value stays visible as a null member rather than losing its key.
                if constexpr (std::is_same_v<T, std::monostate>) {
                    object[name] = nullptr;
                } else if constexpr (std::is_same_v<T, float>) {
                    object[name] = FloatJson(typed);
                } else {
                    object[name] = typed;
                }
            },
            value);
    });
}

void AnalyticsLogListener::OnUserDataFloatUpdated(const std::string& key, float value) {
    WriteUserData(key, FloatJson(value));
}

void AnalyticsLogListener::Write(const AnalyticsEventData& data) {
    // Nowhere to send it: the event's text is not built.
    if (!_analyticsService && !_output) return;
    // Kept from event to event for its room, made ahead for the most an event sends.
    Engine::ReserveMembers(_parameters, ParametersRoom);
    if (data.parameters) FillParametersJson(*data.parameters, _parameters);
    if (_analyticsService) _analyticsService->DesignEvent(data.name, _parameters);
    // std::endl flushes after each event, so a reader of the stream sees it without waiting for a
    // buffer to fill.
    if (_output)
        *_output << "analytics: " << data.name << ' ' << Engine::ToJsonText(_parameters) << std::endl;
}

void AnalyticsLogListener::WriteUserData(std::string_view key, const Engine::PoolJson& value) {
    if (!_analyticsService && !_output) return;
    if (_analyticsService) _analyticsService->UserProperty(key, value);
    if (_output) *_output << "analytics: user " << key << ' ' << Engine::ToJsonText(value) << std::endl;
}

}  // namespace OsprelGames::Analytics
