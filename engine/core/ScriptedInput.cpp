/*
 * Holds input steps in a list sorted by frame and replays them into Input. Steps arrive one at a
 * time through Add, or in bulk through Parse, to which Load hands a file's text. Both ways leave
 * the list in frame order, and Feed depends on that: it walks forward from a cursor and stops at
 * the first step that lies ahead of the given frame. The pointer position carries over from one
 * fed step to the next.
 */
#include "engine/core/ScriptedInput.h"

#include "engine/platform/CharConv.h"
#include "engine/platform/Files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace Engine {

// The search starts at _next, so a step never lands among those already fed. One for a frame that
// has passed goes to the front of the waiting steps and is fed by the next Feed. With 3, 5, 5
// waiting, a new 5 goes last and a new 4 goes before both 5s.
void ScriptedInput::Add(const Step& step) {
    // Keep the list sorted by frame; a step joins the end of its frame's steps.
    const auto at = std::upper_bound(_steps.begin() + static_cast<std::ptrdiff_t>(_next), _steps.end(),
                                     step.frame, [](int frame, const Step& s) { return frame < s.frame; });
    _steps.insert(at, step);
}

void ScriptedInput::Feed(Input& input, int frame) {
    // Fed steps go once they are half the list, so a script fed for hours stays small.
    if (_next >= 64 && _next * 2 >= _steps.size()) {
        // With 100 steps of which 64 are fed, 64 * 2 >= 100 holds and 36 remain. Waiting for half
        // keeps the cost low, since an erase never moves more steps than it removes. The cursor
        // must go back to 0 with it, or waiting steps would be skipped.
        _steps.erase(_steps.begin(), _steps.begin() + static_cast<std::ptrdiff_t>(_next));
        _next = 0;
    }
    // Using <= rather than == means that steps of frames the caller jumped over are still fed,
    // late but in order.
    while (_next < _steps.size() && _steps[_next].frame <= frame) {
        const Step& step = _steps[_next++];
        // A stick's position is a deflection, so it must not replace the pointer's. After a press
        // at 10 20 and a stick step of 0.5 0, a release without a position still lets go at 10 20.
        if (step.hasPosition && step.action != Action::Stick) _position = step.position;
        switch (step.action) {
            case Action::Press:
                input.FeedPress(_position);
                break;
            case Action::Move:
                input.FeedMove(_position);
                break;
            case Action::Release:
                input.FeedRelease(_position);
                break;
            case Action::KeyDown:
                input.FeedKeyDown(step.key);
                break;
            case Action::KeyUp:
                input.FeedKeyUp(step.key);
                break;
            case Action::Stick:
                input.FeedStick(step.position);
                break;
            case Action::ButtonDown:
                input.FeedButtonDown(step.button);
                break;
            case Action::ButtonUp:
                input.FeedButtonUp(step.button);
                break;
        }
    }
}

namespace {

// Only quoted in the error messages; the accepted actions are the comparisons in Parse, so the two
// have to be kept in step.
constexpr const char* Actions =
    "press, move, release, tap, keydown, keyup, keytap, stick, buttondown, buttonup or buttontap";

// The number has to fill the whole word: "12" passes, while "12px" fails because parsing stops
// before the end.
bool ParseNumber(std::string_view word, float& value) {
    const auto result = Engine::FromChars(word.data(), word.data() + word.size(), value);
    return result.ec == std::errc() && result.ptr == word.data() + word.size();
}

}  // namespace

std::optional<ScriptedInput> ScriptedInput::Parse(std::string_view text, const std::string& name,
                                                  std::string& error) {
    // Steps are gathered in file order and sorted once: placing each in order as it comes is quadratic
    // for a file that lists them backwards.
    ScriptedInput script;
    std::vector<Step>& steps = script._steps;
    std::istringstream lines{std::string(text)};
    std::string line;
    // The count goes up in the loop header, so skipped blank and comment lines are still counted
    // and errors give the line's true place in the file.
    for (int number = 1; std::getline(lines, line); ++number) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> parts;
        // Splitting on whitespace also drops the carriage return that getline leaves at the end of
        // a CRLF line.
        for (std::string word; words >> word;) parts.push_back(word);
        if (parts.empty()) continue;

        auto fail = [&](const std::string& reason) {
            error = name + " line " + std::to_string(number) + ": " + reason;
            return std::nullopt;
        };
        long long frameNumber = 0;
        const auto [end, ec] =
            std::from_chars(parts[0].data(), parts[0].data() + parts[0].size(), frameNumber);
        // from_chars moves its end past all the digits even when the value is out of range. An
        // oversized number therefore still counts as whole and gets the "at most" message, while
        // "12x" gets the one below.
        const bool whole = end == parts[0].data() + parts[0].size();
        if (whole &&
            (ec == std::errc::result_out_of_range || (ec == std::errc() && frameNumber > MaxFrame))) {
            return fail("the frame must be at most " + std::to_string(MaxFrame) + ", got '" + parts[0] + "'");
        }
        if (ec != std::errc() || !whole || frameNumber < 0) {
            return fail("the frame must be a whole number 0 or more, got '" + parts[0] + "'");
        }
        // The checks above leave 0 to MaxFrame, which fits an int and leaves room for the
        // following frame that a tap needs.
        const int frame = static_cast<int>(frameNumber);
        if (parts.size() < 2) return fail(std::string("missing the action (") + Actions + ")");
        const std::string& action = parts[1];

        if (action == "keydown" || action == "keyup" || action == "keytap") {
            if (parts.size() != 3) return fail("'" + action + "' takes one key");
            const std::optional<Key> key = KeyFromName(parts[2]);
            if (!key)
                return fail("unknown key '" + parts[2] + "' (A-Z, 0-9, Up, Down, Left, Right, Space, ...)");
            // A keytap passes both this test and the next, so "10 keytap Space" becomes a KeyDown
            // on 10 and a KeyUp on 11. A keydown or keyup passes just one of them.
            if (action != "keyup") steps.push_back({frame, Action::KeyDown, {0, 0}, false, *key});
            if (action != "keydown") {
                steps.push_back(
                    {action == "keytap" ? After(frame) : frame, Action::KeyUp, {0, 0}, false, *key});
            }
            continue;
        }

        if (action == "buttondown" || action == "buttonup" || action == "buttontap") {
            if (parts.size() != 3) return fail("'" + action + "' takes one button");
            const std::optional<ControllerButton> button = ControllerButtonFromName(parts[2]);
            if (!button)
                return fail("unknown button '" + parts[2] + "' (A, B, X, Y, Back, Start, DPadUp, ...)");
            // The fields are filled by position, so Key::A merely takes up the key's place; Feed
            // does not read the key of a button step.
            if (action != "buttonup")
                steps.push_back({frame, Action::ButtonDown, {0, 0}, false, Key::A, *button});
            if (action != "buttondown") {
                steps.push_back({action == "buttontap" ? After(frame) : frame,
                                 Action::ButtonUp,
                                 {0, 0},
                                 false,
                                 Key::A,
                                 *button});
            }
            continue;
        }

        const bool positionOptional = action == "release";
        if (action != "press" && action != "move" && action != "release" && action != "tap" &&
            action != "stick") {
            return fail("unknown action '" + action + "' (" + Actions + ")");
        }
        glm::vec2 position{0, 0};
        // Four words mean that X and Y were given. Otherwise only a release with no arguments gets
        // through: "release 5" has three words and is refused, as is a bare "press".
        if (parts.size() == 4) {
            if (!ParseNumber(parts[2], position.x) || !ParseNumber(parts[3], position.y)) {
                return fail("the position must be two numbers X Y, got '" + parts[2] + " " + parts[3] + "'");
            }
        } else if (action == "stick") {
            return fail("'stick' takes a deflection X Y");
        } else if (parts.size() != 2 || !positionOptional) {
            return fail("'" + action + "' takes " + (positionOptional ? "an optional" : "a") +
                        " position X Y");
        }
        const bool hasPosition = parts.size() == 4;
        if (action == "press" || action == "tap") steps.push_back({frame, Action::Press, position, true});
        if (action == "move") steps.push_back({frame, Action::Move, position, true});
        if (action == "tap") steps.push_back({After(frame), Action::Release, position, true});
        // Without a position the step carries 0 0 with hasPosition false, and Feed then releases
        // at the last pointer position.
        if (action == "release") steps.push_back({frame, Action::Release, position, hasPosition});
        if (action == "stick") {
            // Written as a negated "in range" test so that NaN is refused too, since every
            // comparison with NaN is false.
            if (!(std::fabs(position.x) <= 1.0f && std::fabs(position.y) <= 1.0f)) {
                return fail("the stick's X and Y must each lie in -1..1, got '" + parts[2] + " " + parts[3] +
                            "'");
            }
            steps.push_back({frame, Action::Stick, position, true});
        }
    }
    // Feed needs ascending frames, and the sort must be stable to keep the file's order within a
    // frame. The release of a tap on frame 10 therefore comes before a frame 11 step from a later
    // line, but after one from an earlier line. A file already in order skips the sort.
    const auto byFrame = [](const Step& a, const Step& b) { return a.frame < b.frame; };
    if (!std::is_sorted(steps.begin(), steps.end(), byFrame))
        std::stable_sort(steps.begin(), steps.end(), byFrame);
    return script;
}

std::optional<ScriptedInput> ScriptedInput::Load(const std::string& path, std::string& error) {
    std::string reason;
    const std::optional<std::string> text = ReadRegularFile(path, MaxFileBytes, &reason);
    if (!text) {
        error = "input file '" + path + "': cannot read it: " + reason;
        return std::nullopt;
    }
    return Parse(*text, "input file '" + path + "'", error);
}

}  // namespace Engine
