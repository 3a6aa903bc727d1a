// Named templates: the name reaches the built object before its creation hooks, and copies of a
// template keep building after the original is gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/TestScene.h"

using Engine::Component;
using Engine::Scene;
using Engine::SceneObject;
using Engine::Template;

namespace {

// Notes the name its object has when the component is created.
class NameAtCreation : public Component {
public:
    std::string seen;

protected:
    void OnCreate() override { seen = GetSceneObject().GetName(); }
};

Template Crate(std::string name) {
    return Template(std::move(name), [](Scene& scene, SceneObject* parent) -> SceneObject& {
        SceneObject& root = scene.CreateObject("built", parent);
        root.AddComponent<NameAtCreation>();
        scene.CreateObject("Lid", &root);
        return root;
    });
}

TEST(TemplateTest, TheTopObjectCarriesTheTemplateNameFromItsCreationOn) {
    TestSupport::TestScene test;
    SceneObject& holder = test.scene.CreateObject("holder");
    SceneObject& crate = test.scene.Instantiate(Crate("Crate"), &holder);

    EXPECT_EQ(crate.GetName(), "Crate");
    EXPECT_EQ(crate.GetComponent<NameAtCreation>()->seen, "Crate");
    EXPECT_EQ(crate.GetParent(), &holder);
    // Only the top object is renamed.
    EXPECT_NE(crate.FindChild("Lid"), nullptr);
}

TEST(TemplateTest, ACopyBuildsFreshTreesAfterTheOriginalIsGone) {
    TestSupport::TestScene test;
    Template copy;
    {
        Template original = Crate("Crate");
        copy = original;
    }
    ASSERT_TRUE(copy);
    SceneObject& first = test.scene.Instantiate(copy);
    SceneObject& second = test.scene.Instantiate(copy);
    EXPECT_NE(&first, &second);
    EXPECT_EQ(second.GetName(), "Crate");
    EXPECT_EQ(test.scene.GetRootCount(), 2);
}

// A build that replaces the last one each time (a level) while the one before stands: its long
// name goes into the storage the build before that one had, not into storage new from the heap.
TEST(TemplateTest, ALongNameTakesTheStorageOfABuildDestroyedBefore) {
    TestSupport::TestScene test;
    Scene& scene = test.scene;
    const Template first = Crate("Level Two on the Line, the long way round");
    const Template second = Crate("Level Three's a Crowd, the long way round");
    constexpr std::size_t Room = 64;

    scene.ReserveNames(1, Room);
    SceneObject* standing = &scene.Instantiate(first);
    EXPECT_GE(standing->GetName().capacity(), Room);
    std::vector<const char*> storage{standing->GetName().data()};
    for (int load = 0; load < 4; ++load) {
        SCOPED_TRACE(load);
        // The frame after a load: made once, and from then on the storage of the build just gone.
        scene.ReserveNames(1, Room);
        scene.Destroy(*standing);
        const Template& next = load % 2 == 0 ? second : first;
        standing = &scene.Instantiate(next);
        EXPECT_EQ(standing->GetName(), next.GetName());
        EXPECT_EQ(standing->GetComponent<NameAtCreation>()->seen, next.GetName());
        storage.push_back(standing->GetName().data());
        // A short name between the loads leaves the kept storage alone.
        EXPECT_EQ(scene.Instantiate(Crate("Crate")).GetName(), "Crate");
        test.RunFrame();
    }
    // Two stores take turns.
    for (std::size_t i = 2; i < storage.size(); ++i) EXPECT_EQ(storage[i], storage[i - 2]) << i;
    EXPECT_NE(storage[0], storage[1]);

    // A name longer than any kept storage still comes out whole.
    const std::string longest(Room * 2, 'x');
    EXPECT_EQ(scene.Instantiate(Crate(longest)).GetName(), longest);
}

TEST(TemplateTest, AnEmptyTemplateHasNoBuilder) {
    EXPECT_FALSE(Template());
    EXPECT_FALSE(Template("Named but empty", nullptr));
    EXPECT_EQ(Template("Named but empty", nullptr).GetName(), "Named but empty");
}

}  // namespace
