#pragma once
// A race progress bar: 0 at the start line, 1 at the finish line.
class IProgressBar {
public:
    virtual ~IProgressBar() = default;

    // Back to 0 at once, dropping any animation.
    virtual void Reset() = 0;
    // The value the bar shows now.
    [[nodiscard]] virtual float GetProgress() const = 0;
    // Shows `progress`, at once or animated.
    virtual void SetProgress(float progress, bool isWithAnimation) = 0;
};
