#pragma once
// A behaviour of a race character that the character hub (PlayableCharacter) tells about the two
// moments that matter: a new level was loaded, and the character crossed the finish line.
// Both have empty defaults so an implementer supplies only what it needs.
class IPlayerComponent {
public:
    virtual ~IPlayerComponent() = default;

    // A new level has been loaded: go back to the start-of-race state.
    virtual void OnLevelLoaded() {}
    // This character crossed the finish line; `place` is 1-based (1 = first).
    virtual void OnEnterFinish(int place) {}
};
