// Every renderer answers its bounds: meshes from the mesh, sprites from their size, world text from an
// estimate of its lines; each through the object's transform.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Rotation.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "support/MathTestUtil.h"
#include "support/TestScene.h"

namespace {

using Engine::Testing::VecNear;

// Places a mesh, a sprite and a text in one scene and compares the world bounds of each with
// values worked out by hand. The loop calls GetBounds through the base renderer type, so it covers
// the route taken by code that does not know the kind. Afterwards the text alone is changed, to
// check its local bounds when centred and when empty.
TEST(RendererTest, AnyRendererGivesItsWorldBounds) {
    TestSupport::TestScene test;
    auto& meshObject = test.scene.CreateObject("Mesh");
    meshObject.GetTransform().SetPosition({1, 2, 3});
    meshObject.GetTransform().SetLocalScale({2, 1, 4});
    // No mesh is chosen, so the expected size, equal to the scale (2, 1, 4), relies on the default
    // being a cube of side 1.
    auto& mesh = meshObject.AddComponent<Engine::MeshRenderer>();

    auto& spriteObject = test.scene.CreateObject("Sprite");
    spriteObject.GetTransform().SetPosition({0, 1, 0});
    spriteObject.GetTransform().SetRotation(Engine::Euler(90, 0, 0));  // lying flat, facing down
    auto& sprite = spriteObject.AddComponent<Engine::SpriteRenderer>();
    sprite.SetSize({2, 3});

    auto& textObject = test.scene.CreateObject("Text");
    auto& text = textObject.AddComponent<Engine::TextRenderer>();
    // The two escaped bytes are one character in UTF-8. The longer first line sets the width, and
    // each line adds 1 to the height.
    text.SetText("abcd\n\xC3\xA9");  // 4 characters wide, two lines
    text.SetAlignment(Engine::TextAlignment::LowerLeft);

    struct Case {
        const char* name;
        const Engine::Renderer* renderer;
        glm::vec3 center, size;
    };
    const float width = 4 * Engine::TextRenderer::AverageCharacterWidth;
    // The sprite's 2 by 3 face is turned 90 degrees about x, so its height of 3 becomes depth: (2,
    // 0, 3). The text is anchored at its lower left corner, so its centre is half its size away:
    // (width / 2, 1).
    const std::vector<Case> cases = {
        {"a cube scaled", &mesh, {1, 2, 3}, {2, 1, 4}},
        {"a sprite laid flat", &sprite, {0, 1, 0}, {2, 0, 3}},
        {"world text from its lower left corner", &text, {width / 2, 1, 0}, {width, 2, 0}},
    };
    for (const Case& c : cases) {
        const Engine::Bounds bounds = c.renderer->GetBounds();
        EXPECT_TRUE(VecNear(bounds.center, c.center, 1e-5f)) << c.name;
        EXPECT_TRUE(VecNear(bounds.Size(), c.size, 1e-5f)) << c.name;
    }

    text.SetAlignment(Engine::TextAlignment::MiddleCenter);
    EXPECT_TRUE(VecNear(text.GetLocalBounds().center, {0, 0, 0}));
    text.SetText("");
    // Empty text has no size at all, not the height of one blank line.
    EXPECT_TRUE(VecNear(text.GetLocalBounds().Size(), {0, 0, 0}));
}

}  // namespace
