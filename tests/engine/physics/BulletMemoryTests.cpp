// Bullet's memory on the engine's free lists: every alignment Bullet may ask for is honoured, and a
// world that keeps adding and removing bodies and colliders stops asking the heap once it has been
// through the cycle; room made ahead for pairs while a pile is touching leaves the pile's fall as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>

#include "engine/core/Memory.h"
#include "engine/physics/BulletMemory.h"
#include "support/PhysicsTestUtil.h"

namespace Engine {
namespace {

TEST(BulletMemory, BlocksAreAlignedAsAskedAndComeBack) {
    ASSERT_TRUE(BulletMemory::IsInstalled());
    for (int alignment : {1, 4, 16, 64, 128}) {
        for (std::size_t size :
             {std::size_t{1}, std::size_t{48}, std::size_t{700}, Memory::LargestKept * 2}) {
            void* block = btAlignedAlloc(size, alignment);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % static_cast<std::uintptr_t>(alignment), 0u)
                << size << " bytes aligned to " << alignment;
            std::memset(block, 0x5A, size);
            btAlignedFree(block);
        }
    }
    void* first = btAlignedAlloc(48, 16);
    btAlignedFree(first);
    void* second = btAlignedAlloc(48, 16);
    EXPECT_EQ(second, first);
    btAlignedFree(second);
}

// Walls and fragments come and go all race long: once a cycle has been seen, the next ones find
// every Bullet block (bodies, shapes, broadphase entries and tree nodes) on the free lists.
TEST(BulletMemory, ABodyAndAStaticColliderComingAndGoingStopAskingTheHeap) {
    PhysicsTesting::PhysicsFixture physics;
    physics.Box(physics.Object("Ground", {0, -0.5f, 0}), {20, 1, 20});
    auto cycle = [&] {
        SceneObject& wall = physics.Object("Wall", {3, 1, 0});
        physics.Box(wall, {2, 2, 0.5f});
        SceneObject& piece = physics.Object("Piece", {0, 2, 0});
        physics.Box(piece);
        physics.Body(piece);
        physics.Tick(5);
        physics.test.scene.Destroy(wall);
        physics.test.scene.Destroy(piece);
        physics.Tick(1);
    };
    cycle();
    cycle();
    const long long heap = Memory::GetStats().heapBlocks;
    for (int i = 0; i < 5; ++i) cycle();
    EXPECT_EQ(Memory::GetStats().heapBlocks, heap);
}

// Room for pairs made ahead moves the pairs already touching into a larger table: they must still
// be found there (a lost one would come back as a second pair, with contacts of its own).
TEST(BulletMemory, RoomForPairsMadeWhileAPileTouchesLeavesItsFallAsItWas) {
    auto fall = [](bool reserve) {
        PhysicsTesting::PhysicsFixture physics;
        physics.Box(physics.Object("Ground", {0, -0.5f, 0}), {20, 1, 20});
        std::vector<SceneObject*> pieces;
        for (int i = 0; i < 40; ++i) {
            SceneObject& piece =
                physics.Object("Piece" + std::to_string(i),
                               {static_cast<float>(i % 4) * 0.9f, 1.0f + static_cast<float>(i / 4) * 1.1f,
                                static_cast<float>(i % 3) * 0.3f});
            physics.Box(piece);
            physics.Body(piece);
            pieces.push_back(&piece);
        }
        physics.Tick(40);
        if (reserve) physics.world.Reserve(400, 400);
        physics.Tick(60);
        std::vector<glm::vec3> at;
        for (const SceneObject* piece : pieces) at.push_back(piece->GetTransform().GetPosition());
        return at;
    };
    const std::vector<glm::vec3> plain = fall(false);
    const std::vector<glm::vec3> reserved = fall(true);
    ASSERT_EQ(plain.size(), reserved.size());
    for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(plain[i], reserved[i]) << "piece " << i;
}

}  // namespace
}  // namespace Engine
