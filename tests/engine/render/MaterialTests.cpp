// Materials: properties, copies, and the renderers' shared-versus-own material rule.
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "support/MathTestUtil.h"
#include "support/TestScene.h"

namespace {

using Engine::Color;
using Engine::Material;
using Engine::ShaderKind;

// Checks how materials store their properties and how renderers decide whose material a write
// reaches. A property name maps to one stable id, and both forms reach the same entry. A
// renderer's slot starts with the material it was handed; asking for a writable one swaps a
// private clone into that slot, and assigning a material again drops the clone. The fixture's two
// renderers give the tests a witness that a write through one leaves the other alone.
TEST(MaterialTest, PropertiesByIdAndNameAreTheSame) {
    Material material("Bar", ShaderKind::Sprite);
    const int arc = Material::PropertyToId("_Arc2");
    EXPECT_EQ(Material::PropertyToId("_Arc2"), arc);
    EXPECT_EQ(Material::PropertyName(arc), "_Arc2");
    EXPECT_FALSE(material.HasFloat(arc));
    EXPECT_EQ(material.GetFloat(arc, -1.0f), -1.0f);

    material.SetFloat(arc, 270.0f);
    EXPECT_EQ(material.GetFloat("_Arc2"), 270.0f);
    material.SetFloat("_Arc2", 90.0f);  // overwrites, does not add a second entry
    EXPECT_EQ(material.GetFloat(arc), 90.0f);
    EXPECT_EQ(material.Floats().size(), 1u);

    // The main colour is the "_Color" property.
    material.SetColor(Color::Red());
    EXPECT_EQ(material.GetColor("_Color"), Color::Red());
    EXPECT_EQ(Material::PropertyToId("_Color"), Material::ColorId);
}

// The clone carries over the shader and gets " (Instance)" after its name. Both kinds of property,
// colour and float, are changed on the copy, so a store shared between the two would show up in
// the original's values.
TEST(MaterialTest, CloneIsIndependent) {
    auto original = Material::Create("Ground", ShaderKind::Lit, Color::Green());
    original->SetFloat("_Glossiness", 0.5f);
    auto copy = original->Clone();
    copy->SetColor(Color::Blue());
    copy->SetFloat("_Glossiness", 0.1f);

    EXPECT_EQ(copy->GetName(), "Ground (Instance)");
    EXPECT_EQ(copy->GetShader(), ShaderKind::Lit);
    EXPECT_EQ(original->GetColor(), Color::Green());
    EXPECT_EQ(original->GetFloat("_Glossiness"), 0.5f);
}

// The scene is declared first because both renderers are created in it during member
// initialisation. They start with no material assigned; each test hands them what it needs.
class RendererMaterialTest : public ::testing::Test {
protected:
    TestSupport::TestScene test;
    std::shared_ptr<Material> shared = Material::Create("Wall", ShaderKind::Lit, Color::White());
    Engine::MeshRenderer& first = test.scene.CreateObject("first").AddComponent<Engine::MeshRenderer>();
    Engine::MeshRenderer& second = test.scene.CreateObject("second").AddComponent<Engine::MeshRenderer>();
};

TEST_F(RendererMaterialTest, WritingThroughGetMaterialLeavesTheSharedOneAlone) {
    first.SetSharedMaterial(shared);
    second.SetSharedMaterial(shared);

    Material& own = first.GetMaterial();
    own.SetColor(Color::Red());

    EXPECT_EQ(shared->GetColor(), Color::White());
    EXPECT_EQ(second.GetSharedMaterial(), shared);
    EXPECT_TRUE(first.HasOwnMaterial());
    // The clone has taken the slot, so GetSharedMaterial now returns it, not the material that was
    // assigned. Code that compares this pointer to recognise a material has to do so before
    // GetMaterial is called.
    EXPECT_NE(first.GetSharedMaterial(), shared);
    EXPECT_EQ(first.GetSharedMaterial()->GetColor(), Color::Red());
    // The copy is made once.
    EXPECT_EQ(&first.GetMaterial(), &own);
}

TEST_F(RendererMaterialTest, SwappingMaterialsReplacesTheOwnCopy) {
    auto highlight = Material::Create("Highlight", ShaderKind::Unlit, Color::Yellow());
    first.SetSharedMaterial(shared);
    first.GetMaterial().SetColor(Color::Red());

    first.SetSharedMaterial(highlight);
    EXPECT_EQ(first.GetSharedMaterial(), highlight);
    EXPECT_FALSE(first.HasOwnMaterial());
    first.SetSharedMaterial(shared);
    // White shows two things: the red went to the discarded copy, and returning to the first
    // material does not bring that copy back.
    EXPECT_EQ(first.GetSharedMaterial()->GetColor(), Color::White());
}

TEST_F(RendererMaterialTest, EachSlotIsCopiedSeparately) {
    auto outline = Material::Create("Outline", ShaderKind::Outline, Color::Black());
    first.SetMaterials({shared, outline});
    // Only slot 1 is cloned by this write; slot 0 keeps pointing at the material it was given.
    first.GetMaterial(1).SetFloat("_OutlineWidth", 0.05f);

    EXPECT_FALSE(first.HasOwnMaterial(0));
    EXPECT_TRUE(first.HasOwnMaterial(1));
    EXPECT_EQ(first.GetSharedMaterial(0), shared);
    EXPECT_FALSE(outline->HasFloat(Material::PropertyToId("_OutlineWidth")));
}

TEST_F(RendererMaterialTest, AnEmptyRendererGetsADefaultMaterialOfItsKind) {
    auto& sprite = test.scene.CreateObject("arrow").AddComponent<Engine::SpriteRenderer>();
    EXPECT_EQ(sprite.GetSharedMaterial(), nullptr);
    // Asking for a writable material fills the empty slot, so GetMaterial can return a reference
    // without a null check, whereas GetSharedMaterial stays null until then.
    EXPECT_EQ(sprite.GetMaterial().GetShader(), ShaderKind::Sprite);
    EXPECT_EQ(first.GetMaterial().GetShader(), ShaderKind::Lit);
    EXPECT_EQ(first.GetMaterialCount(), 1);
}

TEST_F(RendererMaterialTest, WorldBoundsFollowTheTransform) {
    first.SetMesh(Engine::MeshKind::Cube);
    first.GetTransform().SetPosition({10, 0, 5});
    first.GetTransform().SetLocalScale({2, 4, 1});
    first.GetTransform().SetEulerAngles({0, 90, 0});  // x and z swap
    const Engine::Bounds bounds = first.GetBounds();
    EXPECT_TRUE(Engine::Testing::VecNear(bounds.center, {10, 0, 5}));
    // The cube is 1 unit wide, so scaling makes it (2, 4, 1); the quarter turn about y then swaps
    // x and z to give (1, 4, 2).
    EXPECT_TRUE(Engine::Testing::VecNear(bounds.Size(), {1, 4, 2}));

    first.SetMesh(Engine::MeshKind::None);
    // Without a mesh the bounds collapse to zero size instead of keeping the cube's.
    EXPECT_TRUE(Engine::Testing::VecNear(first.GetLocalBounds().Size(), {0, 0, 0}));
}

}  // namespace
