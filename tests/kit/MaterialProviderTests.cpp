// MaterialProvider: the last one created in a scene answers the class-wide reads of that scene.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "kit/tools/MaterialProvider.h"
#include "support/TestScene.h"

namespace {

// Builds named providers in separate test scenes and checks which one the class-wide reads return
// while a given scene is active. Each provider gets its three materials while the construction
// scope is still open. The material names begin with the provider's name, so a result such as "B
// missed" shows whose material was read.
MaterialProvider& Provider(TestSupport::TestScene& test, const char* name) {
    Engine::ConstructionScope batch(test.scene);
    auto& provider = test.scene.CreateObject(name).AddComponent<MaterialProvider>();
    provider._pieceDefaultMaterial = Engine::Material::Create(std::string(name) + " default");
    provider._pieceBurnedMaterial = Engine::Material::Create(std::string(name) + " burned");
    provider._pieceMissedMaterial = Engine::Material::Create(std::string(name) + " missed");
    return provider;
}

TEST(MaterialProviderTest, TheLastCreatedWinsInItsOwnScene) {
    TestSupport::TestScene first, second;
    MaterialProvider& a = Provider(first, "A");
    MaterialProvider& b = Provider(first, "B");
    MaterialProvider& c = Provider(second, "C");
    {
        // The reads below take no scene argument, so this scope decides which scene answers; the
        // inner braces end it before the second scene is made active.
        Engine::ActiveSceneScope active(first.scene);
        EXPECT_EQ(MaterialProvider::Instance(), &b);
        EXPECT_EQ(MaterialProvider::PieceBurnedMaterial(), b._pieceBurnedMaterial);
        EXPECT_EQ(MaterialProvider::PieceMissedMaterial()->GetName(), "B missed");
    }
    {
        Engine::ActiveSceneScope active(second.scene);
        EXPECT_EQ(MaterialProvider::PieceDefaultMaterial(), c._pieceDefaultMaterial);
    }
    // Gone: none, not the earlier one (it registered first and lost).
    first.scene.Destroy(b.GetSceneObject());
    // A frame runs between the destruction and the reads. A still exists in the scene at that
    // point, yet null is expected.
    first.RunFrame();
    EXPECT_EQ(MaterialProvider::Instance(first.scene), nullptr);
    Engine::ActiveSceneScope active(first.scene);
    EXPECT_EQ(MaterialProvider::PieceDefaultMaterial(), nullptr);
    (void)a;
}

}  // namespace
