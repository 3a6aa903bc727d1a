// Colour and material alpha helpers change the alpha and nothing else.
#include <gtest/gtest.h>

#include "kit/extensions/ColorExtensions.h"
#include "kit/extensions/MaterialExtension.h"

using Engine::Color;
using namespace OsprelGames::Tools::Extensions;

namespace {

TEST(MaterialExtensionTest, AlphaChangesKeepTheColourChannels) {
    constexpr Color orange{1, 0.5f, 0, 1};
    EXPECT_EQ(GetChangedAlpha(orange, 0.25f), Color(1, 0.5f, 0, 0.25f));
    Color faded = orange;
    SetAlpha(faded, 0);
    EXPECT_EQ(faded, Color(1, 0.5f, 0, 0));

    auto material = Engine::Material::Create("Glass", Engine::ShaderKind::Unlit, orange);
    material->SetColor("_TopColor", Color::Blue());
    SetAlpha(*material, 0.4f);
    EXPECT_EQ(material->GetColor(), Color(1, 0.5f, 0, 0.4f));
    // Only the main colour.
    EXPECT_EQ(material->GetColor("_TopColor"), Color::Blue());
}

}  // namespace
