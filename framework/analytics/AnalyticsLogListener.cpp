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
nlohmann::ordered_json FloatJson(float value) {
    if (!std::isfinite(value)) return value;
    char buffer[32];
    const auto written = Engine::ToChars(buffer, buffer + sizeof buffer, value);
    double result = value;
    Engine::FromChars(buffer, written.ptr, result);
    return result;
}

}  // namespace

nlohmann::ordered_json AnalyticsLogListener::ParametersToJson(AnalyticsParameters& parameters) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    parameters.IterateOverObjects([&object](const std::string& key, const AnalyticsValue& value) {
        std::visit(
            [&](const auto& typed) {
                using T = std::decay_t<decltype(typed)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    object[key] = nullptr;
                } else if constexpr (std::is_same_v<T, float>) {
                    object[key] = FloatJson(typed);
                } else {
                    object[key] = typed;
                }
            },
            value);
    });
    return object;
}

void AnalyticsLogListener::OnUserDataFloatUpdated(const std::string& key, float value) {
    WriteUserData(key, FloatJson(value));
}

void AnalyticsLogListener::Write(const AnalyticsEventData& data) {
    // Nowhere to send it: the event's text is not built.
    if (!_analyticsService && !_output) return;
    const nlohmann::ordered_json parameters =
        data.parameters ? ParametersToJson(*data.parameters) : nlohmann::ordered_json::object();
    if (_analyticsService) _analyticsService->DesignEvent(data.name, parameters);
    if (_output) *_output << "analytics: " << data.name << ' ' << Engine::ToJsonText(parameters) << std::endl;
}

void AnalyticsLogListener::WriteUserData(std::string_view key, const nlohmann::ordered_json& value) {
    if (!_analyticsService && !_output) return;
    if (_analyticsService) _analyticsService->UserProperty(key, value);
    if (_output) *_output << "analytics: user " << key << ' ' << Engine::ToJsonText(value) << std::endl;
}

}  // namespace OsprelGames::Analytics
