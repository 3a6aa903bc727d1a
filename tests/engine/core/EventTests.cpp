// Event<Args...>: order, snapshot semantics and owner-bound subscribers.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Event.h"
#include "support/TestScene.h"

namespace {

// Raises events and records which handlers ran, to pin down when a change to the subscriber list
// takes effect. Handlers write into locals captured by reference, and each test compares the
// result after a raise. Changes made inside a handler count from the next raise, while a handler
// bound to an owner keeps running until the frame that really destroys the owner has ended.
TEST(EventTest, CallsSubscribersInSubscriptionOrder) {
    Engine::Event<int> event;
    std::vector<int> calls;
    event.Subscribe([&](int v) { calls.push_back(v * 10 + 1); });
    event.Subscribe([&](int v) { calls.push_back(v * 10 + 2); });
    event.Raise(3);
    EXPECT_EQ(calls, (std::vector<int>{31, 32}));
}

TEST(EventTest, ChangesDuringARaiseApplyFromTheNextRaise) {
    Engine::Event<> event;
    std::vector<int> calls;
    // Declared before the first handler, which captures it by reference. The real token is
    // assigned further down, before the first raise reads it.
    Engine::EventToken second = 0;
    event.Subscribe([&] {
        calls.push_back(1);
        event.Unsubscribe(second);                     // still called in this raise
        event.Subscribe([&] { calls.push_back(3); });  // not called in this raise
    });
    second = event.Subscribe([&] { calls.push_back(2); });

    event.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    calls.clear();
    // This raise subscribes yet another handler that pushes 3, but only the one from the first
    // raise runs, hence {1, 3} and not {1, 3, 3}.
    event.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST(EventTest, SubscriberOfADestroyedOwnerIsSkipped) {
    TestSupport::TestScene test;
    auto& owner = test.scene.CreateObject("owner");
    Engine::Event<> event;
    int calls = 0;
    event.Subscribe(owner, [&] { ++calls; });
    event.Raise();
    test.scene.Destroy(owner);
    event.Raise();  // destruction waits for the end of the frame
    EXPECT_EQ(calls, 2);
    test.RunFrame();
    event.Raise();
    EXPECT_EQ(calls, 2);
    // The dead owner's handler is gone from the count too, not just passed over.
    EXPECT_EQ(event.SubscriberCount(), 0);
}

TEST(EventTest, RefsCompareByTargetAndEmptyAfterDestruction) {
    TestSupport::TestScene test;
    auto& a = test.scene.CreateObject("a");
    Engine::Ref<Engine::SceneObject> first(a), second(&a), none;
    EXPECT_TRUE(first == second);
    EXPECT_FALSE(first == none);
    // The transform belongs to the object, so its ref empties along with the object's.
    Engine::Ref<Engine::Transform> transform(a.GetTransform());
    test.scene.Destroy(a);
    test.RunFrame();
    EXPECT_FALSE(first);
    EXPECT_FALSE(transform);
    EXPECT_TRUE(first == none);
}

}  // namespace
