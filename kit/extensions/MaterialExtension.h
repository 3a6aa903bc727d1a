#pragma once
// Alpha of a material's main colour ("_Color").
#include "engine/render/Material.h"
#include "kit/extensions/ColorExtensions.h"

namespace OsprelGames::Tools::Extensions {

// Changes only the alpha of the material's main colour. A renderer's shared material changes for every
// renderer using it; take the renderer's own instance to change one.
inline void SetAlpha(Engine::Material& material, float alpha) {
    material.SetColor(GetChangedAlpha(material.GetColor(), alpha));
}

}  // namespace OsprelGames::Tools::Extensions
