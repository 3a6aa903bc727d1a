// The race's sounds in whole headless races, read from the audio's recorder: what one scripted race
// plays on which frames; nothing clips when every racer smashes a wall at once and the fanfare still
// plays in full; the sound toggle survives a restart; missing and damaged sound files are logged by
// path and the game runs on without them.
#include "tests/integration/RaceTestFixture.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/RectTransform.h"
#include "game/looks/RaceSounds.h"
#include "game/presentation/UIController.h"
#include "game/scene/Autoplayer.h"

namespace RaceTest {
namespace {

using Command = Engine::RecordingAudioBackend::Command;
using Record = Engine::RecordingAudioBackend::Record;

class RaceSoundsTest : public RaceTestBase {
protected:
    [[nodiscard]] Engine::Audio& Audio() const { return GetScene().GetSystem<Engine::Audio>(); }
    [[nodiscard]] std::vector<Record> Records() const { return Audio().GetRecorder()->Records(); }

    // "frame name" for every effect and music start, in order.
    [[nodiscard]] std::vector<std::string> Starts() const {
        std::vector<std::string> lines;
        for (const Record& record : Records()) {
            if (record.command == Command::Play) {
                lines.push_back(std::to_string(record.frame) + " " +
                                std::string(Audio().SoundName(record.id)));
            } else if (record.command == Command::PlayMusic) {
                lines.push_back(std::to_string(record.frame) + " music");
            }
        }
        return lines;
    }
    [[nodiscard]] int CountPlays(std::string_view name) const {
        int count = 0;
        for (const Record& record : Records()) {
            count += record.command == Command::Play && Audio().SoundName(record.id) == name ? 1 : 0;
        }
        return count;
    }
    void TapElement(const Engine::Component& element) {
        TapAndRun(Engine::RectTransform::Ensure(element.GetSceneObject()).GetScreenRect().Center());
        session->RunFrame();
    }
    // Plays with the autoplayer until the race's pop-up shows.
    void AutoplayToThePopup() {
        Autoplayer finger(*session);
        const UIController& ui = *Refs().ui;
        ASSERT_TRUE(RunUntil(
            [&] {
                finger.Update();
                return ui.IsLevelUpShown() || ui.IsGameOverShown();
            },
            60 * 90));
    }
};

TEST_F(RaceSoundsTest, AScriptedRacePlaysItsSoundsOnTheFramesOfItsEvents) {
    // No rivals: the player alone, two walls in its lane and open track beside them. The pinned
    // frames below are of this run speed and range.
    Tuning tuning;
    tuning.playerRunSpeed = 5;
    tuning.playerThrowDistance = tuning.playerWallSensorRadius = tuning.playerRivalSensorRadius = 16;
    tuning.playerFeverWallSensorRadius = 32;
    Start(MakeLevel(0, 60, {{0, 14}, {0, 30}}), tuning);
    const std::vector<Wall*> walls = Walls();
    ASSERT_EQ(walls.size(), 2u);
    const RopeThrower& thrower = *PlayerParts().thrower;
    // One throw from its tap to its end.
    auto throwAt = [&](glm::vec2 screen) {
        TapAndRun(screen);
        ASSERT_TRUE(RunUntil([&] { return thrower.IsThrowing(); }, 60));
        ASSERT_TRUE(RunUntil([&] { return !thrower.IsThrowing(); }, 120));
        RunSeconds(0.3f);
    };
    session->RunFrames(GameManager::StartFrameThreshold + 1 - session->FrameCount());
    throwAt(OnScreen(*walls[0]));                               // the first touch starts the race
    throwAt(OnScreen(PlayerPosition() + glm::vec3(-3, 0, 4)));  // nothing there: a miss
    throwAt(OnScreen(*walls[1]));                               // the second wall
    const UIController& ui = *Refs().ui;
    ASSERT_TRUE(RunUntil([&] { return ui.IsLevelUpShown(); }, 60 * 20));
    RunSeconds(0.5f);
    // Under the pop-up the music is ducked; the button brings it back.
    EXPECT_NEAR(Audio().MusicGain(), 0.25f * 0.35f, 0.01f);
    TapElement(*Refs().hud.nextLevelButton);
    RunSeconds(0.5f);
    EXPECT_NEAR(Audio().MusicGain(), 0.25f, 0.01f);

    // Frame by frame: the throw's release and the rope leave together, eight frames after the tap;
    // the strike and the pull's zip at the kunai's arrival, the smash at the end of the pull; the
    // miss reels in at the kunai's turn and sounds when it is back; the fanfare comes with the pop-up,
    // and the next level's tutorial with the button.
    const std::vector<std::string> expected{
        "0 tutorial",     "31 race_start",  "31 music",      "39 rope_out",  "39 throw",
        "53 strike_wall", "53 rope_pull",   "73 wall_crash", "100 rope_out", "100 throw",
        "115 reel_in",    "151 miss",       "178 rope_out",  "178 throw",    "182 strike_wall",
        "182 rope_pull",  "184 wall_crash", "481 finish",    "572 win",      "603 button",
        "604 tutorial",
    };
    EXPECT_EQ(Starts(), expected);
    EXPECT_EQ(Audio().GetRecorder()->Dropped(), 0u);
}

TEST_F(RaceSoundsTest, EveryRacerSmashingAWallAtOnceNeverClipsAndTheOutcomeStillPlaysInFull) {
    // Four rivals and walls in every lane; the autoplayer races while, once, every racer's wall smash
    // and strike sound in the same frame.
    std::vector<glm::vec2> walls;
    for (int i = 0; i < 12; ++i) walls.push_back({(i % 3 - 1) * 3.5f, 12.0f + 9.0f * static_cast<float>(i)});
    Start(MakeLevel(4, 130, walls));
    Autoplayer finger(*session);
    std::vector<RopeThrower*> throwers{PlayerParts().thrower.Get()};
    for (const BotCharacterRefs& bot : Refs().botParts) throwers.push_back(bot.thrower.Get());
    int smashFrame = -1;
    const UIController& ui = *Refs().ui;
    ASSERT_TRUE(RunUntil(
        [&] {
            finger.Update();
            if (smashFrame < 0 && Refs().gameManager->IsGameStarted() && session->FrameCount() > 200) {
                smashFrame = session->FrameCount();
                for (RopeThrower* thrower : throwers) {
                    thrower->KunaiStrikeEvent.Raise(false);
                    thrower->WallSmashEvent.Raise();
                }
            }
            return ui.IsLevelUpShown() || ui.IsGameOverShown();
        },
        60 * 90));
    RunSeconds(2.0f);
    ASSERT_GT(smashFrame, 0);

    // The mix rebuilt from the recorder alone: every effect from its start for its length (at its
    // pitch) unless stopped or replaced, and the music at its last gain. Its peak never passes 1.
    struct Voice {
        int start = 0;
        int lastFrame = -1;  // inclusive; a loop has none
        bool loop = false;
        float gain = 0;
    };
    std::map<int, Voice> channels;
    float musicGain = 0;
    std::map<int, float> peakByFrame;
    const std::vector<Record> records = Records();
    ASSERT_EQ(Audio().GetRecorder()->Dropped(), 0u);
    auto level = [&](int frame) {
        float sum = musicGain;
        for (const auto& [channel, voice] : channels) {
            if (voice.loop || frame <= voice.lastFrame) sum += voice.gain;
        }
        return sum * RaceSounds::SoundPeak;
    };
    int smashPlays = 0;
    for (const Record& record : records) {
        switch (record.command) {
            case Command::Play: {
                const double frames = Audio().SoundSeconds(record.id) / record.pitch / Tuning::FrameTime;
                channels[record.channel] = {record.frame,
                                            record.frame + static_cast<int>(std::ceil(frames - 1e-6)) - 1,
                                            record.loop, record.gain};
                if (record.frame == smashFrame && Audio().SoundName(record.id) == "wall_crash") ++smashPlays;
                break;
            }
            case Command::SetGain:
                channels[record.channel].gain = record.gain;
                break;
            case Command::Stop:
                channels.erase(record.channel);
                break;
            case Command::PlayMusic:
            case Command::SetMusicGain:
                musicGain = record.gain;
                break;
            case Command::StopMusic:
                musicGain = 0;
                break;
        }
        float& peak = peakByFrame[record.frame];
        peak = std::max(peak, level(record.frame));
    }
    for (const auto& [frame, peak] : peakByFrame) EXPECT_LE(peak, 1.0f + 1e-4f) << "frame " << frame;
    EXPECT_GE(smashPlays, 2) << "the smashes were heard, not all dropped";

    // The race's outcome plays at its full volume over whatever else sounds.
    const bool won = ui.IsLevelUpShown();
    const RaceSounds::Cue outcome = won ? RaceSounds::Cue::Win : RaceSounds::Cue::Lose;
    const Engine::SoundId outcomeSound = Refs().sounds->CueSound(outcome);
    const auto played = std::find_if(records.begin(), records.end(), [&](const Record& record) {
        return record.command == Command::Play && record.id == outcomeSound;
    });
    ASSERT_NE(played, records.end());
    EXPECT_FLOAT_EQ(played->gain, RaceSounds::CueSettings(outcome).volume);
}

TEST_F(RaceSoundsTest, TheSoundToggleIsRememberedAcrossARestart) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("kunai-sound-prefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / Engine::PrefsStore::DefaultFileName).string();
    const LevelDescription level = MakeLevel(0, 60, {{0, 14}});
    auto run = [&](const std::function<void()>& play) {
        std::unique_ptr<Engine::PrefsStore> prefs = Engine::PrefsStore::OpenFile(path);
        GameSession::Options options;
        options.prefs = prefs.get();
        options.catalogue.levels = {level};
        options.catalogue.fixedLevelIndex = 0;
        session = std::make_unique<GameSession>(std::move(options));
        session->RunFrame();
        play();
        ASSERT_TRUE(session->Quit());
        session.reset();
    };

    // First run: sound on; the player switches it off.
    run([&] {
        EXPECT_FALSE(Audio().IsMuted());
        EXPECT_TRUE(Refs().hud.soundToggle->IsOn());
        TapElement(*Refs().hud.soundToggle);
        EXPECT_FALSE(Refs().hud.soundToggle->IsOn());
        EXPECT_TRUE(Audio().IsMuted());
        EXPECT_EQ(CountPlays("toggle"), 0) << "switching the sound off is silent";
    });
    // Second run: still off, icons and all, and a race plays nothing; switching it on is heard.
    run([&] {
        EXPECT_TRUE(Audio().IsMuted());
        EXPECT_FALSE(Refs().hud.soundToggle->IsOn());
        EXPECT_FALSE(Refs().ui->_soundOn->IsActiveSelf());
        EXPECT_TRUE(Refs().ui->_soundOff->IsActiveSelf());
        session->RunFrames(GameManager::StartFrameThreshold + 1 - session->FrameCount());
        TapAndRun(OnScreen(*Walls()[0]));
        RunSeconds(2.0f);
        ASSERT_TRUE(Refs().gameManager->IsGameStarted());
        EXPECT_EQ(Starts(), (std::vector<std::string>{"31 music"})) << "the music runs silently";
        EXPECT_EQ(Audio().MusicGain(), 0.0f);
        TapElement(*Refs().hud.soundToggle);
        EXPECT_FALSE(Audio().IsMuted());
        EXPECT_EQ(CountPlays("toggle"), 1);
        EXPECT_NEAR(Audio().MusicGain(), 0.25f, 1e-6f);
    });
    // Third run: on again.
    run([&] {
        EXPECT_FALSE(Audio().IsMuted());
        EXPECT_TRUE(Refs().hud.soundToggle->IsOn());
    });
    std::filesystem::remove_all(dir);
}

TEST_F(RaceSoundsTest, MissingAndDamagedSoundsAreLoggedByPathAndTheGameRunsOnWithoutThem) {
    const auto dir = std::filesystem::temp_directory_path() / ("kunai-sounds-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::copy(std::string(KUNAI_ASSETS_DIR) + "/sounds", dir);
    std::filesystem::remove(dir / "throw.ogg");
    {
        std::fstream damaged(dir / "wall_crash.ogg", std::ios::in | std::ios::out | std::ios::binary);
        damaged.seekp(3000);
        damaged.put('\x5a');
    }
    Tuning tuning;
    tuning.soundsDirectory = dir.string();
    std::vector<glm::vec2> walls;
    for (int i = 0; i < 8; ++i) walls.push_back({(i % 3 - 1) * 3.5f, 12.0f + 9.0f * static_cast<float>(i)});
    Start(MakeLevel(2, 90, walls), tuning);

    const std::string throwPath = (dir / "throw.ogg").string();
    const std::string crashPath = (dir / "wall_crash.ogg").string();
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, "\"throw\" from '" + throwPath + "': no such file"), 1);
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, "\"wall_crash\" from '" + crashPath + "': damaged"), 1);
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error), 2);

    AutoplayToThePopup();
    EXPECT_EQ(session->Races().size(), 1u);
    EXPECT_EQ(CountPlays("throw"), 0);
    EXPECT_EQ(CountPlays("wall_crash"), 0);
    EXPECT_GT(CountPlays("rope_out"), 0) << "the other sounds play on";
    EXPECT_GT(CountPlays("strike_wall"), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace RaceTest
