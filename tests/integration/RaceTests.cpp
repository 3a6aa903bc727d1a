// Whole races in the real scene: the autoplayer's race from the first touch to the pop-up with a
// place for every finisher; bots that sense no wall never throw; the player's wall sphere lights
// walls as they come into reach and drops them as they leave or crash; wall crashes, respawns and
// a level loaded again take their memory from what the last load made ready; and the executable's
// autoplayed ten races come out the same for the same seed.
#include "tests/integration/RaceTestFixture.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "engine/core/Memory.h"
#include "engine/physics/Collider.h"
#include "game/characters/BotControl.h"
#include "game/characters/BotWallSensor.h"
#include "game/presentation/UIController.h"
#include "game/scene/Autoplayer.h"

namespace RaceTest {
namespace {

class RaceTest : public RaceTestBase {};

TEST_F(RaceTest, AnAutoplayedRaceRunsFromTheFirstTouchToThePopupAndEveryFinisherGetsItsPlace) {
    // Four bots, walls in every lane.
    std::vector<glm::vec2> walls;
    for (int i = 0; i < 12; ++i) walls.push_back({(i % 3 - 1) * 3.5f, 12.0f + 9.0f * static_cast<float>(i)});
    Start(MakeLevel(4, 130, walls));
    std::vector<int> places;
    std::vector<int> playerPlaces;
    Level().OnPlayerReachFinishEvent.Subscribe([&](int place) {
        places.push_back(place);
        playerPlaces.push_back(place);
    });
    Level().OnBotReachFinishEvent.Subscribe([&](int place) { places.push_back(place); });
    int pulls = 0;
    Refs().playerParts.thrower->HitStartEvent.Subscribe([&] { ++pulls; });

    Autoplayer finger(*session);
    ASSERT_TRUE(RunUntil(
        [&] {
            finger.Update();
            return !session->Races().empty();
        },
        60 * 60));
    EXPECT_GT(pulls, 0) << "the autoplayer pulled the character along";
    const RaceResult race = session->Races().back();
    ASSERT_EQ(playerPlaces, std::vector<int>{race.place});
    EXPECT_GT(race.seconds, 5);

    // The pop-up for the player's place; the bots run on to the line meanwhile.
    const UIController& ui = *Refs().ui;
    ASSERT_TRUE(RunUntil([&] { return ui.IsLevelUpShown() || ui.IsGameOverShown(); }, 200));
    EXPECT_EQ(ui.IsLevelUpShown(), race.place == 1);
    ASSERT_TRUE(RunUntil([&] { return places.size() == 5; }, 60 * 60));
    EXPECT_EQ(places, (std::vector<int>{1, 2, 3, 4, 5})) << "places in crossing order";
    EXPECT_TRUE(Player().HasEnteredFinish());
    for (const BotCharacterRefs& bot : Refs().botParts) {
        EXPECT_TRUE(bot.character->HasEnteredFinish());
        EXPECT_FALSE(bot.control->IsEnabled()) << "a bot stops deciding at its finish";
    }
}

// Crashes and respawns take their memory from what the level's load made ready: over a whole race,
// the frames where a wall breaks or rises again ask the heap for next to nothing (fragments gone
// before give their blocks back; the lists the pieces join were grown ahead; four walls' blocks
// are kept on the lists beside the fragments', though the tweens between a crash and its rise take
// blocks of the same sizes).
class RaceMemoryTest : public RaceTest {
protected:
    struct Asks {
        int frames = 0;
        long long taken = 0;
    };
    // Plays a level of walls in every lane to its end and adds up the heap asks of the frames in
    // which `count` rises.
    Asks HeapAsksOfFramesWhere(const std::function<int(const Wall&)>& counts) {
        std::vector<glm::vec2> walls;
        for (int i = 0; i < 24; ++i)
            walls.push_back({(i % 3 - 1) * 3.5f, 12.0f + 5.0f * static_cast<float>(i)});
        Start(MakeLevel(4, 140, walls));
        session->RunFrames(2);
        Autoplayer finger(*session);
        auto count = [&] {
            int total = 0;
            for (const Wall* wall : Walls()) total += counts(*wall);
            return total;
        };
        Asks asks;
        for (int frame = 0; frame < 60 * 60 && session->Races().empty(); ++frame) {
            finger.Update();
            const int before = count();
            const long long heap = Engine::Memory::GetStats().heapBlocks;
            session->RunFrame();
            if (count() <= before) continue;
            ++asks.frames;
            asks.taken += Engine::Memory::GetStats().heapBlocks - heap;
        }
        return asks;
    }
};

TEST_F(RaceMemoryTest, WallCrashesTakeTheirMemoryFromWhatTheLoadMadeReady) {
    const Asks crashes =
        HeapAsksOfFramesWhere([](const Wall& wall) { return wall.HasBeenCrashed() ? 1 : 0; });
    EXPECT_GE(crashes.frames, 10);
    // A racer's throw may start in a crash's frame and grow a list for the first time. Unprepared,
    // it is about one per crash.
    EXPECT_LE(crashes.taken, 2);
}

// A respawn adds a standing wall (its crashed one goes at the end of the frame).
TEST_F(RaceMemoryTest, RespawnedWallsTakeTheirMemoryFromWhatTheLoadMadeReady) {
    const Asks respawns =
        HeapAsksOfFramesWhere([](const Wall& wall) { return wall.HasBeenCrashed() ? 0 : 1; });
    EXPECT_GE(respawns.frames, 10);
    // At most the first growths of a rise's tween sequence (its list of steps, in a process that
    // ran no longer one before). Unprepared, the new walls' colliders ask for several over the race.
    EXPECT_LE(respawns.taken, 2);
}

// A level loaded again is built while the one it replaces still stands, on what the last load made
// ready: the scene's component lists already have room for both levels' components, and the
// blocks it takes from the free lists were held for it.
TEST_F(RaceMemoryTest, ALevelLoadedAgainTakesItsMemoryFromWhatTheLastLoadMadeReady) {
    std::vector<glm::vec2> walls;
    for (int i = 0; i < 24; ++i) walls.push_back({(i % 3 - 1) * 3.5f, 12.0f + 5.0f * static_cast<float>(i)});
    Start(MakeLevel(4, 140, walls));
    session->RunFrames(2);
    const LevelEnvironment* first = &Level();
    Component* const* active = GetScene().ActiveComponents().data();
    const long long heap = Engine::Memory::GetStats().heapBlocks;
    // Between frames, the load alone (in the game its arrows start in the next frame, once the
    // replaced level's have gone).
    Refs().levelManager->LoadLevel(0);
    ASSERT_NE(&Level(), first);
    EXPECT_EQ(GetScene().ActiveComponents().data(), active) << "the active list grew in the load";
    EXPECT_EQ(Engine::Memory::GetStats().heapBlocks - heap, 0);
}

// The first race of a session keeps some of the blocks made ready for its crashes for good (lists
// that grow to their busiest once, first saves): the first replay's load and the frames after it,
// which make the next level's crashes and respawns ready, still find the free lists full.
TEST_F(RaceMemoryTest, TheFirstReplayFindsTheFreeListsFullAfterWhatTheFirstRaceKept) {
    std::vector<glm::vec2> walls;
    for (int i = 0; i < 24; ++i) walls.push_back({(i % 3 - 1) * 3.5f, 12.0f + 5.0f * static_cast<float>(i)});
    Start(MakeLevel(4, 140, walls));
    session->RunFrames(2);
    Autoplayer finger(*session);
    int loads = 0;
    Refs().levelManager->LevelLoadedEvent.Subscribe([&](LevelEnvironment&) { ++loads; });
    // The race and its pop-up's button, pressed as a player would, then a second of the replay.
    long long taken = 0;
    int afterLoad = 0;
    for (int frame = 0; frame < 60 * 90 && afterLoad < 60; ++frame) {
        finger.Update();
        const long long heap = Engine::Memory::GetStats().heapBlocks;
        session->RunFrame();
        if (loads == 0) continue;
        ++afterLoad;
        taken += Engine::Memory::GetStats().heapBlocks - heap;
    }
    ASSERT_EQ(afterLoad, 60) << "no replay";
    EXPECT_EQ(taken, 0);
}

// A level's root is named "Level " and the level's name; a long one goes into the storage of the
// root before the one it replaces (the heap is asked only for the first two), with crashes and
// respawns of a race in between.
TEST_F(RaceMemoryTest, ALongLevelNameTakesTurnsWithTheNameOfTheLevelBeforeTheReplacedOne) {
    std::vector<glm::vec2> walls;
    for (int i = 0; i < 24; ++i) walls.push_back({(i % 3 - 1) * 3.5f, 12.0f + 5.0f * static_cast<float>(i)});
    LevelDescription level = MakeLevel(4, 140, walls);
    level.name = "Two on the Line, the Long Way Round";
    Start(level);
    Autoplayer finger(*session);
    std::vector<const char*> names;
    for (int load = 0; load < 4; ++load) {
        SCOPED_TRACE(load);
        if (load > 0) Refs().levelManager->LoadLevel(0);
        const std::string& name = Level().GetSceneObject().GetName();
        EXPECT_EQ(name, "Level " + level.name);
        names.push_back(name.data());
        for (int frame = 0; frame < 300; ++frame) {
            finger.Update();
            session->RunFrame();
        }
    }
    EXPECT_NE(names[0], names[1]);
    for (std::size_t i = 2; i < names.size(); ++i) EXPECT_EQ(names[i], names[i - 2]) << i;
}

// The end camera looks back along the track: once the player is in, a crashed wall stays down
// (while the race runs it rises again as ever).
TEST_F(RaceTest, OnceThePlayerIsInCrashedWallsStayDown) {
    for (const bool finish : {false, true}) {
        SCOPED_TRACE(finish);
        Tuning standing;
        standing.playerRunSpeed = 0;
        standing.playerThrowDistance = 20;
        Start(MakeLevel(0, 40, {{0, 15.5f}}), standing);
        Ref<Wall> wall = *Walls().front();
        StartRaceWithTap(OnScreen(*wall));
        ASSERT_TRUE(RunUntil([&] { return wall->HasBeenCrashed(); }));
        if (finish) {
            GameSession::Teleport(Player(), {0, PlayerPosition().y, 40.5f});
            ASSERT_TRUE(RunUntil([&] { return !session->Races().empty(); }, 30));
        }
        RunSeconds(5);
        const std::vector<Wall*> walls = Walls();
        ASSERT_EQ(walls.size(), 1u);
        EXPECT_EQ(walls.front() == wall.Get(), finish) << (finish ? "the crashed wall stays" : "a copy rose");
        EXPECT_EQ(walls.front()->HasBeenCrashed(), finish);
    }
}

TEST_F(RaceTest, BotsThatSenseNoWallNeverThrow) {
    struct Case {
        const char* name;
        std::vector<glm::vec2> walls;
        bool anyThrow;
    };
    std::vector<glm::vec2> lanes;
    for (int i = 0; i < 10; ++i) {
        for (float x : {-3.0f, 3.0f}) lanes.push_back({x, 8.0f + 8.0f * static_cast<float>(i)});
    }
    for (const Case& c : {Case{"empty track", {}, false}, Case{"walls in the bots' lanes", lanes, true}}) {
        Start(MakeLevel(4, 200, c.walls));
        // A tap behind the character starts the race without a throw.
        StartRaceWithTap({270, 5});
        bool thrown = false;
        for (int frame = 0; frame < 60 * 10; ++frame) {
            session->RunFrame();
            for (const BotCharacterRefs& bot : Refs().botParts) {
                thrown = thrown || bot.anim->_isThrowing || bot.thrower->IsThrowing();
                if (c.walls.empty()) {
                    EXPECT_TRUE(bot.wallSensor->Walls().empty());
                }
            }
        }
        EXPECT_EQ(thrown, c.anyThrow) << c.name;
    }
}

TEST_F(RaceTest, RacersRunUprightAtTheirRunSpeed) {
    // Friction at the feet against the velocity the movement sets used to tip every racer onto its
    // face within a second; a lying body then threw its kunai under the track.
    Start(MakeLevel(4, 200, {}));
    StartRaceWithTap({270, 5});
    std::vector<PlayableCharacter*> racers{&Player()};
    for (const BotCharacterRefs& bot : Refs().botParts) racers.push_back(bot.character.Get());
    std::vector<float> startZ;
    for (PlayableCharacter* racer : racers) startZ.push_back(racer->GetTransform().GetPosition().z);
    float worstTilt = 0;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        session->RunFrame();
        for (PlayableCharacter* racer : racers) {
            const float up = glm::dot(racer->GetTransform().Up(), glm::vec3(0, 1, 0));
            worstTilt = std::max(worstTilt, glm::degrees(std::acos(std::clamp(up, -1.0f, 1.0f))));
        }
    }
    EXPECT_LT(worstTilt, 5.0f);
    for (size_t i = 0; i < racers.size(); ++i) {
        const float speed = racers[i]->GetSceneObject().GetComponent<PlayerMovement>()->InitialRunSpeed();
        EXPECT_NEAR(racers[i]->GetTransform().GetPosition().z - startZ[i], speed * 6, speed * 0.1f)
            << racers[i]->GetSceneObject().GetName();
    }
}

TEST_F(RaceTest, ThePlayersWallSphereLightsWallsInReachAndDropsThemAsTheyLeaveOrCrash) {
    // Walls beside the player's lane, so its body never breaks them.
    std::vector<glm::vec2> walls;
    for (int i = 0; i < 8; ++i) walls.push_back({i % 2 ? 4.5f : -4.5f, 6.0f + 7.0f * static_cast<float>(i)});
    Start(MakeLevel(0, 200, walls));
    StartRaceWithTap({270, 5});
    const PlayerWallSensor& sensor = *PlayerParts().wallSensor;
    const float radius = Tuning{}.playerWallSensorRadius;
    Wall* crashed = nullptr;
    std::set<Wall*> everLit, left;
    std::map<Wall*, int> inWorldSince;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        session->RunFrame();
        const glm::vec3 centre = sensor.GetTransform().GetPosition();
        for (Wall* wall : Walls()) {
            const bool lit = wall->_highlightObject->IsActiveSelf();
            EXPECT_EQ(lit, sensor.Contains(*wall)) << "the list holds exactly the lit walls";
            if (wall->HasBeenCrashed()) {
                EXPECT_FALSE(lit);
                continue;
            }
            // A respawned copy cannot be sensed while it rises with its colliders off; it enters
            // at the physics step after they come on.
            if (!wall->_colliders.front()->IsInWorld()) continue;
            if (!inWorldSince.count(wall)) inWorldSince[wall] = frame;
            if (frame - inWorldSince[wall] < 2) continue;
            // Nearest point of the wall's box (4 x 3 x 0.6 m on the track).
            const glm::vec3 at = wall->GetTransform().GetPosition();
            const glm::vec3 nearest =
                glm::clamp(centre, at - glm::vec3(2, 0, 0.3f), at + glm::vec3(2, 3, 0.3f));
            const float distance = glm::length(nearest - centre);
            if (distance < radius - 0.5f) {
                EXPECT_TRUE(lit) << "frame " << frame;
            }
            if (distance > radius + 0.5f) {
                EXPECT_FALSE(lit) << "frame " << frame;
            }
            if (lit) everLit.insert(wall);
            if (!lit && everLit.count(wall)) left.insert(wall);
            // Crash the first wall that comes into reach ahead.
            if (lit && !crashed && at.z > centre.z + 5) {
                crashed = wall;
                wall->Crash();
                EXPECT_FALSE(sensor.Contains(*wall));
                EXPECT_FALSE(wall->_highlightObject->IsActiveSelf());
            }
        }
    }
    EXPECT_NE(crashed, nullptr);
    EXPECT_GE(everLit.size(), 4u);
    EXPECT_GE(left.size(), 2u) << "walls passed by leave the sphere";
}

// The executable beside the test programs' folder.
std::filesystem::path Executable() {
    std::array<char, 4096> self{};
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0) return {};
    return std::filesystem::path(std::string(self.data(), static_cast<size_t>(length)))
               .parent_path()
               .parent_path() /
           "kunai-race";
}

std::vector<std::string> RunAutoplayed(const std::filesystem::path& exe,
                                       const std::filesystem::path& dataDir) {
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    // The run's log file goes beside the data, not into the user's state directory.
    const std::string command = "XDG_STATE_HOME=" + dataDir.string() + " " + exe.string() +
                                " --headless --autoplay --races 10 --seed 1 --data-dir " + dataDir.string() +
                                " 2>/dev/null";
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return lines;
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) lines.emplace_back(buffer.data());
    EXPECT_EQ(pclose(pipe), 0) << command;
    return lines;
}

TEST(AutoplayedRunTest, TenAutoplayedRacesPrintTheSameTenLinesForTheSameSeed) {
    const std::filesystem::path exe = Executable();
    if (!std::filesystem::exists(exe)) GTEST_SKIP() << "no kunai-race at " << exe;
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("kunai-autoplay-" + std::to_string(::getpid()));
    const std::vector<std::string> first = RunAutoplayed(exe, base / "first");
    const std::vector<std::string> second = RunAutoplayed(exe, base / "second");
    std::filesystem::remove_all(base);

    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(first, second);
    std::set<int> places;
    for (size_t i = 0; i < first.size(); ++i) {
        int race = 0, level = 0, place = 0;
        float seconds = 0;
        ASSERT_EQ(std::sscanf(first[i].c_str(), "race %d: level %d, place %d, %f s", &race, &level, &place,
                              &seconds),
                  4)
            << first[i];
        EXPECT_EQ(race, static_cast<int>(i) + 1);
        EXPECT_GT(seconds, 0);
        places.insert(place);
    }
    EXPECT_TRUE(places.count(1)) << "the autoplayer wins races";
}

}  // namespace
}  // namespace RaceTest
