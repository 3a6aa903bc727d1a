// The race pinned: a fixed seed and the autoplayer's finger give one exact race, down to every body's
// pose and velocity after each physics step. Any change that alters how a race plays shows here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/SceneSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/scene/Autoplayer.h"
#include "game/scene/GameSession.h"
#include "support/ShippedCatalogue.h"
#include "support/TestScene.h"

namespace {

// FNV-1a over the exact bits of what it is fed.
class RaceHash {
public:
    template <class T>
    void Add(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (const unsigned char byte : bytes) _hash = (_hash ^ byte) * 1099511628211ull;
    }
    void Add(const glm::vec3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(const glm::quat& q) {
        Add(q.x);
        Add(q.y);
        Add(q.z);
        Add(q.w);
    }
    [[nodiscard]] std::uint64_t Value() const { return _hash; }

private:
    std::uint64_t _hash = 14695981039346656037ull;
};

// After the world's step of every physics tick: each active body's pose and velocities, in
// hierarchy order.
class BodyStateHasher final : public Engine::SceneSystem {
public:
    explicit BodyStateHasher(Scene& scene) : SceneSystem(scene) {}
    [[nodiscard]] int PhysicsOrder() const override { return Engine::SystemOrder::PhysicsWorld + 1; }
    void PhysicsTick() override {
        GetScene().FindObjectsOfType(_bodies);
        hash.Add(static_cast<std::uint32_t>(_bodies.size()));
        for (const Engine::Rigidbody* body : _bodies) {
            hash.Add(body->GetPosition());
            hash.Add(body->GetRotation());
            hash.Add(body->GetVelocity());
            hash.Add(body->GetAngularVelocity());
        }
        _bodies.clear();
        ++ticks;
    }

    RaceHash hash;
    int ticks = 0;

private:
    std::vector<Engine::Rigidbody*> _bodies;
};

// Seed 7, the shipped levels, the autoplayer playing the first three races from a fresh store.
// When a change alters races on purpose, run this test, check that the races still play as they
// should (`kunai-race --headless --autoplay --races 20`), and put the value it prints into
// PinnedRaceHash.
constexpr std::uint64_t PinnedRaceHash = 0xd2ec990606370a20ull;
constexpr int PinnedRaces = 3;
constexpr int FrameLimit = 60 * 60 * 3;

TEST(DeterminismTest, TheSameSeedAndFingerGiveThePinnedRace) {
    TestSupport::CapturedLog log;
    GameSession::Options options;
    options.seed = 7;
    options.catalogue = TestSupport::ShippedCatalogue();
    GameSession session(std::move(options));
    Autoplayer player(session, Autoplayer::Settings{.seed = 7});
    BodyStateHasher& bodies = session.GetScene().GetSystem<BodyStateHasher>();

    while (static_cast<int>(session.Races().size()) < PinnedRaces && session.FrameCount() < FrameLimit) {
        player.Update();
        session.RunFrame();
    }
    ASSERT_EQ(static_cast<int>(session.Races().size()), PinnedRaces) << "the races did not finish";
    RaceHash hash = bodies.hash;
    for (const RaceResult& race : session.Races()) {
        hash.Add(race.levelNumber);
        hash.Add(race.place);
        hash.Add(race.seconds);
    }
    EXPECT_GT(bodies.ticks, 0);
    EXPECT_EQ(hash.Value(), PinnedRaceHash)
        << "the race changed: " << bodies.ticks << " physics ticks, race hash 0x" << std::hex << hash.Value();
}

}  // namespace
