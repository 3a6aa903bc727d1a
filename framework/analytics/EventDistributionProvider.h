#pragma once
// Records, per session, the sequence of placements the player went through and reports two snapshots of
// it: the entry event once the session has gathered its first `_maxPlacementsCount` placements, and the
// exit event, at the start of the next new session, with the last placements of the previous one
// (stored at every session end). A session resumed after a short break keeps its history and entry state.
// A stored history that does not read is logged and dropped.
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/analytics/EventDistributionInfo.h"
#include "framework/serialization/ISerializableComponent.h"
#include "framework/tools/Singleton.h"

namespace OsprelGames {
class ApplicationSessionEventProvider;
}

namespace OsprelGames::Analytics {

class EventDistributionProvider : public Singleton<EventDistributionProvider>,
                                  public Serialization::ISerializableComponent {
public:
    // The current session's history reached the window length for the first time; the live history.
    Engine::Event<const EventDistributionInfo&> EntryEvent;
    // A new session started after a real break; the history stored at the previous session's end.
    Engine::Event<const EventDistributionInfo&> ExitEvent;

    // Editor field: the length of the history window. With 0 or less nothing is kept and no entry event
    // is sent.
    int _maxPlacementsCount = 3;

    // The only way placements enter the history.
    virtual void AddPlacement(std::string_view placement);

    [[nodiscard]] const EventDistributionInfo& CurrentDistributionInfo() const {
        return _currentDistributionInfo;
    }
    // The stored form of the history at the last session end, or "" once it was reported.
    [[nodiscard]] const std::string& DistributionInfoJson() const { return _distributionInfoJson; }

    // "_distributionInfoJson".
    [[nodiscard]] Serialization::StatesDictionary GetSerializableStates() const override;
    void SetSerializableStates(const Serialization::StatesDictionary& states) override;

protected:
    void OnCreate() override;
    void OnDestroySpecific() override;
    virtual void DispatchEntryEvent() { EntryEvent.Raise(_currentDistributionInfo); }
    virtual void OnSessionStarted(bool wasPaused);
    virtual void ResetEntryEvent();
    virtual void OnSessionEnded();

private:
    EventDistributionInfo _currentDistributionInfo;
    std::string _distributionInfoJson;
    Engine::Ref<ApplicationSessionEventProvider> _sessionEventProvider;
    bool _isEntryEventDispatched = false;
    Engine::EventToken _sessionTokens[2] = {};
};

}  // namespace OsprelGames::Analytics
