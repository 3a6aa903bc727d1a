#pragma once
// Custom events of game code, sent to the generic listeners through the scene's registered dispatcher
// (the first one created; a second one removes itself). With no dispatcher registered the calls do
// nothing.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "framework/analytics/AbstractAnalyticsDispatcher.h"
#include "framework/analytics/AnalyticsListeners.h"

namespace OsprelGames::Analytics {

class CommonAnalyticsParamHelper;

class GenericAnalyticsDispatcher : public AbstractAnalyticsDispatcher<IGenericAnalyticsListener> {
public:
    // Editor field, set by the scene wiring; the one on this object when left empty.
    Engine::Ref<CommonAnalyticsParamHelper> _commonAnalyticsParamHelper;

    // Sends the event with a new empty record.
    static void CustomEvent(std::string_view eventName);
    // Sends the event with the caller's record, unchanged.
    static void CustomEvent(std::string_view eventName, std::shared_ptr<AnalyticsParameters> parameters);
    // Sends the event with a new record holding "Cohort".
    static void CustomEventWithDefaultParams(std::string_view eventName);
    // Adds "Cohort" to the caller's record (it keeps it), then sends it.
    static void CustomEventWithDefaultParams(std::string_view eventName,
                                             std::shared_ptr<AnalyticsParameters> parameters);

    // The running scene's registered dispatcher, or nullptr.
    [[nodiscard]] static GenericAnalyticsDispatcher* Registered();

protected:
    void OnCreate() override;
    virtual void CustomEventWithDefaultParamsInternal(std::string_view eventName);
    virtual void CustomEventWithDefaultParamsInternal(std::string_view eventName,
                                                      std::shared_ptr<AnalyticsParameters> parameters);
    virtual void CustomEventInternal(std::string_view eventName);
    virtual void CustomEventInternal(std::string_view eventName,
                                     std::shared_ptr<AnalyticsParameters> parameters);
};

}  // namespace OsprelGames::Analytics
