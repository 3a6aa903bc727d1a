#pragma once
// A scripted finger: presses, moves and releases of the primary pointer, each on a given frame of
// the engine's frame counter, fed to Engine::Input before that frame runs. Tests build scripts in
// code; the executable reads them from an input file (--input).
//
// Input file: one step a line, "FRAME ACTION [X Y]"; '#' starts a comment, blank lines are skipped.
//   FRAME   the engine frame counter (0 = the first frame) of the frame that sees the step
//   ACTION  press X Y      the finger goes down at X Y and stays down
//           move X Y       the held finger moves to X Y
//           release [X Y]  the finger goes up (where it is, or at X Y)
//           tap X Y        press on FRAME, release on FRAME + 1
//   X Y     screen pixels, origin at the bottom left
// Steps may come in any order; steps of one frame keep their order in the file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace Engine {
class Input;
}

class ScriptedFinger {
public:
    enum class Action { Press, Move, Release };
    struct Step {
        int frame = 0;
        Action action = Action::Press;
        glm::vec2 position{0, 0};
        bool hasPosition = true;
    };

    void Press(int frame, glm::vec2 position) { Add({frame, Action::Press, position, true}); }
    void Move(int frame, glm::vec2 position) { Add({frame, Action::Move, position, true}); }
    void Release(int frame) { Add({frame, Action::Release, {0, 0}, false}); }
    void Release(int frame, glm::vec2 position) { Add({frame, Action::Release, position, true}); }
    void Tap(int frame, glm::vec2 position) {
        Press(frame, position);
        Release(frame + 1, position);
    }

    // Feeds the steps of `frame` (and any earlier ones not fed yet); call it before running that frame.
    void Feed(Engine::Input& input, int frame);
    // True once every step has been fed.
    [[nodiscard]] bool IsDone() const { return _next >= _steps.size(); }
    [[nodiscard]] const std::vector<Step>& Steps() const { return _steps; }

    // Reads an input file's text; on a bad line returns nullopt with "<name> line N: reason" in error.
    static std::optional<ScriptedFinger> Parse(std::string_view text, const std::string& name,
                                               std::string& error);
    // Reads an input file; errors name the file.
    static std::optional<ScriptedFinger> Load(const std::string& path, std::string& error);

private:
    void Add(const Step& step);

    std::vector<Step> _steps;  // sorted by frame, stable
    size_t _next = 0;
    glm::vec2 _position{0, 0};
};
