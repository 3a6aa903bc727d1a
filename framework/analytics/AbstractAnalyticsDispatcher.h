#pragma once
// Base of the analytics dispatchers: on creation it gathers every listener component of type T on its
// own object and its active descendants, in hierarchy order (a listener that is switched off on an active
// object counts too), and keeps that list for good. Listeners added later, or on objects activated later,
// are never called; a listener destroyed since is skipped.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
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

    // call(listener) for each listener in order.
    template <class Call>
    void ForEachListener(Call&& call) {
        ListUtility::Iterate(_listeners, [&call](const Engine::Ref<T>& listener) {
            if (T* target = listener.Get()) call(*target);
        });
    }

private:
    std::vector<Engine::Ref<T>> _listeners;
};

}  // namespace OsprelGames::Analytics
