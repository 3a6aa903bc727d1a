#pragma once
// Base of the analytics dispatchers: on creation it gathers every listener component of type T on its
// own object and its active descendants, in hierarchy order (a listener that is switched off on an active
// object counts too), and keeps that list for good. Listeners added later, or on objects activated later,
// are never called; a listener destroyed since is skipped.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "framework/analytics/AnalyticsParameters.h"
#include "framework/tools/ListUtility.h"

namespace OsprelGames::Analytics {

template <class T>
class AbstractAnalyticsDispatcher : public Engine::Component {
public:
    [[nodiscard]] int ListenerCount() const { return static_cast<int>(_listeners.size()); }

protected:
    // Gathers the listeners; an override runs this first.
    void OnCreate() override {
        std::vector<T*> found;
        GetSceneObject().GetComponentsInChildren(found);
        _listeners.reserve(found.size());
        for (T* listener : found) _listeners.emplace_back(listener);
    }

    // Makes the record NextParameters hands out first, with room for an event's parameters, so even
    // the first event asks for no memory.
    void PrepareParameters() {
        _kept = MakeAnalyticsParameters();
        _kept->Reserve(KeptRoom, KeptKeyLength);
    }

    // An empty record for the next event: the last one again when no listener kept it, so an event
    // fills the room the last one left instead of asking for memory.
    std::shared_ptr<AnalyticsParameters> NextParameters() {
        if (_kept && _kept.use_count() == 1) {
            _kept->Clear();
        } else {
            _kept = MakeAnalyticsParameters();
        }
        return _kept;
    }

    // call(listener) for each listener in order.
    template <class Call>
    void ForEachListener(Call&& call) {
        ListUtility::Iterate(_listeners, [&call](const Engine::Ref<T>& listener) {
            if (T* target = listener.Get()) call(*target);
        });
    }

private:
    // Room made ahead for an event's parameters: the common ones and the event's own.
    static constexpr std::size_t KeptRoom = 16, KeptKeyLength = 32;

    std::vector<Engine::Ref<T>> _listeners;
    std::shared_ptr<AnalyticsParameters> _kept;
};

}  // namespace OsprelGames::Analytics
