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

TEST(TemplateTest, AnEmptyTemplateHasNoBuilder) {
    EXPECT_FALSE(Template());
    EXPECT_FALSE(Template("Named but empty", nullptr));
    EXPECT_EQ(Template("Named but empty", nullptr).GetName(), "Named but empty");
}

}  // namespace
