#pragma once
// Frame-time helpers.
namespace OsprelGames::Tools {

class TimeUtils {
public:
    // The real (unscaled) duration of the running scene's last frame, at most maxValue seconds, so one
    // long stall does not make real-time motion jump.
    [[nodiscard]] static float ClampedUnscaledDeltaTime(float maxValue = 0.1f);
};

}  // namespace OsprelGames::Tools
