#pragma once
// Game clock of one scene. The frame loop advances it; tests and headless runs feed a
// fixed frame time, the window feeds measured real time.
namespace Engine {

class Time {
public:
    static constexpr float DefaultFixedDeltaTime = 0.02f;
    // Longest scaled frame the loop simulates; longer stalls are clipped.
    static constexpr float MaximumDeltaTime = 1.0f / 3.0f;
    // Weight of the newest frame in SmoothDeltaTime.
    static constexpr float SmoothingWeight = 0.2f;

    // Scaled time of this frame; inside a physics tick, the fixed step.
    [[nodiscard]] float DeltaTime() const { return _inPhysicsTick ? _fixedDeltaTime : _deltaTime; }
    // The scaled frame time smoothed over the last frames (an exponential average), for motion
    // that should not stutter with one uneven frame; equal to DeltaTime at a steady frame rate.
    // Also the frame's value inside a physics tick.
    [[nodiscard]] float SmoothDeltaTime() const { return _smoothDeltaTime; }
    // Real time of this frame, ignoring the time scale.
    [[nodiscard]] float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    [[nodiscard]] float FixedDeltaTime() const { return _fixedDeltaTime; }
    void SetFixedDeltaTime(float step) { _fixedDeltaTime = step; }
    // Scaled seconds since the scene started (engine time).
    [[nodiscard]] double TimeSinceStart() const { return _inPhysicsTick ? _fixedTime : _time; }
    [[nodiscard]] double UnscaledTime() const { return _unscaledTime; }
    // Real seconds since start-up, as fed by the clock (the manual clock in tests).
    [[nodiscard]] double RealtimeSinceStartup() const { return _realtime; }
    // Frames completed so far; 0 during the first frame.
    [[nodiscard]] int FrameCount() const { return _frameCount; }
    [[nodiscard]] float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
    // -1 means the platform default.
    [[nodiscard]] int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    [[nodiscard]] bool InPhysicsTick() const { return _inPhysicsTick; }

private:
    friend class FrameLoop;
    float _deltaTime = 0;
    float _smoothDeltaTime = 0;
    float _unscaledDeltaTime = 0;
    float _fixedDeltaTime = DefaultFixedDeltaTime;
    double _time = 0;
    double _fixedTime = 0;
    double _unscaledTime = 0;
    double _realtime = 0;
    double _physicsAccumulator = 0;
    int _frameCount = 0;
    float _timeScale = 1;
    int _targetFrameRate = -1;
    bool _inPhysicsTick = false;
};

}  // namespace Engine
