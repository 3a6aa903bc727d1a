/*
 * Sends named custom events to the listeners from static calls, so callers need no reference to
 * the dispatcher. Each static call finds the instance registered in the active scene and forwards
 * to its Internal counterpart. The variant with default parameters adds the cohort and then joins
 * the plain path, which builds the event data and hands it to the listeners. With no active scene
 * or no registered dispatcher the event is dropped without a message.
 */
#include "framework/analytics/GenericAnalyticsDispatcher.h"

#include <typeinfo>

#include "engine/core/Scene.h"
#include "framework/analytics/CommonAnalyticsParamHelper.h"

namespace OsprelGames::Analytics {

namespace {

// The registration lives in the scene, so a destroyed dispatcher reads as none and is never called.
Engine::Ref<Engine::Component>& Slot(Engine::Scene& scene) {
    // The key is this exact type, so a class derived from it would share the same slot.
    return scene.SingletonSlot(typeid(GenericAnalyticsDispatcher));
}

}  // namespace

GenericAnalyticsDispatcher* GenericAnalyticsDispatcher::Registered() {
    Engine::Scene* scene = Engine::Scene::Active();
    return scene ? static_cast<GenericAnalyticsDispatcher*>(Slot(*scene).Get()) : nullptr;
}

void GenericAnalyticsDispatcher::OnCreate() {
    AbstractAnalyticsDispatcher::OnCreate();
    Engine::Ref<Engine::Component>& slot = Slot(GetScene());
    // The first dispatcher in a scene keeps the slot. A later one destroys itself and returns
    // early, so it neither replaces the registration nor looks for a helper.
    if (slot.Get() && slot.Get() != this) {
        GetScene().Destroy(static_cast<Engine::Component&>(*this));
        return;
    }
    slot.Reset(this);
    CommonAnalyticsParamHelper::Resolve(_commonAnalyticsParamHelper, *this, "GenericAnalyticsDispatcher");
}

void GenericAnalyticsDispatcher::CustomEvent(std::string_view eventName) {
    if (GenericAnalyticsDispatcher* dispatcher = Registered()) dispatcher->CustomEventInternal(eventName);
}

void GenericAnalyticsDispatcher::CustomEvent(std::string_view eventName,
                                             std::shared_ptr<AnalyticsParameters> parameters) {
    if (GenericAnalyticsDispatcher* dispatcher = Registered())
        dispatcher->CustomEventInternal(eventName, std::move(parameters));
}

void GenericAnalyticsDispatcher::CustomEventWithDefaultParams(std::string_view eventName) {
    if (GenericAnalyticsDispatcher* dispatcher = Registered())
        dispatcher->CustomEventWithDefaultParamsInternal(eventName);
}

void GenericAnalyticsDispatcher::CustomEventWithDefaultParams(
    std::string_view eventName, std::shared_ptr<AnalyticsParameters> parameters) {
    if (GenericAnalyticsDispatcher* dispatcher = Registered()) {
        dispatcher->CustomEventWithDefaultParamsInternal(eventName, std::move(parameters));
    }
}

void GenericAnalyticsDispatcher::CustomEventWithDefaultParamsInternal(std::string_view eventName) {
    CustomEventWithDefaultParamsInternal(eventName, MakeAnalyticsParameters());
}

void GenericAnalyticsDispatcher::CustomEventWithDefaultParamsInternal(
    std::string_view eventName, std::shared_ptr<AnalyticsParameters> parameters) {
    // AddCohort writes through a reference, so a null set has to be replaced before it is used. A
    // set passed by the caller is extended in place, and the caller sees the added cohort.
    if (!parameters) parameters = MakeAnalyticsParameters();
    if (CommonAnalyticsParamHelper* helper = _commonAnalyticsParamHelper.Get())
        helper->AddCohort(*parameters);
    CustomEventInternal(eventName, std::move(parameters));
}

void GenericAnalyticsDispatcher::CustomEventInternal(std::string_view eventName) {
    CustomEventInternal(eventName, MakeAnalyticsParameters());
}

void GenericAnalyticsDispatcher::CustomEventInternal(std::string_view eventName,
                                                     std::shared_ptr<AnalyticsParameters> parameters) {
    // Checked here as well, because the plain CustomEvent path arrives with the caller's pointer
    // untested.
    if (!parameters) parameters = MakeAnalyticsParameters();
    // Built once and passed to each listener by reference; the name is copied, so the data does
    // not depend on the caller's text.
    const AnalyticsEventData data{std::string(eventName), std::move(parameters)};
    ForEachListener([&](IGenericAnalyticsListener& listener) { listener.OnCustomEvent(data); });
}

}  // namespace OsprelGames::Analytics
