/*
 * Reads the level catalogue and the level files it lists from JSON into plain descriptions,
 * checking the values on the way. LoadLevelCatalogue resolves the listed names, LoadLevelFile
 * reads the JSON, and ParseLevelDescription runs the section readers in a fixed order, because
 * later sections are checked against earlier ones. A Checker per file logs each problem and adds
 * it to the caller's shared report. Most readers carry on after an error, so one pass can report
 * many problems; a level with an error is dropped as a whole, while the catalogue keeps its
 * remaining levels.
 */
#include "game/levels/LevelFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "engine/platform/Json.h"
#include "engine/platform/Log.h"

using Json = nlohmann::ordered_json;

namespace {

// Writes the problems of one file, each naming the file and the field.
class Checker {
public:
    // The report is held by reference and must outlive the checker. Kind and file form the opening
    // of its messages, for example "Level file 'a.json'".
    Checker(std::string kind, std::string file, ContentReport& report)
        : _prefix(std::move(kind) + " '" + std::move(file) + "'"), _report(report) {}

    // Marks the file as failed, which makes ParseLevelDescription return nothing at its end. It
    // does not stop the reading; the caller decides whether to go on.
    void Error(std::string_view field, std::string_view reason) {
        std::string message = Message(field, reason);
        Engine::Log::Error(message);
        _report.errors.push_back(std::move(message));
        _failed = true;
    }
    // Leaves _failed alone: a level file with nothing but warnings is still accepted.
    void Warning(std::string_view field, std::string_view reason) {
        std::string message = Message(field, reason);
        Engine::Log::Warning(message);
        _report.warnings.push_back(std::move(message));
    }
    [[nodiscard]] bool Failed() const { return _failed; }

    // Required or optional number; nullopt (with an error when it is wrong or required) otherwise.
    std::optional<float> Number(const Json& object, const std::string& field, std::string_view key,
                                bool required) {
        // Null means absent, and Find has already reported that if the member was required; an
        // absent optional one passes silently.
        const Json* value = Find(object, field, key, required);
        if (!value) return std::nullopt;
        return NumberValue(*value, Join(field, key));
    }
    std::optional<float> NumberValue(const Json& value, const std::string& field) {
        if (!value.is_number()) {
            Error(field, "must be a number, got " + Show(value));
            return std::nullopt;
        }
        const double number = value.get<double>();
        // Checked as a double before narrowing to float, so a huge value is refused instead of
        // cast. The bound itself is allowed.
        if (!std::isfinite(number) || std::abs(number) > LevelLimits::MaxNumber) {
            Error(field, "must be a finite number within +-1000000, got " + Show(value));
            return std::nullopt;
        }
        return static_cast<float>(number);
    }
    std::optional<int> Integer(const Json& object, const std::string& field, std::string_view key,
                               bool required) {
        const Json* value = Find(object, field, key, required);
        if (!value) return std::nullopt;
        const auto whole = WholeNumber(*value);
        if (!whole) {
            Error(Join(field, key), "must be a whole number within +-1000000, got " + Show(*value));
            return std::nullopt;
        }
        return *whole;
    }
    std::optional<bool> Boolean(const Json& object, const std::string& field, std::string_view key) {
        const Json* value = Find(object, field, key, false);
        if (!value) return std::nullopt;
        if (!value->is_boolean()) {
            Error(Join(field, key), "must be true or false, got " + Show(*value));
            return std::nullopt;
        }
        return value->get<bool>();
    }
    // Vectors are required members. Reading gives up at the first bad component, so [1, "a", "b"]
    // reports index 1 alone.
    std::optional<glm::vec3> Vector(const Json& object, const std::string& field, std::string_view key) {
        const Json* value = Find(object, field, key, true);
        if (!value) return std::nullopt;
        const std::string name = Join(field, key);
        if (!value->is_array() || value->size() != 3) {
            Error(name, "must be an array of 3 numbers [x, y, z], got " + Show(*value));
            return std::nullopt;
        }
        glm::vec3 result;
        for (int i = 0; i < 3; ++i) {
            const auto component = NumberValue((*value)[i], name + "[" + std::to_string(i) + "]");
            if (!component) return std::nullopt;
            result[i] = *component;
        }
        return result;
    }
    std::optional<Engine::Color> Colour(const Json& object, const std::string& field, std::string_view key) {
        const Json* value = Find(object, field, key, false);
        if (!value) return std::nullopt;
        const std::string name = Join(field, key);
        // A value that is no string and a malformed string both end up empty and share the one
        // error below; an absent member has already returned without one.
        auto color = value->is_string() ? ParseColor(value->get<std::string>()) : std::nullopt;
        if (!color) Error(name, "must be a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + Show(*value));
        return color;
    }
    // The member, or nullptr: a missing required member is an error.
    const Json* Find(const Json& object, const std::string& field, std::string_view key, bool required) {
        // A member that is present but null is found, so it fails the caller's type check instead
        // of counting as absent.
        const auto it = object.find(key);
        if (it == object.end()) {
            if (required) Error(Join(field, key), "is missing");
            return nullptr;
        }
        // Points into the document, so the pointer holds only while that document lives unchanged.
        return &*it;
    }
    // Members not in `known` are probably typos: they are reported and ignored.
    void CheckKnown(const Json& object, const std::string& field,
                    std::initializer_list<std::string_view> known) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (std::find(known.begin(), known.end(), it.key()) == known.end()) {
                Warning(Join(field, it.key()), "unknown field, ignored");
            }
        }
    }
    // Readers call this before looking up members. On false the error is already reported, so the
    // caller just skips the value.
    bool RequireObject(const Json& value, const std::string& field) {
        if (value.is_object()) return true;
        Error(field.empty() ? "(root)" : field, "must be an object {...}, got " + Show(value));
        return false;
    }

    // Builds the path shown in messages: "walls[2]" and "size" give "walls[2].size", while an
    // empty field, meaning the root, gives just the key.
    static std::string Join(const std::string& field, std::string_view key) {
        return field.empty() ? std::string(key) : field + "." + std::string(key);
    }
    static std::string Show(const Json& value) { return Engine::JsonPreview(value, 40); }
    // A whole number within +-MaxNumber; nullopt for anything else. Unsigned numbers are compared as
    // such: 2^64 - 1 read as signed is -1.
    static std::optional<int> WholeNumber(const Json& value) {
        const auto limit = static_cast<long long>(LevelLimits::MaxNumber);
        // The JSON library stores the non-negative integers it parses as unsigned, so ordinary
        // values take this branch and negative ones the signed branch below.
        if (value.is_number_unsigned()) {
            const auto number = value.get<unsigned long long>();
            if (number > static_cast<unsigned long long>(limit)) return std::nullopt;
            return static_cast<int>(number);
        }
        // A number written with a fraction or an exponent is held as floating point, so 3.0 is
        // refused although its value is whole.
        if (!value.is_number_integer()) return std::nullopt;
        const auto number = value.get<long long>();
        if (number < -limit || number > limit) return std::nullopt;
        return static_cast<int>(number);
    }
    static std::optional<Engine::Color> ParseColor(const std::string& text) {
        // The length test also guarantees that the loops below read complete pairs of digits, for
        // three or four channels.
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
        // Alpha starts at 1, which is what a six-digit colour keeps.
        float channels[4] = {0, 0, 0, 1};
        for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
            int value = 0;
            for (size_t k = i; k < i + 2; ++k) {
                const char h = text[k];
                const int digit = h >= '0' && h <= '9'   ? h - '0'
                                  : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                  : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                         : -1;
                if (digit < 0) return std::nullopt;
                // Two hex digits make 0 to 255: "80" gives 8, then 8 * 16 + 0 = 128, stored as
                // about 0.502.
                value = value * 16 + digit;
            }
            channels[c] = static_cast<float>(value) / 255.0f;
        }
        return Engine::Color(channels[0], channels[1], channels[2], channels[3]);
    }

private:
    std::string Message(std::string_view field, std::string_view reason) const {
        return _prefix + ": field '" + std::string(field) + "': " + std::string(reason);
    }

    std::string _prefix;
    ContentReport& _report;
    bool _failed = false;
};

std::string FormatNumber(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%g", static_cast<double>(value));
    return buffer;
}

void ReadTrack(Checker& check, const Json& json, LevelDescription& level) {
    const Json* track = check.Find(json, "", "track", true);
    if (!track || !check.RequireObject(*track, "track")) return;
    check.CheckKnown(*track, "track", {"start", "finish", "width"});
    const auto start = check.Number(*track, "track", "start", true);
    const auto finish = check.Number(*track, "track", "finish", true);
    if (const auto width = check.Number(*track, "track", "width", false)) {
        if (*width <= 0) check.Error("track.width", "must be greater than 0, got " + FormatNumber(*width));
        if (*width > LevelLimits::MaxTrackWidth) {
            check.Error("track.width", "must be at most " + FormatNumber(LevelLimits::MaxTrackWidth) +
                                           ", got " + FormatNumber(*width));
        }
        // Stored even after an error above, so the later checks work with the file's own number;
        // the level is dropped at the end anyway.
        level.trackWidth = *width;
    }
    // Compared and stored as a pair: if either is missing or wrong, the level keeps its initial
    // values for both.
    if (start && finish) {
        // Progress divides by the distance between the two lines.
        if (*start == *finish)
            check.Error("track.finish",
                        "must differ from track.start (both are " + FormatNumber(*start) + ")");
        // Target arrows stand all along the track: a longer one costs frames.
        if (std::abs(*finish - *start) > LevelLimits::MaxTrackLength) {
            check.Error("track.finish", "must be at most " + FormatNumber(LevelLimits::MaxTrackLength) +
                                            " m from track.start, got " +
                                            FormatNumber(std::abs(*finish - *start)) + " m");
        }
        level.startZ = *start;
        level.finishZ = *finish;
    }
}

// Colours are optional one by one. A missing or malformed one leaves the level's initial colour in
// place, but a malformed one also fails the file.
void ReadColors(Checker& check, const Json& json, LevelDescription& level) {
    const Json* colors = check.Find(json, "", "colors", false);
    if (!colors || !check.RequireObject(*colors, "colors")) return;
    check.CheckKnown(*colors, "colors", {"ground", "wall", "finish"});
    if (auto c = check.Colour(*colors, "colors", "ground")) level.colors.ground = *c;
    if (auto c = check.Colour(*colors, "colors", "wall")) level.colors.wall = *c;
    if (auto c = check.Colour(*colors, "colors", "finish")) level.colors.finish = *c;
}

void ReadWalls(Checker& check, const Json& json, LevelDescription& level) {
    const Json* walls = check.Find(json, "", "walls", true);
    if (!walls) return;
    if (!walls->is_array()) {
        check.Error("walls", "must be an array of walls, got " + Checker::Show(*walls));
        return;
    }
    // Checked before the loop, so an oversized list costs one error and no work per wall.
    if (walls->size() > static_cast<size_t>(LevelLimits::MaxWalls)) {
        check.Error("walls", "at most " + std::to_string(LevelLimits::MaxWalls) + " walls, got " +
                                 std::to_string(walls->size()));
        return;
    }
    // The track may run either way along z, so the two lines are sorted first: start 10 and finish
    // -50 give low -50 and high 10.
    const float low = std::min(level.startZ, level.finishZ), high = std::max(level.startZ, level.finishZ);
    const float halfWidth = level.trackWidth * 0.5f;
    for (size_t i = 0; i < walls->size(); ++i) {
        const std::string field = "walls[" + std::to_string(i) + "]";
        const Json& entry = (*walls)[i];
        // Skipping moves later walls up one index in level.walls. That reaches no built level,
        // since the error has already failed the file.
        if (!check.RequireObject(entry, field)) continue;
        check.CheckKnown(entry, field, {"position", "size", "mover", "color"});
        LevelWallEntry wall;
        if (auto position = check.Vector(entry, field, "position")) {
            wall.position = *position;
            // Strict at both ends: a wall exactly on the start or finish line is refused.
            if (position->z <= low || position->z >= high) {
                check.Error(field + ".position", "z " + FormatNumber(position->z) +
                                                     " lies outside the track (" + FormatNumber(low) +
                                                     " to " + FormatNumber(high) + ")");
            }
            // x is measured from the track's centre line and the edge itself is allowed: width 6
            // accepts -3 to 3, and 3.1 is an error.
            if (std::abs(position->x) > halfWidth) {
                check.Error(field + ".position", "x " + FormatNumber(position->x) +
                                                     " lies off the track (width " +
                                                     FormatNumber(level.trackWidth) + ")");
            }
        }
        if (auto size = check.Vector(entry, field, "size")) {
            if (size->x <= 0 || size->y <= 0 || size->z <= 0) {
                check.Error(field + ".size", "every component must be greater than 0");
            }
            wall.size = *size;
        }
        if (auto mover = check.Boolean(entry, field, "mover")) wall.mover = *mover;
        // Has to follow the position, which it tests. It only warns, so the wall stays in the
        // level.
        if (wall.mover && wall.position.x == 0) {
            check.Warning(field + ".mover", "a moving wall at x = 0 has a zero-length path and stays put");
        }
        // Stays empty when the file gives none; the level builder then uses the level's wall
        // colour and its shared material set.
        wall.color = check.Colour(entry, field, "color");
        // Added even when its fields had errors, so the indices that placers use still match the
        // file's.
        level.walls.push_back(wall);
    }
}

void ReadPlacers(Checker& check, const Json& json, LevelDescription& level) {
    const Json* placers = check.Find(json, "", "placers", false);
    if (!placers) return;
    if (!placers->is_array()) {
        check.Error("placers", "must be an array, got " + Checker::Show(*placers));
        return;
    }
    const float halfWidth = level.trackWidth * 0.5f;
    for (size_t i = 0; i < placers->size(); ++i) {
        const std::string field = "placers[" + std::to_string(i) + "]";
        const Json& entry = (*placers)[i];
        if (!check.RequireObject(entry, field)) continue;
        check.CheckKnown(entry, field, {"walls", "range"});
        LevelPlacerEntry placer;
        if (const Json* walls = check.Find(entry, field, "walls", true)) {
            if (!walls->is_array() || walls->empty()) {
                check.Error(field + ".walls",
                            "must be a non-empty array of wall indices, got " + Checker::Show(*walls));
            } else {
                for (size_t k = 0; k < walls->size(); ++k) {
                    const Json& index = (*walls)[k];
                    const std::string name = field + ".walls[" + std::to_string(k) + "]";
                    const auto wall = Checker::WholeNumber(index);
                    // With 5 walls, 0 to 4 pass. The level builder later looks these indices up in
                    // its own wall list, which has the same order and length.
                    if (!wall || *wall < 0 || *wall >= static_cast<int>(level.walls.size())) {
                        check.Error(name, "must be the index of a wall (0 to " +
                                              std::to_string(level.walls.size()) + " - 1), got " +
                                              Checker::Show(index));
                        // Goes on with the remaining indices, so each bad one gets its own error.
                        continue;
                    }
                    placer.walls.push_back(*wall);
                }
            }
        }
        if (const Json* range = check.Find(entry, field, "range", true)) {
            if (!range->is_array() || range->size() != 2) {
                check.Error(field + ".range", "must be [min, max], got " + Checker::Show(*range));
            } else {
                const auto min = check.NumberValue((*range)[0], field + ".range[0]");
                const auto max = check.NumberValue((*range)[1], field + ".range[1]");
                // The range tests need both ends; if either was not a valid number, its error is
                // already reported.
                if (min && max) {
                    // Equal ends pass and give a range of a single value.
                    if (*min > *max) check.Error(field + ".range", "min must not be greater than max");
                    // Both ends may touch the track's edge: width 8 accepts [-4, 4].
                    if (std::abs(*min) > halfWidth || std::abs(*max) > halfWidth) {
                        check.Error(field + ".range",
                                    "reaches off the track (width " + FormatNumber(level.trackWidth) + ")");
                    }
                    placer.min = *min;
                    placer.max = *max;
                }
            }
        }
        level.placers.push_back(std::move(placer));
    }
}

// A number of `entry` that must lie in [min, max] (a unit for the message).
std::optional<float> ReadBounded(Checker& check, const Json& entry, const std::string& field,
                                 std::string_view key, float min, float max, const char* unit,
                                 const char* what) {
    // Optional, so an absent number comes back empty without an error.
    const auto value = check.Number(entry, field, key, false);
    // Both limits are themselves allowed: with 2 to 6, a value of 6 passes and 6.5 is an error.
    if (value && (*value < min || *value > max)) {
        check.Error(Checker::Join(field, key), "must be " + FormatNumber(min) + " to " + FormatNumber(max) +
                                                   " " + unit + " (" + what + "), got " +
                                                   FormatNumber(*value));
        return std::nullopt;
    }
    return value;
}

void ReadBots(Checker& check, const Json& json, const LevelBotLimits& limits, LevelDescription& level) {
    const Json* bots = check.Find(json, "", "bots", false);
    if (!bots) return;
    if (!bots->is_array()) {
        check.Error("bots", "must be an array of bot settings, got " + Checker::Show(*bots));
        return;
    }
    // The list may be shorter than the number of racing bots but not longer: with botCount 2,
    // three entries are an error, while one is accepted and the second bot keeps its own settings.
    if (static_cast<int>(bots->size()) > level.botCount) {
        check.Error("bots", "lists " + std::to_string(bots->size()) + " bots but only " +
                                std::to_string(level.botCount) + " race (botCount)");
        return;
    }
    for (size_t i = 0; i < bots->size(); ++i) {
        const std::string field = "bots[" + std::to_string(i) + "]";
        const Json& entry = (*bots)[i];
        if (!check.RequireObject(entry, field)) continue;
        check.CheckKnown(entry, field, {"runSpeed", "throwDistance"});
        LevelBotEntry bot;
        bot.runSpeed = ReadBounded(check, entry, field, "runSpeed", limits.minRunSpeed, limits.maxRunSpeed,
                                   "m/s", "what the bots can run");
        bot.throwDistance = ReadBounded(check, entry, field, "throwDistance", limits.minThrowDistance,
                                        limits.maxThrowDistance, "m", "what the bots can throw");
        // Entries are matched to bots by position, so one with no value set is still added to hold
        // its place.
        level.bots.push_back(bot);
    }
}

// `directory`/`name` when it stays inside `directory` once ".." and symbolic links are resolved; the
// catalogue is outside input, and its entries must not reach any other file on the machine.
std::optional<std::string> PathInside(const std::string& directory, const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path entry(name);
    // An absolute name has to be refused before the join below, since joining a path with an
    // absolute one discards the left side.
    if (entry.empty() || entry.is_absolute()) return std::nullopt;
    // Refuses ".." wherever it stands, even in a name such as "a/../b.json" that would lead back
    // inside.
    for (const fs::path& part : entry) {
        if (part == "..") return std::nullopt;
    }
    std::error_code error;
    // weakly_canonical resolves links in the part of a path that exists and accepts a missing
    // rest, so a file that does not exist can get through here and is reported when it is read.
    const fs::path root = fs::weakly_canonical(fs::path(directory), error);
    if (error) return std::nullopt;
    const fs::path resolved = fs::weakly_canonical(root / entry, error);
    if (error) return std::nullopt;
    // Compares whole path components: with root "/data/levels", the sibling
    // "/data/levels-old/a.json" stops matching at the root's last component, where comparing plain
    // text would have found a match.
    const auto [rootEnd, resolvedAt] =
        std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    // The root must be matched to its end and something must remain after it: a name that resolves
    // to the directory itself is refused.
    if (rootEnd != root.end() || resolvedAt == resolved.end()) return std::nullopt;
    // Gives back the joined path rather than the resolved one, so messages show the directory as
    // the caller passed it.
    return (fs::path(directory) / entry).string();
}

// Supplies the name of a level that states none: "levels/first.json" gives "first".
std::string FileStem(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

}  // namespace

// Works on JSON already in memory; `file` serves as the origin in messages and in the description
// and as the source of the fallback name, and is not opened here.
std::optional<LevelDescription> ParseLevelDescription(const Json& json, const std::string& file,
                                                      const LevelBotLimits& bots, ContentReport& report) {
    Checker check("Level file", file, report);
    if (!check.RequireObject(json, "")) return std::nullopt;
    check.CheckKnown(json, "", {"name", "botCount", "track", "colors", "walls", "placers", "bots"});

    LevelDescription level;
    level.file = file;
    level.name = FileStem(file);
    if (const Json* name = check.Find(json, "", "name", false)) {
        if (name->is_string() && !name->get<std::string>().empty()) {
            level.name = name->get<std::string>();
        } else {
            check.Error("name", "must be a non-empty text, got " + Checker::Show(*name));
        }
    }
    if (const auto count = check.Integer(json, "", "botCount", true)) {
        if (*count < 0 || *count > bots.maxCount) {
            check.Error("botCount", "must be 0 to " + std::to_string(bots.maxCount) +
                                        " (the bots in the scene), got " + std::to_string(*count));
        }
        // Kept even when out of range, so the bots list is compared with the count the file
        // states.
        level.botCount = *count;
    }
    // The order matters: walls are checked against the track, placers against the track and the
    // walls, and bots against the botCount read above.
    ReadTrack(check, json, level);
    ReadColors(check, json, level);
    ReadWalls(check, json, level);
    ReadPlacers(check, json, level);
    ReadBots(check, json, bots, level);
    // Errors were collected rather than acted on one at a time; a single one in any section
    // rejects the level.
    if (check.Failed()) return std::nullopt;
    return level;
}

std::optional<LevelDescription> LoadLevelFile(const std::string& path, const LevelBotLimits& bots,
                                              ContentReport& report) {
    std::string error;
    const auto json = Engine::ReadJsonFile(path, &error);
    if (!json) {
        // The Checker is only made once there is JSON to parse, so this failure is logged and
        // recorded by hand, with the reader's own text completing the message.
        const std::string message = "Level file " + error;
        Engine::Log::Error(message);
        report.errors.push_back(message);
        return std::nullopt;
    }
    return ParseLevelDescription(*json, path, bots, report);
}

// Returns whatever could be used. Unlike in a level file, an error here does not discard what was
// read, so a caller learns of problems from the report and must expect an empty level list.
LevelCatalogueDescription LoadLevelCatalogue(const std::string& directory, const LevelBotLimits& bots,
                                             ContentReport& report) {
    LevelCatalogueDescription catalogue;
    const std::string path = (std::filesystem::path(directory) / "catalogue.json").string();
    Checker check("Level catalogue", path, report);

    std::string error;
    const auto json = Engine::ReadJsonFile(path, &error);
    if (!json) {
        const std::string message = "Level catalogue " + error;
        Engine::Log::Error(message);
        report.errors.push_back(message);
        return catalogue;
    }
    if (!check.RequireObject(*json, "")) return catalogue;
    check.CheckKnown(*json, "", {"levels", "repeatLevelIndex", "fixedLevelIndex"});
    if (const auto repeat = check.Integer(*json, "", "repeatLevelIndex", false)) {
        if (*repeat < 0) check.Error("repeatLevelIndex", "must be 0 or more, got " + std::to_string(*repeat));
        // A negative value has been reported and falls back to 0, so the tail start is still a
        // position.
        catalogue.repeatLevelIndex = std::max(*repeat, 0);
    }
    if (const auto fixed = check.Integer(*json, "", "fixedLevelIndex", false)) {
        if (*fixed < -1)
            check.Error("fixedLevelIndex", "must be -1 (off) or a position, got " + std::to_string(*fixed));
        // Anything below -1 has been reported and becomes -1; LevelDataProvider uses a fixed index
        // only from 0 up.
        catalogue.fixedLevelIndex = std::max(*fixed, -1);
    }

    const Json* levels = check.Find(*json, "", "levels", true);
    if (levels && !levels->is_array()) {
        check.Error("levels", "must be an array of level file names, got " + Checker::Show(*levels));
        // Skips the loop below; the empty list then also brings the "no playable level" error.
        levels = nullptr;
    }
    if (levels) {
        for (size_t i = 0; i < levels->size(); ++i) {
            const Json& name = (*levels)[i];
            if (!name.is_string() || name.get<std::string>().empty()) {
                check.Error("levels[" + std::to_string(i) + "]",
                            "must be a level file name, got " + Checker::Show(name));
                // A bad name costs only its own entry; the names after it are still read.
                continue;
            }
            const std::string field = "levels[" + std::to_string(i) + "]";
            const std::optional<std::string> levelPath = PathInside(directory, name.get<std::string>());
            if (!levelPath) {
                check.Error(field,
                            "must name a file inside the levels directory, got " + Checker::Show(name));
                continue;
            }
            // Each level file gets its own Checker, so a broken one is left out without affecting
            // the others. The rest close up: if the second of three fails, the third takes
            // position 1.
            if (auto level = LoadLevelFile(*levelPath, bots, report))
                catalogue.levels.push_back(std::move(*level));
        }
    }

    // Counts the levels that loaded, not the names listed, so the checks below refer to the
    // positions that remain.
    const int count = static_cast<int>(catalogue.levels.size());
    // A random tail needs two positions to avoid repeats, hence the count - 2 below: with 3
    // levels, a tail from 1 has two, while one from 2 has a single level and brings the warning. A
    // catalogue of one level can only repeat and gets none.
    if (count == 0) {
        check.Error("levels", "no playable level");
    } else if (catalogue.repeatLevelIndex > count - 2 && count > 1) {
        // Settled fallback: the tail start is clamped into the catalogue and a one-level tail repeats.
        check.Warning("repeatLevelIndex", "with " + std::to_string(count) + " levels the random tail from " +
                                              std::to_string(catalogue.repeatLevelIndex) +
                                              " has fewer than 2 levels; its last level repeats");
    }
    // The position is left as it is, not clamped: GetLevelData finds it out of range and draws
    // from the tail on each request.
    if (catalogue.fixedLevelIndex >= count && count > 0) {
        check.Warning("fixedLevelIndex",
                      std::to_string(catalogue.fixedLevelIndex) +
                          " is past the last level; every level is drawn from the random tail");
    }
    return catalogue;
}
