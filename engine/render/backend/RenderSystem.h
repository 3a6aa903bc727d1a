#pragma once
// RenderSystem: draws a scene's render and UI state into the current OpenGL context (the Window's)
// in the frame's render phase. Add it once the window is open: scene.GetSystem<Engine::RenderSystem>().
//
// Each frame, through Camera::Main:
//   1. MeshRenderers, one instanced draw per mesh and shader kind (Lit, Unlit; then Outline as an
//      inverted hull, "_OutlineWidth" in metres), near to far
//   2. the sky behind them: the RenderSettings sky material as a vertical gradient ("_TopColor",
//      "_BottomColor", optional "_Exponent"), or the camera's background colour; drawn only on the
//      screen bands that large opaque cubes do not surely cover (SkyCover), none when the ground
//      fills the view; then materials whose colour has alpha below 1, blended, far to near
//   3. sprites, world text, particles and rope cables: flat or camera-facing quads in one dynamic
//      buffer, by sorting order then back to front, one draw per run of the same blending. A
//      material with the Particle shader blends additively. Particles are "Circle" billboards unless
//      a SpriteRenderer on the effect's object gives their image, tint, blending and sorting order
//      (that sprite is not drawn itself). Ropes are ribbons at least 1.5 pixels wide.
//   4. the UI canvases by sorting order, their graphics in hierarchy order, in one dynamic buffer
// Every 2D image (sprites, text, the white of plain rectangles) lives in one texture atlas, so the
// whole UI is normally a single draw call.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/core/SceneSystem.h"

namespace Engine {

class RenderSystem final : public SceneSystem {
public:
    // Counts of the last frame drawn.
    struct Stats {
        int drawCalls = 0;
        int meshInstances = 0;  // instances drawn (a mesh with two materials counts twice)
        int culled = 0;         // mesh renderers outside the view
        int worldQuads = 0;     // sprite, text, particle and rope quads
        int uiQuads = 0;        // UI rectangles and text (a radial fill counts its triangles / 2)
        int skyPixels = 0;      // pixels the sky was drawn over (the depth test keeps what is in front)
        int textRenders = 0;    // strings rendered by SDL2_ttf so far
        int cachedTexts = 0;    // text components whose image is kept
    };

    explicit RenderSystem(Scene& scene);
    ~RenderSystem() override;

    void Render() override;
    void ComponentDestroyed(Component& component) override;

    // Adds or replaces a sprite image: width x height RGBA pixels, rows top first. Sprites not
    // registered are read from <assets>/sprites/<name>.png; "Circle" and "Glow" are built in.
    void RegisterSprite(const std::string& name, int width, int height, std::span<const std::uint8_t> rgba);

    [[nodiscard]] const Stats& GetStats() const { return _stats; }

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    Stats _stats;
};

}  // namespace Engine
