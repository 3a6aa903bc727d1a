#pragma once
// Level content as data: one JSON file per level template and a catalogue file giving the play
// order (docs/levels.md). Reading validates every field; a bad file is reported in the log with its
// path, the field and the reason, and is left out, never crashing the game. Only regular files inside
// the levels directory of at most 1 MiB are read.
//
// Level file:
//   { "name": "Warm-up",                       optional, defaults to the file name
//     "botCount": 1,                           bots racing, 0..maxBots
//     "track": { "start": 0, "finish": 90, "width": 12 },   z of the start and finish lines (at most
//                                              1000 m apart), 0 < width <= 100
//     "colors": { "ground": "#5fb3e6", "wall": "#f2c14e", "finish": "#ffffff" },   optional
//     "walls": [ { "position": [0, 0, 30], "size": [6, 3, 0.6],
//                  "mover": false, "color": "#ff7744" } ],   mover and color optional; at most 200 walls
//     "placers": [ { "walls": [0, 1], "range": [-3, 3] } ],   optional; indices into "walls"
//     "bots": [ { "runSpeed": 5.4, "throwDistance": 18 } ] }   optional, one entry per racing bot
//                                          (at most botCount); each value optional and within
//                                          what the characters allow (LevelBotLimits)
// Catalogue file (catalogue.json beside the level files):
//   { "levels": ["level01.json", ...], "repeatLevelIndex": 1, "fixedLevelIndex": -1 }
//   Entries are paths relative to the catalogue's directory, inside it.
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/math/Color.h"
#include "game/levels/LevelBotSettings.h"
#include "game/presentation/LevelColors.h"

// What a level may hold: the most the game draws and simulates at 60 frames a second (a target arrow
// stands every few metres of track, every wall is a body and a mesh). docs/levels.md lists them with the
// format.
struct LevelLimits {
    // Metres between the start and the finish line.
    static constexpr float MaxTrackLength = 1000;
    static constexpr float MaxTrackWidth = 100;
    static constexpr int MaxWalls = 200;
    // Numbers anywhere in a level file lie within +-MaxNumber.
    static constexpr double MaxNumber = 1e6;
};

// One wall of a level: its root's local position (bottom centre, on the track), its size, and
// whether it slides across the track.
struct LevelWallEntry {
    glm::vec3 position{0, 0, 0};
    glm::vec3 size{1, 1, 1};
    bool mover = false;
    std::optional<Engine::Color> color;
};

// A set of walls that WallsPlacer scatters sideways (local x) within [min, max].
struct LevelPlacerEntry {
    std::vector<int> walls;
    float min = 0;
    float max = 0;
};

// A level template as read from its file.
struct LevelDescription {
    std::string name;
    // The file it came from, for messages.
    std::string file;
    int botCount = 0;
    float startZ = 0;
    float finishZ = 100;
    float trackWidth = 12;
    LevelColors colors;
    std::vector<LevelWallEntry> walls;
    std::vector<LevelPlacerEntry> placers;
    std::vector<LevelBotEntry> bots;
};

// The catalogue: the levels in play order and the catalogue's settings.
struct LevelCatalogueDescription {
    std::vector<LevelDescription> levels;
    int repeatLevelIndex = 1;
    int fixedLevelIndex = -1;
};

// Problems found while reading content; each is also written to the log (errors as Error,
// doubtful but usable values as Warning).
struct ContentReport {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    [[nodiscard]] bool Ok() const { return errors.empty(); }
};

// Reads one level from parsed JSON; `file` names it in messages. nullopt when it has errors.
std::optional<LevelDescription> ParseLevelDescription(const nlohmann::ordered_json& json,
                                                      const std::string& file, const LevelBotLimits& bots,
                                                      ContentReport& report);
// Reads and validates one level file.
std::optional<LevelDescription> LoadLevelFile(const std::string& path, const LevelBotLimits& bots,
                                              ContentReport& report);
// Reads "catalogue.json" in `directory` and every level it lists. Bad level files are reported and
// left out; the report is not Ok when any file was bad or no level is left.
LevelCatalogueDescription LoadLevelCatalogue(const std::string& directory, const LevelBotLimits& bots,
                                             ContentReport& report);
