#pragma once
// A screenshot on request: set `shoot` (an editor switch, or a key in a tool) and at the end of that
// frame the drawn screen is written to "ScreenShots/<prefix>_<width>x<height>.png" in the data
// directory, the folder made when missing (Engine::ScreenCapture; headless runs log that no capture is
// possible). The prefix is a file name, not a path: any character but letters, digits, '-', '_' and
// '.' becomes '_', so it cannot lead the file elsewhere.
#include <string>
#include <string_view>

#include "engine/core/Component.h"

class OldScreenCapturer : public Engine::Component {
public:
    // Editor fields, set by the scene wiring
    bool shoot = false;
    std::string prefix;

    // The path under the data directory for a screen of width x height.
    [[nodiscard]] static std::string FileName(std::string_view prefix, int width, int height);

protected:
    void OnFrameTick() override;
};
