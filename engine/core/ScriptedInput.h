#pragma once
// A scripted input: presses, moves and releases of the primary pointer, keys going down and up,
// and deflections of the controller's stick, each on a given frame of the engine's frame counter,
// fed to Engine::Input before that frame runs. Tests build scripts in code; the executables read
// them from an input file (--input). Two runs with the same script see the same input.
//
// Input file: one step a line, "FRAME ACTION [ARGUMENTS]"; '#' starts a comment, blank lines are
// skipped (the full text is FormatHelp below). Steps may come in any order; steps of one frame
// keep their order in the file.
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Input.h"

namespace Engine {

class ScriptedInput {
public:
    // The last frame an input file may name: a tap there still lets go on the frame after.
    static constexpr int MaxFrame = 2147483646;
    // The largest input file read (a step a line: about a million steps).
    static constexpr size_t MaxFileBytes = 32 * 1024 * 1024;

    // The input file format, for --help texts.
    static constexpr const char* FormatHelp =
        "Input file (--input): one step a line, \"FRAME ACTION [ARGUMENTS]\"; '#' starts a comment.\n"
        "  FRAME   the engine frame counter (0 = the first frame) of the frame that sees the step\n"
        "  ACTION  the pointer (finger or left mouse button), X Y in screen pixels from the bottom left:\n"
        "            press X Y | move X Y | release [X Y] | tap X Y (press on FRAME, release on FRAME + 1)\n"
        "          a key, KEY one of A-Z, 0-9, Up, Down, Left, Right, Space, Enter, Tab, Escape,\n"
        "          Backspace, LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, F1-F12:\n"
        "            keydown KEY | keyup KEY | keytap KEY (down on FRAME, up on FRAME + 1)\n"
        "          the controller's left stick, X Y each -1..1 (right and up positive; 0 0 lets go):\n"
        "            stick X Y\n"
        "          a controller button, BUTTON one of A, B, X, Y, Back, Start, LeftShoulder, RightShoulder,\n"
        "          DPadUp, DPadDown, DPadLeft, DPadRight:\n"
        "            buttondown BUTTON | buttonup BUTTON | buttontap BUTTON (down on FRAME, up on FRAME + "
        "1)\n";

    enum class Action { Press, Move, Release, KeyDown, KeyUp, Stick, ButtonDown, ButtonUp };
    struct Step {
        int frame = 0;
        Action action = Action::Press;
        // The pointer's position, or the stick's deflection.
        glm::vec2 position{0, 0};
        bool hasPosition = true;
        Key key = Key::A;
        ControllerButton button = ControllerButton::A;
    };

    void Press(int frame, glm::vec2 position) { Add({frame, Action::Press, position, true}); }
    void Move(int frame, glm::vec2 position) { Add({frame, Action::Move, position, true}); }
    void Release(int frame) { Add({frame, Action::Release, {0, 0}, false}); }
    void Release(int frame, glm::vec2 position) { Add({frame, Action::Release, position, true}); }
    void Tap(int frame, glm::vec2 position) {
        Press(frame, position);
        Release(After(frame), position);
    }
    void KeyDown(int frame, Key key) { Add({frame, Action::KeyDown, {0, 0}, false, key}); }
    void KeyUp(int frame, Key key) { Add({frame, Action::KeyUp, {0, 0}, false, key}); }
    void KeyTap(int frame, Key key) {
        KeyDown(frame, key);
        KeyUp(After(frame), key);
    }
    void Stick(int frame, glm::vec2 deflection) { Add({frame, Action::Stick, deflection, true}); }
    void ButtonDown(int frame, ControllerButton button) {
        Add({frame, Action::ButtonDown, {0, 0}, false, Key::A, button});
    }
    void ButtonUp(int frame, ControllerButton button) {
        Add({frame, Action::ButtonUp, {0, 0}, false, Key::A, button});
    }
    void ButtonTap(int frame, ControllerButton button) {
        ButtonDown(frame, button);
        ButtonUp(frame + 1, button);
    }

    // Feeds the steps of `frame` (and any earlier ones not fed yet); call it before running that frame.
    void Feed(Input& input, int frame);
    // True once every step has been fed.
    [[nodiscard]] bool IsDone() const { return _next >= _steps.size(); }
    // The steps not fed yet, in the order they will be; fed ones are let go.
    [[nodiscard]] std::vector<Step> Steps() const {
        return {_steps.begin() + static_cast<std::ptrdiff_t>(_next), _steps.end()};
    }

    // Reads an input file's text; on a bad line returns nullopt with "<name> line N: reason" in error.
    static std::optional<ScriptedInput> Parse(std::string_view text, const std::string& name,
                                              std::string& error);
    // Reads an input file (a regular file of at most MaxFileBytes); errors name the file and the reason.
    static std::optional<ScriptedInput> Load(const std::string& path, std::string& error);

private:
    // The frame after `frame`, or `frame` itself at the top.
    static int After(int frame) { return frame < std::numeric_limits<int>::max() ? frame + 1 : frame; }
    void Add(const Step& step);

    std::vector<Step> _steps;  // sorted by frame, stable; those before _next were fed
    size_t _next = 0;
    glm::vec2 _position{0, 0};
};

}  // namespace Engine
