#include "engine/core/ScriptedInput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace Engine {

void ScriptedInput::Add(const Step& step) {
    // Keep the list sorted by frame; a step joins the end of its frame's steps.
    const auto at = std::upper_bound(_steps.begin() + static_cast<std::ptrdiff_t>(_next), _steps.end(),
                                     step.frame, [](int frame, const Step& s) { return frame < s.frame; });
    _steps.insert(at, step);
}

void ScriptedInput::Feed(Input& input, int frame) {
    while (_next < _steps.size() && _steps[_next].frame <= frame) {
        const Step& step = _steps[_next++];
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
        }
    }
}

namespace {

constexpr const char* Actions = "press, move, release, tap, keydown, keyup, keytap or stick";

bool ParseNumber(std::string_view word, float& value) {
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    return result.ec == std::errc() && result.ptr == word.data() + word.size();
}

}  // namespace

std::optional<ScriptedInput> ScriptedInput::Parse(std::string_view text, const std::string& name,
                                                  std::string& error) {
    ScriptedInput script;
    std::istringstream lines{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string word; words >> word;) parts.push_back(word);
        if (parts.empty()) continue;

        auto fail = [&](const std::string& reason) {
            error = name + " line " + std::to_string(number) + ": " + reason;
            return std::nullopt;
        };
        int frame = 0;
        const auto [end, ec] = std::from_chars(parts[0].data(), parts[0].data() + parts[0].size(), frame);
        if (ec != std::errc() || end != parts[0].data() + parts[0].size() || frame < 0) {
            return fail("the frame must be a whole number 0 or more, got '" + parts[0] + "'");
        }
        if (parts.size() < 2) return fail(std::string("missing the action (") + Actions + ")");
        const std::string& action = parts[1];

        if (action == "keydown" || action == "keyup" || action == "keytap") {
            if (parts.size() != 3) return fail("'" + action + "' takes one key");
            const std::optional<Key> key = KeyFromName(parts[2]);
            if (!key)
                return fail("unknown key '" + parts[2] + "' (A-Z, 0-9, Up, Down, Left, Right, Space, ...)");
            if (action == "keydown") script.KeyDown(frame, *key);
            if (action == "keyup") script.KeyUp(frame, *key);
            if (action == "keytap") script.KeyTap(frame, *key);
            continue;
        }

        const bool positionOptional = action == "release";
        if (action != "press" && action != "move" && action != "release" && action != "tap" &&
            action != "stick") {
            return fail("unknown action '" + action + "' (" + Actions + ")");
        }
        glm::vec2 position{0, 0};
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
        if (action == "press") script.Press(frame, position);
        if (action == "move") script.Move(frame, position);
        if (action == "tap") script.Tap(frame, position);
        if (action == "release") {
            if (hasPosition) {
                script.Release(frame, position);
            } else {
                script.Release(frame);
            }
        }
        if (action == "stick") {
            if (!(std::fabs(position.x) <= 1.0f && std::fabs(position.y) <= 1.0f)) {
                return fail("the stick's X and Y must each lie in -1..1, got '" + parts[2] + " " + parts[3] +
                            "'");
            }
            script.Stick(frame, position);
        }
    }
    return script;
}

std::optional<ScriptedInput> ScriptedInput::Load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "input file '" + path + "': cannot read it";
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), "input file '" + path + "'", error);
}

}  // namespace Engine
