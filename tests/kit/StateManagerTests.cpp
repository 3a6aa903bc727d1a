// The state machine: entering on the first frame, updates every frame, switching without an exit call,
// and collisions of the manager's body reaching the current state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/statemachine/StateManager.h"
#include "support/PhysicsTestUtil.h"

using OsprelGames::IState;
using OsprelGames::StateManager;

namespace {

// Notes "<label> enter|update|collision <other>" for every call it receives.
class JournalState : public Engine::Component, public IState {
public:
    // Points to the test's own list, shared by its states, so the order of calls across states can
    // be read from it. It has to be set before the first call, because Note writes through it
    // directly.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    // The manager passed with the latest call, kept to check that a state is handed the machine
    // that runs it.
    StateManager* seenManager = nullptr;

    void EnterState(StateManager& apple) override { Note(apple, "enter"); }
    void UpdateState(StateManager& apple) override { Note(apple, "update"); }
    void OnStateCollision(StateManager& apple, const Engine::Collision& collision) override {
        Note(apple, "collision " + collision.collider->GetSceneObject().GetName());
    }

private:
    void Note(StateManager& apple, const std::string& what) {
        seenManager = &apple;
        journal->push_back(label + " " + what);
    }
};

// Each test gets a new instance, and with it an empty scene and journal.
class StateManagerTest : public ::testing::Test, protected PhysicsTesting::PhysicsFixture {
protected:
    // Adds a state to the object and connects it to the journal. The manager does not know it
    // until the test assigns it or switches to it.
    JournalState& State(Engine::SceneObject& object, const std::string& label) {
        auto& state = object.AddComponent<JournalState>();
        state.journal = &journal;
        state.label = label;
        return state;
    }
    std::vector<std::string> journal;
};

TEST_F(StateManagerTest, TheFirstStateIsEnteredOnTheFirstFrameThenUpdatedEveryFrame) {
    auto& object = Object("Machine", {0, 0, 0});
    auto& manager = object.AddComponent<StateManager>();
    auto& idle = State(object, "idle");
    manager._currentState = idle;
    // Assigning a state does not enter it; that waits for the first frame.
    EXPECT_TRUE(journal.empty());

    Tick(2);
    // Two frames give one enter and two updates, so the first frame both enters and updates.
    EXPECT_EQ(journal, (std::vector<std::string>{"idle enter", "idle update", "idle update"}));
    EXPECT_EQ(idle.seenManager, &manager);
}

TEST_F(StateManagerTest, SwitchingEntersTheNewStateAtOnceAndNeverExitsTheOldOne) {
    auto& object = Object("Machine", {0, 0, 0});
    auto& manager = object.AddComponent<StateManager>();
    auto& idle = State(object, "idle");
    auto& run = State(object, "run");
    manager._currentState = idle;
    Tick(1);
    // Drops the entries of idle, so that the exact comparison below would show any further call to
    // it.
    journal.clear();

    manager.SwitchState(run);
    // No frame has run since the switch, so the enter call comes from inside SwitchState.
    EXPECT_EQ(journal, (std::vector<std::string>{"run enter"}));
    EXPECT_EQ(manager.CurrentState(), &run);
    Tick(1);
    // The next frame only updates; the state is not entered a second time.
    EXPECT_EQ(journal, (std::vector<std::string>{"run enter", "run update"}));
    // Switching to the current state enters it again.
    manager.SwitchState(run);
    // The manager does not compare old and new state, so a switch to the same one works as a
    // restart.
    EXPECT_EQ(journal.back(), "run enter");
}

TEST_F(StateManagerTest, WithoutAStateNothingIsCalledUntilASwitch) {
    auto& object = Object("Machine", {0, 0, 0});
    auto& manager = object.AddComponent<StateManager>();
    auto& later = State(object, "later");
    // Frames without a state must pass quietly, and they must not use up the later enter call.
    Tick(3);
    EXPECT_TRUE(journal.empty());
    manager.SwitchState(later);
    Tick(1);
    // The enter comes from the switch alone, though the manager started without a state.
    EXPECT_EQ(journal, (std::vector<std::string>{"later enter", "later update"}));
}

TEST_F(StateManagerTest, TheBodyLandingIsToldToTheCurrentStateOnce) {
    auto& floor = Object("Floor", {0, -0.5f, 0});
    Box(floor, {10, 1, 10});
    auto& crate = Object("Crate", {0, 1, 0});
    Box(crate);
    Body(crate);
    // The manager sits on the object that has the body, which is how the landing reaches it.
    auto& manager = crate.AddComponent<StateManager>();
    auto& falling = State(crate, "falling");
    manager._currentState = falling;

    Tick(100);
    // Counted, not compared, since updates fill the journal too. One entry in 100 ticks means that
    // lying on the floor afterwards is not reported as a new collision.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "falling collision Floor"), 1);
}

}  // namespace
