// The kunai's trigger: armed, it reports the first wall or "Bot"-tagged character it touches and
// disarms itself; players, untagged colliders and a disarmed kunai report nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "game/characters/KunaiTriggerListener.h"
#include "game/levels/PlayableCharacter.h"
#include "game/obstacles/Wall.h"
#include "support/TestScene.h"

namespace {

// Builds a kunai with a 0.3 m trigger sphere and a listener whose two events append what they
// deliver to `walls` and `bots`. The tests place overlapping boxes through `Touching`, arm the
// kunai with `Activate` and run frames so that physics can deliver the contact. They then compare
// the recorded pointers and the armed state. Because the events record into vectors, a second
// report would show up as an extra entry.
class KunaiTriggerTest : public ::testing::Test {
protected:
    KunaiTriggerTest() {
        Engine::ConstructionScope batch(test.scene);
        SceneObject& kunai = test.scene.CreateObject("Kunai");
        auto& trigger = kunai.AddComponent<Engine::SphereCollider>();
        trigger.SetTrigger(true);
        trigger.SetRadius(0.3f);
        listener = &kunai.AddComponent<KunaiTriggerListener>();
        listener->_collider = trigger;
        listener->HitWallEvent.Subscribe([this](Wall* wall) { walls.push_back(wall); });
        listener->HitBotEvent.Subscribe([this](PlayableCharacter* bot) { bots.push_back(bot); });
    }

    // A 1 m box overlapping the kunai, tagged `tag`, under `parent` when given.
    SceneObject& Touching(std::string_view tag, SceneObject* parent = nullptr) {
        SceneObject& object = test.scene.CreateObject(std::string(tag), parent);
        object.SetTag(std::string(tag));
        // The 1 m box centred at z = 0.5 spans z = 0 to 1, so it reaches into the 0.3 m sphere of
        // a kunai left where it was created.
        object.GetTransform().SetPosition({0, 0, 0.5f});
        object.AddComponent<Engine::BoxCollider>();
        return object;
    }
    // Both halves must be on; with either the listener or its collider off, the kunai counts as
    // disarmed.
    [[nodiscard]] bool Armed() const { return listener->IsEnabled() && listener->_collider->IsEnabled(); }

    TestSupport::TestScene test;
    KunaiTriggerListener* listener = nullptr;
    std::vector<Wall*> walls;
    std::vector<PlayableCharacter*> bots;
};

TEST_F(KunaiTriggerTest, StartsDisarmedAndReportsNothing) {
    SceneObject& wallRoot = test.scene.CreateObject("Wall");
    wallRoot.AddComponent<Wall>();
    Touching(Tags::Wall, &wallRoot);
    test.RunFrames(5);
    EXPECT_FALSE(Armed());
    EXPECT_TRUE(walls.empty());
}

TEST_F(KunaiTriggerTest, ReportsAWallFoundOnAnAncestorOnceThenDisarms) {
    SceneObject& wallRoot = test.scene.CreateObject("Wall");
    Wall& wall = wallRoot.AddComponent<Wall>();
    SceneObject& pieces = test.scene.CreateObject("Pieces", &wallRoot);
    Touching(Tags::Wall, &pieces);
    listener->Activate();
    EXPECT_TRUE(Armed());
    test.RunFrames(5);
    EXPECT_EQ(walls, std::vector<Wall*>{&wall});
    EXPECT_FALSE(Armed());
}

TEST_F(KunaiTriggerTest, WallTagWithoutAWallStillDisarmsAndReportsNone) {
    Touching(Tags::Wall);
    listener->Activate();
    test.RunFrames(3);
    // One null entry, not an empty list: the event is raised even when no Wall is found.
    EXPECT_EQ(walls, std::vector<Wall*>{nullptr});
    EXPECT_FALSE(Armed());
}

TEST_F(KunaiTriggerTest, ReportsTheBotCharacterOnTheTouchedObject) {
    SceneObject& bot = Touching(Tags::Bot);
    PlayableCharacter& character = bot.AddComponent<PlayableCharacter>();
    listener->Activate();
    test.RunFrames(3);
    EXPECT_EQ(bots, std::vector<PlayableCharacter*>{&character});
    EXPECT_TRUE(walls.empty());
    EXPECT_FALSE(Armed());
}

TEST_F(KunaiTriggerTest, IgnoresThePlayerAndUntaggedColliders) {
    // This object carries a PlayableCharacter just as the bot in the test above does, so the tag
    // alone makes the difference.
    Touching(Tags::Player).AddComponent<PlayableCharacter>();
    Touching(Tags::Untagged);
    listener->Activate();
    test.RunFrames(5);
    EXPECT_TRUE(walls.empty());
    EXPECT_TRUE(bots.empty());
    EXPECT_TRUE(Armed());
}

TEST_F(KunaiTriggerTest, SeveralContactsAtOnceReportOnlyOne) {
    Touching(Tags::Wall);
    Touching(Tags::Bot).AddComponent<PlayableCharacter>();
    Touching(Tags::Wall);
    listener->Activate();
    test.RunFrames(5);
    // The sum is compared because the test leaves open which of the three boxes is reported first.
    EXPECT_EQ(walls.size() + bots.size(), 1u);
    // Armed again, it reports the next contact.
    listener->Activate();
    test.RunFrames(2);
    // Nothing has moved, so the boxes that still overlap the kunai serve as the next contact.
    EXPECT_EQ(walls.size() + bots.size(), 2u);
}

}  // namespace
