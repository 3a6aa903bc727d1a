#pragma once
// A race character's control (the player's press aiming, a bot's own decisions), as the rope
// mechanics see it: how far the character can throw right now.
class IPlayerControl {
public:
    virtual ~IPlayerControl() = default;

    // Current throw range in metres.
    [[nodiscard]] virtual float ThrowDistance() const = 0;
};
