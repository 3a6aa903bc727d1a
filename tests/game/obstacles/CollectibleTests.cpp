// Pickups that fly into the camera: the energy orb rides on the race camera's energy target and
// ends exactly on it however the camera moves; a HUD pickup switches its collider off at once,
// flies to the point 1 m in front of the camera under its counter's icon and reports its arrival
// once; the projector converts screen points into the camera's local space.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/obstacles/CameraProjector.h"
#include "game/obstacles/CollectibleHUDCollector.h"
#include "game/obstacles/EnergyCollectible.h"
#include "game/presentation/PresentationTemplates.h"
#include "game/presentation/ScoreGroupUIController.h"
#include "game/presentation/ScoreUIController.h"
#include "game/presentation/SimpleCameraFollower.h"
#include "support/TestScene.h"

namespace {

constexpr float Frame = TestSupport::TestScene::FrameTime;

// What PoseProbe saw last.
struct Pose {
    glm::vec3 localPosition{0};
    glm::vec3 localScale{0};
    glm::vec3 destinationOffset{0};
};

// Records its object's local pose after every frame's tweens, up to its destruction.
class PoseProbe : public Component {
public:
    Pose* pose = nullptr;

protected:
    void OnLateFrameTick() override {
        pose->localPosition = GetTransform().GetLocalPosition();
        pose->localScale = GetTransform().GetLocalScale();
        if (const Transform* parent = GetTransform().GetParent()) {
            pose->destinationOffset = GetTransform().GetPosition() - parent->GetPosition();
        }
    }
};

class CollectibleTest : public ::testing::Test {
protected:
    CollectibleTest() {
        Scene& scene = test.scene;
        Engine::ConstructionScope batch(scene);
        target = &scene.CreateObject("Runner");
        camera = BuildMainCamera(scene, nullptr, {.target = &target->GetTransform()});
        projector = &camera.root->AddComponent<CameraProjector>();
        projector->camera = camera.camera;
    }

    // Moves the followed object along the track every frame, so the camera moves.
    void RunMoving(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / Frame + 0.5f); ++i) {
            target->GetTransform().Translate({0.3f, 0, 0.2f});
            test.RunFrame();
        }
    }
    [[nodiscard]] glm::vec3 OnScreen(const glm::vec3& world) const {
        return camera.camera->WorldToScreenPoint(world);
    }

    TestSupport::TestScene test;
    SceneObject* target = nullptr;
    CameraRefs camera;
    CameraProjector* projector = nullptr;
};

TEST_F(CollectibleTest, AnOrbCollectedWhileTheCameraMovesEndsOnTheEnergyTargetAtHalfItsSize) {
    test.RunFrame();
    SceneObject& orb = test.scene.CreateObject("Orb");
    orb.GetTransform().SetPosition({2, 3, 15});
    orb.GetTransform().SetLocalScale(glm::vec3(0.4f));
    auto& energy = orb.AddComponent<EnergyCollectible>();
    Pose last;
    orb.AddComponent<PoseProbe>().pose = &last;
    energy.Collect();
    Transform* destination = camera.follower->EnergyCollectTransform();
    ASSERT_EQ(energy.Destination(), destination);
    EXPECT_EQ(orb.GetTransform().GetParent(), destination);
    EXPECT_NEAR(glm::length(orb.GetTransform().GetPosition() - glm::vec3(2, 3, 15)), 0, 1e-4)
        << "keeps its place";

    const Ref<SceneObject> alive(orb);
    RunMoving(EnergyCollectible::FlightDuration - 2 * Frame);
    ASSERT_TRUE(alive);
    RunMoving(4 * Frame);
    EXPECT_FALSE(alive) << "destroyed on arrival";
    // Its last frame, with the camera still moving.
    EXPECT_NEAR(glm::length(last.localPosition), 0, 1e-4);
    EXPECT_NEAR(glm::length(last.destinationOffset), 0, 1e-4);
    EXPECT_NEAR(last.localScale.x, 0.2f, 1e-4);
}

TEST_F(CollectibleTest, WithoutARaceCameraTheOrbIsGoneAtOnce) {
    test.scene.Destroy(*camera.root);
    test.RunFrame();
    SceneObject& orb = test.scene.CreateObject("Orb");
    orb.AddComponent<EnergyCollectible>().Collect();
    const Ref<SceneObject> alive(orb);
    test.RunFrame();
    EXPECT_FALSE(alive);
}

TEST_F(CollectibleTest, AHudPickupFliesUnderItsIconOneMetreInFrontOfTheCameraAndArrivesOnce) {
    // The HUD's coin label, its icon at screen pixels as on a screen-space canvas.
    SceneObject& scores = test.scene.CreateObject("Scores");
    SceneObject& label = test.scene.CreateObject("Coins", &scores);
    SceneObject& icon = test.scene.CreateObject("Icon", &label);
    icon.GetTransform().SetPosition({420, 880, 0});
    auto& coins = label.AddComponent<ScoreUIController>();
    coins.type = ScoreType::Coin;
    coins._imageTransform = icon.GetTransform();
    scores.AddComponent<ScoreGroupUIController>().CollectScoreUIs();

    SceneObject& pickupObject = test.scene.CreateObject("Coin");
    pickupObject.GetTransform().SetPosition({0, 0.5f, 12});
    auto& collider = pickupObject.AddComponent<Engine::SphereCollider>();
    auto& pickup = pickupObject.AddComponent<CollectibleHUDCollector>();
    pickup.type = ScoreType::Coin;
    pickup._collider = collider;
    pickup._newScale = glm::vec3(0.25f);
    test.RunFrame();

    int arrivals = 0;
    glm::vec3 arrivedAt{0};
    glm::vec3 arrivedScale{0};
    pickup.CollectedFinishedEvent.Subscribe([&] {
        ++arrivals;
        arrivedAt = OnScreen(pickupObject.GetTransform().GetPosition());
        arrivedScale = pickupObject.GetTransform().GetLocalScale();
    });
    pickup.Collect();
    EXPECT_FALSE(collider.IsEnabled()) << "cannot be collected twice";
    pickup.Collect();

    const Ref<SceneObject> alive(pickupObject);
    RunMoving(CollectibleHUDCollector::FlightDuration + 3 * Frame);
    EXPECT_EQ(arrivals, 1);
    EXPECT_NEAR(arrivedAt.x, 420, 0.5f);
    EXPECT_NEAR(arrivedAt.y, 880, 0.5f);
    EXPECT_NEAR(arrivedAt.z, CollectibleHUDCollector::FlightDepth, 1e-3);
    EXPECT_NEAR(arrivedScale.x, 0.25f, 1e-3);
    EXPECT_FALSE(alive);
}

TEST_F(CollectibleTest, TheProjectorGivesTheCameraLocalPointUnderAScreenPosition) {
    const Engine::Screen& screen = test.scene.GetScreen();
    const glm::vec2 centre{screen.width * 0.5f, screen.height * 0.5f};
    const glm::vec3 ahead = projector->ConvertMousePositionToCameraSpace(centre, 5);
    EXPECT_NEAR(glm::length(ahead - glm::vec3(0, 0, 5)), 0, 1e-3);

    const glm::vec2 corner{40, 900};
    const glm::vec3 local = projector->ConvertMousePositionToCameraSpace(corner, 2);
    const glm::vec3 back = OnScreen(projector->CameraTransform().TransformPoint(local));
    EXPECT_NEAR(back.x, corner.x, 1e-2);
    EXPECT_NEAR(back.y, corner.y, 1e-2);
    EXPECT_NEAR(local.z, 2, 1e-3);
}

}  // namespace
