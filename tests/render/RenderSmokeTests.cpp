// Smoke test of the GL backend in a real window: a small scene (sky, ground, cubes, a HUD image and
// a label) is rendered, read back and checked pixel by pixel; the screenshot file is compared with
// the frame it was taken from; SDL events reach the scene as input and notifications.
// Runs under SDL's offscreen driver without an X server, or under xvfb-run.
//   render_smoke [--out DIR] [gtest flags]
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The implementation comes with kunai_render_gl.
#include <stb/stb_image.h>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/fx/RopeCable.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/backend/Allocator.h"
#include "engine/render/backend/GlUtil.h"
#include "engine/render/backend/RenderSystem.h"
#include "engine/render/backend/SdlClipboard.h"
#include "engine/render/backend/Shaders.h"
#include "engine/render/backend/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using Engine::Color;
using Engine::MeshKind;
using Engine::ShaderKind;

// The default holds unless main finds --out. main sets it before the tests start, so
// WindowEnvironment creates the directory that was chosen.
std::string g_outDir = "render_smoke_out";
// Borrowed from WindowEnvironment, which owns the window. It is null until the window has opened
// and again from TearDown on, so tests assert it before use.
Engine::Window* g_window = nullptr;

constexpr Color SkyTop{0.15f, 0.35f, 0.85f};
constexpr Color SkyBottom{0.75f, 0.85f, 1.0f};
constexpr Color GroundColor{0.30f, 0.70f, 0.25f};
constexpr Color CubeColor{0.90f, 0.15f, 0.10f};
constexpr Color HudColor{1.0f, 0.5f, 0.0f};

// One window for the whole program (opening one costs a good part of a second).
class WindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        Engine::TuneAllocatorForSoftwareGL();
        Engine::WindowOptions options;
        options.title = "render smoke";
        options.vsync = false;
        options.offscreenWithoutDisplay = true;
        std::string error;
        _window = Engine::Window::Open(options, &error);
        // A fatal assertion returns from SetUp, so when the window fails to open g_window stays
        // null and no output directory is made.
        ASSERT_NE(_window, nullptr) << error;
        g_window = _window.get();
        std::filesystem::create_directories(g_outDir);
    }
    void TearDown() override {
        // The borrowed pointer is cleared before its owner lets the window go, so it never
        // dangles.
        g_window = nullptr;
        _window.reset();
    }

private:
    std::unique_ptr<Engine::Window> _window;
};

// Channels on the 0 to 255 scale, held as int so that differences between two pixels can go
// negative.
struct Rgb {
    int r, g, b;
};

// A frame read back from the window, rows top first.
struct Frame {
    // Three bytes per pixel with no padding between rows; At() relies on this layout.
    std::vector<std::uint8_t> rgb;
    int width = 0, height = 0;

    // Pixel at screen coordinates (origin bottom-left, as Engine::Input and the camera use).
    [[nodiscard]] Rgb At(int x, int y) const {
        // Turns a bottom-up y into a top-down row: in a frame 700 high, y = 0 reads row 699 and y
        // = 699 reads row 0. Nothing is range-checked, so x must lie in [0, width) and y in [0,
        // height).
        const int row = height - 1 - y;
        // The cast makes the whole offset size_t arithmetic. With width 100, row 2 and x 5 start
        // at byte (2 * 100 + 5) * 3 = 615.
        const std::uint8_t* p = rgb.data() + (static_cast<size_t>(row) * width + x) * 3;
        return {p[0], p[1], p[2]};
    }
};

int Channel(float value) {
    return static_cast<int>(value * 255.0f + 0.5f);
}

// Compares channel by channel with non-fatal checks, so one wrong pixel reports all the channels
// that are off. The tolerance is in byte steps; alpha plays no part.
void ExpectNear(Rgb actual, Color expected, int tolerance, const char* what) {
    EXPECT_NEAR(actual.r, Channel(expected.r), tolerance) << what;
    EXPECT_NEAR(actual.g, Channel(expected.g), tolerance) << what;
    EXPECT_NEAR(actual.b, Channel(expected.b), tolerance) << what;
}

// GoogleTest builds a new fixture for each test, so the scene, loop and camera start fresh while
// the window is shared. A test that changes the window's size or handlers must put them back. The
// ground made in SetUp counts as one mesh instance in the statistics.
class RenderSmoke : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(g_window, nullptr);
        // Gives the scene its screen size before any frame has run; the sky test reads GetScreen()
        // ahead of its first render.
        g_window->UpdateScreen(scene);
        render = &scene.GetSystem<Engine::RenderSystem>();

        auto sky = Engine::Material::Create("Sky", ShaderKind::Sky);
        sky->SetColor("_TopColor", SkyTop);
        sky->SetColor("_BottomColor", SkyBottom);
        scene.GetSystem<Engine::RenderSettings>().SetSkyMaterial(sky);

        auto& cameraObject = scene.CreateObject("Camera");
        cameraObject.SetTag("MainCamera");
        camera = &cameraObject.AddComponent<Engine::Camera>();
        // The camera stands at z = -8 and looks towards +z, slightly down (4 units over 14).
        // Objects at z = 2 and beyond are in front of it, one at z = -20 is behind.
        cameraObject.GetTransform().SetPosition({0, 4, -8});
        cameraObject.GetTransform().LookAt({0, 0, 6});

        auto& ground = scene.CreateObject("Ground");
        ground.GetTransform().SetLocalScale({3, 1, 6});
        auto& groundRenderer = ground.AddComponent<Engine::MeshRenderer>();
        groundRenderer.SetMesh(MeshKind::Plane);
        groundRenderer.SetSharedMaterial(Engine::Material::Create("Ground", ShaderKind::Unlit, GroundColor));
    }

    // Takes the material by shared pointer, so several cubes may use the same one. The renderer is
    // returned so that a caller can swap its materials or scale its transform.
    Engine::MeshRenderer& AddCube(glm::vec3 position, std::shared_ptr<Engine::Material> material) {
        auto& cube = scene.CreateObject("Cube");
        cube.GetTransform().SetPosition(position);
        auto& renderer = cube.AddComponent<Engine::MeshRenderer>();
        renderer.SetMesh(MeshKind::Cube);
        renderer.SetSharedMaterial(std::move(material));
        return renderer;
    }

    Engine::Canvas& AddCanvas() {
        auto& object = scene.CreateObject("Canvas");
        object.AddComponent<Engine::RectTransform>();
        auto& canvas = object.AddComponent<Engine::Canvas>();
        // With a constant pixel size, element rectangles are in screen pixels and can be compared
        // directly with Frame::At coordinates.
        canvas.SetScaleMode(Engine::Canvas::ScaleMode::ConstantPixelSize);
        return canvas;
    }

    // An element with its bottom-left corner at (x, y) pixels.
    template <class T>
    T& AddElement(Engine::Canvas& canvas, glm::vec2 corner, glm::vec2 size) {
        auto& object = scene.CreateObject("Element", &canvas.GetSceneObject());
        auto& rect = object.AddComponent<Engine::RectTransform>();
        // Anchors and pivot all at (0, 0) make the anchored position the offset of the element's
        // bottom-left corner from the canvas's. Corner {20, 860} with size {120, 80} therefore
        // covers x 20 to 140 and y 860 to 940.
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(corner);
        return object.AddComponent<T>();
    }

    // Pumps events and runs the frame loop the given number of times, then reads back the last
    // frame. That frame is left unpresented, so a SaveScreenshot right after the call takes the
    // same picture.
    Frame RenderAndRead(int frames = 2) {
        for (int i = 0; i < frames; ++i) {
            g_window->PumpEvents(scene);
            // A fixed step keeps the simulated time independent of the machine's speed: 30 frames
            // are half a second.
            loop.RunFrame(1.0f / 60.0f);
            // Swaps between frames but not after the last one, because a back buffer's contents
            // are undefined once it has been swapped.
            if (i + 1 < frames) g_window->Present();
        }
        Frame frame;
        // A non-fatal check, since GoogleTest's ASSERT macros return without a value and cannot be
        // used in a function that returns a Frame.
        EXPECT_TRUE(g_window->ReadPixels(frame.rgb, frame.width, frame.height));
        return frame;
    }

    // The screen pixel of a world point.
    glm::ivec2 ScreenOf(glm::vec3 world) const {
        // The casts drop the fraction, which gives the pixel that contains the point. The result
        // suits Frame::At, as both count from the bottom left, but the caller must pick a point
        // that is in view.
        const glm::vec3 point = camera->WorldToScreenPoint(world);
        return {static_cast<int>(point.x), static_cast<int>(point.y)};
    }

    // Declared before loop, which refers to it: members are built in this order and destroyed in
    // reverse, so the loop never outlives its scene.
    Engine::Scene scene;
    Engine::FrameLoop loop{scene};
    // This and camera point into the scene and are set in SetUp; they stay usable as long as the
    // test keeps those objects.
    Engine::RenderSystem* render = nullptr;
    Engine::Camera* camera = nullptr;
};

TEST_F(RenderSmoke, SceneShowsSkyGroundCubesAndHud) {
    const auto cubeMaterial = Engine::Material::Create("Cube", ShaderKind::Lit, CubeColor);
    AddCube({0, 0.5f, 3}, cubeMaterial);
    AddCube({-2, 0.5f, 6}, cubeMaterial);
    Engine::Canvas& canvas = AddCanvas();
    // Lies at y 860 to 940, so the checks below need a window more than 940 pixels high.
    auto& badge = AddElement<Engine::Image>(canvas, {20, 860}, {120, 80});
    badge.SetColor(HudColor);
    auto& label = AddElement<Engine::Text>(canvas, {160, 860}, {360, 80});
    label.SetText("LEVEL 12");
    label.SetFontSize(48);
    label.SetColor(Color::White());
    label.SetAlignment(Engine::TextAlignment::MiddleCenter);

    const Frame frame = RenderAndRead();
    // Saved for a person to look at; its result is not checked here. It must come before another
    // frame is rendered, so that the file shows what was read back.
    g_window->SaveScreenshot(g_outDir + "/scene.png");
    // Fatal checks, because the pixel positions below are derived from this size.
    ASSERT_EQ(frame.width, scene.GetScreen().width);
    ASSERT_EQ(frame.height, scene.GetScreen().height);
    const int width = frame.width, height = frame.height;

    // The sky is a vertical gradient from the bottom colour to the top colour.
    ExpectNear(frame.At(width / 2, height - 2), SkyTop, 6, "sky at the top");
    // The unlit ground fills the lower middle of the view.
    ExpectNear(frame.At(width / 2, height / 10), GroundColor, 3, "ground low in the middle");
    // The lit cube is red whatever its shading.
    const glm::ivec2 cube = ScreenOf({0, 0.5f, 3});
    const Rgb cubePixel = frame.At(cube.x, cube.y);
    // Shading changes the brightness, so the check is on the balance of channels: the material's
    // green is a sixth of its red, and up to half is accepted.
    EXPECT_GT(cubePixel.r, 120);
    EXPECT_LT(cubePixel.g, cubePixel.r / 2);
    // The HUD image sits exactly where its rectangle is, in its own colour.
    ExpectNear(frame.At(80, 900), HudColor, 2, "HUD image centre");
    // Two pixels inside the corner at (20, 860), which catches an image that is shifted or too
    // small.
    ExpectNear(frame.At(22, 862), HudColor, 2, "HUD image corner");
    // Five pixels past the right edge at x = 140 and still left of the label at 160. The wide
    // tolerance allows for the gradient, which has moved away from its top colour at this height.
    ExpectNear(frame.At(145, 900), SkyTop, 40, "just right of the HUD image");
    // The label shows white glyph pixels inside its rectangle, and nowhere below it.
    int white = 0;
    // The loops cover exactly the label's rectangle, x 160 to 520 and y 860 to 940. Sky cannot
    // pass for white: its red reaches 191 at most, below the 230 asked for.
    for (int y = 860; y < 940; ++y) {
        for (int x = 160; x < 520; ++x) {
            const Rgb p = frame.At(x, y);
            if (p.r > 230 && p.g > 230 && p.b > 230) ++white;
        }
    }
    EXPECT_GT(white, 200);

    const auto& stats = render->GetStats();
    // The ground and two cubes.
    EXPECT_EQ(stats.meshInstances, 3);
    // The image and the label take one quad each; the label is not split into a quad per letter.
    EXPECT_EQ(stats.uiQuads, 2);
}

// The sky is drawn only where no large cube covers the screen: what shows is the same picture, every
// pixel either the ground or the sky's gradient at its height (a hole would show the clear colour).
TEST_F(RenderSmoke, TheSkyFillsExactlyWhatTheGroundLeaves) {
    const auto groundMaterial = Engine::Material::Create("Track", ShaderKind::Unlit, GroundColor);
    // The material is unlit, so all faces of a track show the one flat colour that the pixel check
    // accepts as ground.
    auto track = [&](glm::vec3 position, glm::vec3 size) {
        AddCube(position, groundMaterial).GetTransform().SetLocalScale(size);
    };
    // Hands its count back through a reference because ASSERT_TRUE needs a function that returns
    // void. The first bad pixel ends the scan, which avoids a message for each of the others, and
    // leaves skyShown at the count so far.
    auto expectSkyOrGround = [&](const Frame& frame, int& skyShown) {
        skyShown = 0;
        for (int y = 0; y < frame.height; ++y) {
            // Samples the gradient at the pixel's centre: row 0 of a frame 4 high is at 0.125, row
            // 3 at 0.875.
            const float height = (static_cast<float>(y) + 0.5f) / static_cast<float>(frame.height);
            const Color sky = Color::Lerp(SkyBottom, SkyTop, height);
            for (int x = 0; x < frame.width; ++x) {
                const Rgb p = frame.At(x, y);
                // The two tests cannot both hold for a pixel: the sky's blue runs from 217 to 255,
                // while the ground's is 64.
                const bool isSky = std::abs(p.r - Channel(sky.r)) <= 2 &&
                                   std::abs(p.g - Channel(sky.g)) <= 2 && std::abs(p.b - Channel(sky.b)) <= 2;
                const bool isGround = std::abs(p.r - Channel(GroundColor.r)) <= 3 &&
                                      std::abs(p.g - Channel(GroundColor.g)) <= 3 &&
                                      std::abs(p.b - Channel(GroundColor.b)) <= 3;
                ASSERT_TRUE(isSky || isGround)
                    << "pixel " << x << "," << y << " is " << p.r << " " << p.g << " " << p.b;
                skyShown += isSky ? 1 : 0;
            }
        }
    };
    const int screen = scene.GetScreen().width * scene.GetScreen().height;

    // A long track seen from behind its runner: the sky shows beside and beyond it.
    track({0, -0.5f, 30}, {5, 1, 80});
    int skyShown = 0;
    expectSkyOrGround(RenderAndRead(), skyShown);
    EXPECT_GT(skyShown, 5000) << "the sky beside the track";
    const auto& stats = render->GetStats();
    EXPECT_GT(stats.skyPixels, 0);
    // Evaluated from left to right, so the multiplication comes first; 7 / 10 by itself would be 0
    // in integers.
    EXPECT_LT(stats.skyPixels, screen * 7 / 10) << "the sky was drawn over the covered track too";

    // Looking down at ground wider than the view: no sky to draw.
    camera->GetTransform().SetPosition({0, 6, 0});
    // Six units down for one forward is about 80 degrees below the horizontal, which keeps the
    // horizon out of view.
    camera->GetTransform().LookAt({0, 0, 1});
    track({0, -0.5f, 0}, {200, 1, 200});
    expectSkyOrGround(RenderAndRead(), skyShown);
    // Checks the picture first and then the renderer's own count, so sky that was drawn but hidden
    // under the ground would fail too.
    EXPECT_EQ(skyShown, 0);
    EXPECT_EQ(render->GetStats().skyPixels, 0);
}

TEST_F(RenderSmoke, HundredsOfFragmentsDrawInFewCalls) {
    // 200 cubes in four colours, a second material (outline) on some: one draw per mesh and shader.
    const Color colors[4] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
    // One material object shared by all the outlined cubes, unlike the cubes' own materials, which
    // are created one by one.
    auto outline = Engine::Material::Create("Outline", ShaderKind::Outline, Color::Black());
    for (int i = 0; i < 200; ++i) {
        // Lays out a grid of 10 columns and 20 rows, 0.5 apart. Cube 37 is in column 7 and row 3,
        // so x = 0.5 * 7 - 2.25 = 1.25 and z = 4 + 0.5 * 3 = 5.5.
        const glm::vec3 position{0.5f * static_cast<float>(i % 10) - 2.25f, 0.2f,
                                 4.0f + 0.5f * static_cast<float>(i / 10)};
        // Each cube gets a material object of its own, so the draw-call limit below holds only if
        // cubes with different materials and colours are drawn together.
        auto& cube = AddCube(position, Engine::Material::Create("Fragment", ShaderKind::Lit, colors[i % 4]));
        cube.GetTransform().SetLocalScale({0.3f, 0.3f, 0.3f});
        // True for 0, 20, up to 180, so ten cubes have a second material. The first must be listed
        // again, as SetMaterials receives the full list.
        if (i % 20 == 0) cube.SetMaterials({cube.GetSharedMaterial(), outline});
    }
    Engine::Canvas& canvas = AddCanvas();
    // Images 10 wide at a step of 15, so they do not touch; the last one spans x 445 to 455.
    for (int i = 0; i < 30; ++i) AddElement<Engine::Image>(canvas, {10.0f + 15 * i, 10}, {10, 10});

    // Behind the camera: not drawn at all.
    AddCube({0, 4, -20}, Engine::Material::Create("Hidden", ShaderKind::Lit));

    // The pixels are not needed here; the call is made for the statistics and the screenshot.
    RenderAndRead();
    g_window->SaveScreenshot(g_outDir + "/fragments.png");
    const auto& stats = render->GetStats();
    EXPECT_EQ(stats.culled, 1);
    // 200 cubes, ten more instances for the outline materials, and the ground. The culled cube is
    // not among them.
    EXPECT_EQ(stats.meshInstances, 200 + 10 + 1);
    // Sky, ground, lit cubes, outlines, the UI.
    EXPECT_LE(stats.drawCalls, 5);
    EXPECT_EQ(stats.uiQuads, 30);
}

TEST_F(RenderSmoke, SpritesParticlesRopesAndWorldTextShareOneDraw) {
    constexpr Color SpriteColor{1, 0, 1}, RopeColor{1, 1, 0}, ParticleColor{0, 1, 1};
    auto& spriteObject = scene.CreateObject("Sprite");
    spriteObject.GetTransform().SetPosition({-1.5f, 1.5f, 3});
    // No sprite is set, so the quad is expected to show the plain colour.
    spriteObject.AddComponent<Engine::SpriteRenderer>().SetColor(SpriteColor);

    auto& ropeObject = scene.CreateObject("Rope");
    ropeObject.GetTransform().SetPosition({-2, 3, 4});
    auto& rope = ropeObject.AddComponent<Engine::RopeCable>();
    // Without gravity the rope stays straight between its ends, so the place of its middle on
    // screen is known.
    rope.SetGravity({0, 0, 0});
    rope.SetEndPoint({2, 3, 4});
    rope.SetWidth(0.2f);
    rope.SetColor(RopeColor);

    auto& effectObject = scene.CreateObject("Effect");
    effectObject.GetTransform().SetPosition({1.5f, 1.5f, 3});
    auto& effect = effectObject.AddComponent<Engine::ParticleEffect>();
    Engine::ParticleEffectSettings settings;
    // One particle from Emit() and none from the rate. With no speed it stays at the emitter, and
    // a lifetime of 100 seconds far outlasts the half second simulated below.
    settings.maxParticles = 1;
    settings.rateOverTime = 0;
    settings.startSpeed = {0, 0};
    settings.startSize = {0.8f, 0.8f};
    settings.startLifetime = {100, 100};
    settings.startColor = ParticleColor;
    effect.SetSettings(settings);
    effect.Emit(1);

    auto& textObject = scene.CreateObject("Praise");
    textObject.GetTransform().SetPosition({0, 0.6f, 2});
    auto& praise = textObject.AddComponent<Engine::TextRenderer>();
    praise.SetText("GREAT");
    praise.SetColor(Color::White());

    const Frame frame = RenderAndRead(30);
    g_window->SaveScreenshot(g_outDir + "/world2d.png");
    const glm::ivec2 sprite = ScreenOf({-1.5f, 1.5f, 3});
    ExpectNear(frame.At(sprite.x, sprite.y), SpriteColor, 2, "sprite");
    const glm::ivec2 particle = ScreenOf({1.5f, 1.5f, 3});
    ExpectNear(frame.At(particle.x, particle.y), ParticleColor, 2, "particle");
    const auto points = rope.GetPoints();
    const size_t middle = points.size() / 2;
    // The average of two neighbouring points lies inside a segment and not on a joint: with 5
    // points, middle is 2 and the segment from point 1 to point 2 is sampled.
    const glm::ivec2 ropePixel = ScreenOf((points[middle - 1] + points[middle]) * 0.5f);
    ExpectNear(frame.At(ropePixel.x, ropePixel.y), RopeColor, 2, "rope");
    int white = 0;
    const glm::ivec2 text = ScreenOf({0, 0.6f, 2});
    // A box of 300 by 80 pixels round the text's position, which must lie within the frame as At()
    // does not check. Magenta, yellow and cyan each have a channel at 0, so the other objects are
    // not counted as white.
    for (int y = text.y - 40; y < text.y + 40; ++y) {
        for (int x = text.x - 150; x < text.x + 150; ++x) {
            const Rgb p = frame.At(x, y);
            if (p.r > 230 && p.g > 230 && p.b > 230) ++white;
        }
    }
    EXPECT_GT(white, 100);

    const auto& stats = render->GetStats();
    // One quad for the sprite, one per rope segment, one for the particle and one for the whole
    // text.
    EXPECT_EQ(stats.worldQuads, 1 + rope.GetSegmentCount() + 1 + 1);
    EXPECT_EQ(stats.drawCalls, 3);  // sky, ground, every quad
}

// A rope with a border: its line on top of a wider ribbon in the border's colour, both in the
// rope's one draw item.
TEST_F(RenderSmoke, ARopeWithABorderShowsItsLineOverTheBorder) {
    constexpr Color Line{1, 0.9f, 0.2f}, Border{0.1f, 0.05f, 0.2f};
    // Full widths, not half: the line reaches 0.05 from the centre and the border 0.15.
    constexpr float Width = 0.1f, BorderWidth = 0.3f;
    auto& ropeObject = scene.CreateObject("Rope");
    ropeObject.GetTransform().SetPosition({-2, 3, 4});
    auto& rope = ropeObject.AddComponent<Engine::RopeCable>();
    rope.SetGravity({0, 0, 0});
    rope.SetEndPoint({2, 3, 4});
    rope.SetWidth(Width);
    rope.SetColor(Line);
    rope.SetOutline(Border, BorderWidth);

    const Frame frame = RenderAndRead(30);
    // Halfway between the ends (-2, 3, 4) and (2, 3, 4); zero gravity keeps the rope on that line.
    const glm::vec3 middle{0, 3, 4};
    const glm::ivec2 centre = ScreenOf(middle);
    ExpectNear(frame.At(centre.x, centre.y), Line, 2, "line");
    // Halfway between the line's edge and the border's, on either side.
    const float between = (Width + BorderWidth) * 0.25f;
    // between is (0.1 + 0.3) * 0.25 = 0.1, midway from 0.05 to 0.15. The outside point is 0.3 from
    // the centre, twice as far as the border reaches.
    for (const float side : {-1.0f, 1.0f}) {
        const glm::ivec2 border = ScreenOf(middle + glm::vec3(0, side * between, 0));
        ExpectNear(frame.At(border.x, border.y), Border, 2, "border");
        const glm::ivec2 outside = ScreenOf(middle + glm::vec3(0, side * BorderWidth, 0));
        const Rgb beyond = frame.At(outside.x, outside.y);
        // The border's green is 13 and the sky's is at least 89, so background passes on green
        // alone by a clear margin.
        EXPECT_GT(std::abs(beyond.r - Channel(Border.r)) + std::abs(beyond.g - Channel(Border.g)), 40)
            << "nothing drawn beyond the border";
    }
    // Two quads per segment, one for the border and one for the line.
    EXPECT_EQ(render->GetStats().worldQuads, 2 * rope.GetSegmentCount());
}

TEST_F(RenderSmoke, OutlineMaterialDrawsADarkRimAroundTheCube) {
    // An unlit body keeps its faces at full colour, so shading cannot produce pixels that count as
    // dark.
    const auto body = Engine::Material::Create("Wall", ShaderKind::Unlit, CubeColor);
    auto outline = Engine::Material::Create("Outline", ShaderKind::Outline, Color::Black());
    outline->SetFloat("_OutlineWidth", 0.08f);
    auto& plain = AddCube({-1.5f, 0.5f, 2}, body);
    auto& outlined = AddCube({1.5f, 0.5f, 2}, body);
    // The body comes first and the outline second; plain keeps the body alone and serves as the
    // comparison.
    outlined.SetMaterials({body, outline});

    const Frame frame = RenderAndRead();
    // Dark pixels in a box round each cube's projection: only the outlined one has a rim.
    const auto darkAround = [&](const Engine::MeshRenderer& cube) {
        const Engine::Bounds bounds = cube.GetBounds();
        // Start values from the opposite ends, so the first on-screen corner replaces both.
        glm::ivec2 min{frame.width, frame.height}, max{0, 0};
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of corner choose the side on x, y and z. Corner 5 is binary 101:
            // maximum x, minimum y, maximum z.
            const glm::vec3 point{corner & 1 ? bounds.Max().x : bounds.Min().x,
                                  corner & 2 ? bounds.Max().y : bounds.Min().y,
                                  corner & 4 ? bounds.Max().z : bounds.Min().z};
            const glm::ivec2 screen = ScreenOf(point);
            min = glm::min(min, screen);
            max = glm::max(max, screen);
        }
        int dark = 0;
        // Ten pixels of margin take in the rim, which lies outside the cube's own bounds. The
        // limits are clamped to the frame because At() does not check them.
        for (int y = std::max(min.y - 10, 0); y < std::min(max.y + 10, frame.height); ++y) {
            for (int x = std::max(min.x - 10, 0); x < std::min(max.x + 10, frame.width); ++x) {
                const Rgb p = frame.At(x, y);
                // The sum of the channels is far above 60 for sky, ground and cube alike, which
                // leaves the black outline as what is counted. The cubes must stand far enough
                // apart that the plain one's box misses the other's rim.
                if (p.r + p.g + p.b < 60) ++dark;
            }
        }
        return dark;
    };
    EXPECT_EQ(darkAround(plain), 0);
    EXPECT_GT(darkAround(outlined), 100);
    // The outline hull stays behind the cube's own faces.
    const glm::ivec2 centre = ScreenOf(outlined.GetTransform().GetPosition());
    // The cube's centre projects onto the face nearest the camera, so an outline drawn over that
    // face would show here as black.
    ExpectNear(frame.At(centre.x, centre.y), CubeColor, 2, "outlined cube's face");
}

TEST_F(RenderSmoke, FilledImageShowsOnlyItsShare) {
    Engine::Canvas& canvas = AddCanvas();
    // The bar covers x 100 to 300, so a fill of 0.25 ends at x = 150.
    auto& bar = AddElement<Engine::Image>(canvas, {100, 400}, {200, 40});
    bar.SetColor(HudColor);
    bar.SetType(Engine::Image::Type::Filled);
    bar.SetFillMethod(Engine::Image::FillMethod::Horizontal);
    bar.SetFillAmount(0.25f);
    auto& ring = AddElement<Engine::Image>(canvas, {100, 200}, {100, 100});
    ring.SetColor(HudColor);
    ring.SetType(Engine::Image::Type::Filled);
    ring.SetFillMethod(Engine::Image::FillMethod::Radial360);
    ring.SetFillOrigin(2);  // from the top, clockwise: the right half at 0.5
    ring.SetFillAmount(0.5f);

    const Frame frame = RenderAndRead();
    // x = 120 lies inside the filled part, which ends at 150; x = 200 below lies past it.
    ExpectNear(frame.At(120, 420), HudColor, 2, "filled quarter of the bar");
    // The HUD colour has no blue, so the pixel's blue is itself the distance in that channel; it
    // is added to the distance in green.
    EXPECT_GT(std::abs(frame.At(200, 420).g - Channel(HudColor.g)) + frame.At(200, 420).b, 30)
        << "bar past the fill";
    // The ring's centre is (150, 250), so x = 175 and x = 125 are samples at equal distances on
    // either side of it.
    ExpectNear(frame.At(175, 250), HudColor, 2, "right half of the radial fill");
    EXPECT_GT(std::abs(frame.At(125, 250).g - Channel(HudColor.g)) + frame.At(125, 250).b, 30)
        << "left half empty";
}

TEST_F(RenderSmoke, SpriteImagesKeepTheirOrientation) {
    // 2 x 2 texels, rows top first: red, green / blue, white.
    const std::uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    // Four bytes per texel in RGBA order, so 2 * 2 * 4 = 16 bytes.
    render->RegisterSprite("Quadrants", 2, 2, texels);
    Engine::Canvas& canvas = AddCanvas();
    AddElement<Engine::Image>(canvas, {100, 600}, {100, 100}).SetSprite("Quadrants");
    auto& worldObject = scene.CreateObject("Sign");
    worldObject.GetTransform().SetPosition({0, 1.5f, 2});
    auto& sign = worldObject.AddComponent<Engine::SpriteRenderer>();
    sign.SetSprite("Quadrants");
    sign.SetFlipX(true);

    // Texel centres sit at a quarter and three quarters; filtering may blend in a little.
    const Frame frame = RenderAndRead();
    // Screen y grows upwards, so y = 675 is in the upper half of the image (600 to 700) and must
    // show the first row of texels. An image drawn upside down would show blue here.
    ExpectNear(frame.At(125, 675), Color::Red(), 12, "UI top left");
    ExpectNear(frame.At(175, 675), Color::Green(), 12, "UI top right");
    ExpectNear(frame.At(125, 625), Color::Blue(), 12, "UI bottom left");
    ExpectNear(frame.At(175, 625), Color::White(), 12, "UI bottom right");
    // Flipped in x: green on the left.
    const glm::ivec2 topLeft = ScreenOf({-0.25f, 1.75f, 2}), bottomRight = ScreenOf({0.25f, 1.25f, 2});
    // Steps of 0.25 from the centre (0, 1.5, 2) reach the texel centres of a sprite one unit wide.
    // Unflipped, these two points would show red and white.
    ExpectNear(frame.At(topLeft.x, topLeft.y), Color::Green(), 12, "world sprite top left");
    ExpectNear(frame.At(bottomRight.x, bottomRight.y), Color::Blue(), 12, "world sprite bottom right");
}

TEST_F(RenderSmoke, ImagesStayRightWhenTheAtlasStartsOverMidFrame) {
    // The label and the small sprite enter the atlas first; the big one cannot fit beside them, so
    // the atlas grows and starts over during the frame, and the frame is collected again.
    const std::uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    render->RegisterSprite("Quadrants", 2, 2, texels);
    // 1020 * 1020 texels of four bytes, all opaque white; the loop then clears the second byte of
    // each, the green.
    std::vector<std::uint8_t> big(1020 * 1020 * 4, 255);
    for (size_t i = 0; i < big.size(); i += 4) big[i + 1] = 0;  // magenta
    render->RegisterSprite("Big", 1020, 1020, big);
    Engine::Canvas& canvas = AddCanvas();
    auto& label = AddElement<Engine::Text>(canvas, {20, 800}, {300, 60});
    label.SetText("Atlas");
    label.SetFontSize(40);
    label.SetColor(Color::White());
    AddElement<Engine::Image>(canvas, {100, 600}, {100, 100}).SetSprite("Quadrants");
    AddElement<Engine::Image>(canvas, {300, 600}, {100, 100}).SetSprite("Big");

    // A single frame, so the one checked is the one in which the atlas starts over. A second frame
    // could hide images lost in the first.
    const Frame frame = RenderAndRead(1);
    ExpectNear(frame.At(125, 675), Color::Red(), 12, "small sprite top left");
    ExpectNear(frame.At(175, 625), Color::White(), 12, "small sprite bottom right");
    ExpectNear(frame.At(350, 650), {1, 0, 1}, 2, "big sprite");
    int white = 0;
    // The label's rectangle, x 20 to 320 and y 800 to 860. The label entered the atlas before the
    // start-over, so its glyphs must have been placed again.
    for (int y = 800; y < 860; ++y) {
        for (int x = 20; x < 320; ++x) {
            const Rgb p = frame.At(x, y);
            if (p.r > 230 && p.g > 230 && p.b > 230) ++white;
        }
    }
    EXPECT_GT(white, 50) << "the label after the start-over";
}

TEST_F(RenderSmoke, ResizedWindowResizesTheFrameAndTheLayout) {
    Engine::Canvas& canvas = AddCanvas();
    auto& corner = scene.CreateObject("Corner", &canvas.GetSceneObject());
    auto& rect = corner.AddComponent<Engine::RectTransform>();
    // Anchors and pivot at (1, 1) pin the element's top-right corner to the canvas's, so it moves
    // with the window's edge.
    rect.SetAnchors({1, 1}, {1, 1});
    rect.SetPivot({1, 1});
    rect.SetSizeDelta({50, 50});
    corner.AddComponent<Engine::Image>().SetColor(HudColor);
    // The window is shared by the tests, so its size is kept here to be put back.
    const glm::ivec2 before = g_window->GetSize();
    SDL_SetWindowSize(g_window->GetSdlWindow(), 400, 700);
    // Asked for before the size is restored below, after which the answer would be lost. A driver
    // may ignore the request.
    const bool resized = g_window->GetSize() == glm::ivec2(400, 700);
    const Frame frame = RenderAndRead();
    // Restored ahead of the skip and the checks, so that leaving the test early does not pass the
    // changed size on.
    SDL_SetWindowSize(g_window->GetSdlWindow(), before.x, before.y);
    if (!resized) GTEST_SKIP() << "this video driver does not resize windows";
    // Compared with the scene's screen and not with 400 by 700, since a window's pixel size may
    // differ from its size in points.
    EXPECT_EQ(frame.width, scene.GetScreen().width);
    EXPECT_EQ(frame.height, scene.GetScreen().height);
    ExpectNear(frame.At(frame.width - 10, frame.height - 10), HudColor, 2, "top-right element after resize");
    // Handles the events of the second resize here, so they are not left in the queue for the next
    // test.
    g_window->PumpEvents(scene);
}

TEST_F(RenderSmoke, TextIsRenderedAgainOnlyWhenItsStringChanges) {
    Engine::Canvas& canvas = AddCanvas();
    auto& label = AddElement<Engine::Text>(canvas, {20, 20}, {300, 60});
    label.SetText("Score 10");
    label.SetFontSize(32);
    RenderAndRead();
    // A copy of the running total, kept as the baseline: the checks below look at how far the
    // count has moved since.
    const int renders = render->GetStats().textRenders;
    EXPECT_GE(renders, 1);

    label.SetColor(Color::Red());  // colour is a tint: no new raster
    // Three frames with the same string, so a label rendered again in any of them would raise the
    // count.
    RenderAndRead(3);
    EXPECT_EQ(render->GetStats().textRenders, renders);

    label.SetText("Score 11");
    RenderAndRead();
    EXPECT_EQ(render->GetStats().textRenders, renders + 1);

    // A destroyed label's image goes with it (a new label at the same address must not find it).
    EXPECT_EQ(render->GetStats().cachedTexts, 1);
    scene.Destroy(label.GetSceneObject());
    // The cached image is expected to be gone after the frames that follow the label's
    // destruction.
    RenderAndRead();
    EXPECT_EQ(render->GetStats().cachedTexts, 0);
}

TEST_F(RenderSmoke, ScreenshotFileHoldsTheFrameDrawn) {
    AddCube({0, 0.5f, 3}, Engine::Material::Create("Cube", ShaderKind::Lit, CubeColor));
    Engine::Canvas& canvas = AddCanvas();
    AddElement<Engine::Image>(canvas, {20, 20}, {100, 50}).SetColor(HudColor);
    const Frame frame = RenderAndRead();
    const std::string path = g_outDir + "/screenshot.png";
    // The last frame has not been presented yet, so the file is taken from the same picture that
    // was read back.
    ASSERT_TRUE(g_window->SaveScreenshot(path));

    int width = 0, height = 0, channels = 0;
    // The last argument asks for three channels whatever the file holds, and stb_image returns
    // rows top first, so the bytes line up with Frame::rgb.
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr) << path;
    ASSERT_EQ(width, frame.width);
    ASSERT_EQ(height, frame.height);
    // This form of std::equal reads as many bytes from pixels as frame.rgb has; the size checks
    // above must come first.
    const bool same = std::equal(frame.rgb.begin(), frame.rgb.end(), pixels);
    stbi_image_free(pixels);
    EXPECT_TRUE(same) << "the PNG differs from the frame read back";
    // The frame is presented now that both readings of it are done.
    g_window->Present();

    // The capture is in force for the rest of the test. The scope is declared after the sink it
    // uses, so it ends first.
    Engine::CaptureLogSink sink;
    Engine::ScopedLogSink scope(sink);
    // Nothing creates this directory, so the write must fail: the call returns false and the log
    // names the path.
    EXPECT_FALSE(g_window->SaveScreenshot(g_outDir + "/no-such-dir/shot.png"));
    EXPECT_TRUE(sink.Contains("no-such-dir/shot.png"));
}

// The browser build compiles the same shader sources as GLSL ES 3.00, where things GLSL 3.30 lets
// pass are errors (an int where a float goes, a missing precision): every program must build both
// ways. A desktop driver with ES 3 compatibility compiles ES shaders too, so this runs here.
TEST(RenderShaders, EveryProgramBuildsAsDesktopAndAsEsGlsl) {
    // A plain test without the fixture: it needs no scene, but it does need the GL context that
    // comes with the window.
    ASSERT_NE(g_window, nullptr);
    // epoxy reports the version as ten times the major number plus the minor, so 43 is OpenGL 4.3,
    // where ES 3 compatibility became part of the core. Older drivers may offer it as an
    // extension.
    if (epoxy_gl_version() < 43 && !epoxy_has_gl_extension("GL_ARB_ES3_compatibility"))
        GTEST_SKIP() << "this driver does not compile GLSL ES 3.00";
    for (const Engine::Shaders::ProgramSource& source : Engine::Shaders::Programs) {
        for (const char* preamble : {Engine::Gl::GlslCorePreamble, Engine::Gl::GlslEsPreamble}) {
            const GLuint program =
                Engine::Gl::CreateProgram(source.name, source.vertex, source.fragment, preamble);
            // Non-fatal, so one run lists all the programs and preambles that fail to build.
            EXPECT_NE(program, 0u) << source.name << " after " << preamble;
            if (program) glDeleteProgram(program);
        }
    }
}

// Components that record what the window told the scene.
class NotificationProbe : public Engine::Component {
public:
    // Keeps the calls in order and with repeats, so a test can tell a notification sent twice from
    // one sent once.
    void OnApplicationFocus(bool focused) override { focus.push_back(focused); }
    void OnApplicationPause(bool paused) override { pause.push_back(paused); }
    std::vector<bool> focus, pause;
};

// Queues a window event as if the system had sent it, with the window's own id. SDL copies the
// event into its queue, so the local may go; nothing reaches the scene until PumpEvents runs.
void PushWindowEvent(Uint8 type) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = type;
    event.window.windowID = SDL_GetWindowID(g_window->GetSdlWindow());
    SDL_PushEvent(&event);
}

TEST_F(RenderSmoke, EventsReachInputAndNotifications) {
    auto& probe = scene.CreateObject("Probe").AddComponent<NotificationProbe>();
    loop.RunFrame(1.0f / 60.0f);
    // SDL gives mouse positions in window points, while Input works in drawable pixels. The two
    // sizes differ on high-density displays, hence the scales below.
    const glm::ivec2 points = g_window->GetSize(), pixels = g_window->GetDrawableSize();

    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 100;
    press.button.y = 40;
    SDL_PushEvent(&press);
    // Pumping comes before the frame, so the press belongs to the frame that RunFrame then runs
    // and GetPointerDown() holds after it.
    g_window->PumpEvents(scene);
    loop.RunFrame(1.0f / 60.0f);
    const Engine::Input& input = scene.GetInput();
    EXPECT_TRUE(input.GetPointerDown());
    const float scaleX = static_cast<float>(pixels.x) / static_cast<float>(points.x);
    const float scaleY = static_cast<float>(pixels.y) / static_cast<float>(points.y);
    EXPECT_FLOAT_EQ(input.PointerPosition().x, 100 * scaleX);
    // SDL counts y from the top and Input from the bottom: with a scale of 1 and a height of 700,
    // 40 from the top is 660.
    EXPECT_FLOAT_EQ(input.PointerPosition().y, static_cast<float>(pixels.y) - 40 * scaleY);

    // A second finger never moves the pointer; the first one's lift releases it.
    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&release);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // Finger positions are fractions of the window with y from the top, so y = 0.25 becomes 0.75
    // of the height from the bottom.
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    SDL_PushEvent(&finger);
    // The same struct is used again with another id; the queue already holds its own copy of the
    // first finger.
    finger.tfinger.fingerId = 8;
    finger.tfinger.x = 0.9f;
    SDL_PushEvent(&finger);
    g_window->PumpEvents(scene);
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(input.GetPointer());
    EXPECT_FLOAT_EQ(input.PointerPosition().x, 0.5f * static_cast<float>(pixels.x));
    EXPECT_FLOAT_EQ(input.PointerPosition().y, 0.75f * static_cast<float>(pixels.y));
    finger.type = SDL_FINGERUP;
    // Finger 8 is still down, yet the pointer must count as released because finger 7 was the one
    // steering it.
    finger.tfinger.fingerId = 7;
    SDL_PushEvent(&finger);
    g_window->PumpEvents(scene);
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(input.GetPointerUp());

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);  // already paused: told once
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    g_window->PumpEvents(scene);
    // No frame has run since the events were pushed, so PumpEvents itself must deliver the
    // notifications.
    EXPECT_EQ(probe.focus, (std::vector<bool>{false, true}));
    EXPECT_EQ(probe.pause, (std::vector<bool>{true, false}));

    std::vector<std::string> keys;
    g_window->SetKeyHandler([&keys](std::string_view key) { keys.emplace_back(key); });
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F1;
    SDL_PushEvent(&key);
    g_window->PumpEvents(scene);
    EXPECT_EQ(keys, (std::vector<std::string>{"F1"}));
    EXPECT_FALSE(g_window->IsQuitRequested());
    // Escape asks the window to quit and is not passed to the key handler, so keys still holds the
    // single F1.
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    g_window->PumpEvents(scene);
    EXPECT_TRUE(g_window->IsQuitRequested());
    EXPECT_EQ(keys.size(), 1u);
    g_window->SetKeyHandler(nullptr);  // `keys` ends here; the window lives on
}

TEST_F(RenderSmoke, KeysAndAControllersStickReachInput) {
    Engine::Input& input = scene.GetInput();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // Sets both the scancode, which is the physical key, and the keysym, which depends on the
    // layout, as a real SDL key event has them.
    key.key.keysym.scancode = SDL_SCANCODE_W;
    key.key.keysym.sym = SDLK_w;
    SDL_PushEvent(&key);
    key.key.keysym.scancode = SDL_SCANCODE_LEFT;
    key.key.keysym.sym = SDLK_LEFT;
    SDL_PushEvent(&key);
    g_window->PumpEvents(scene);
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(input.GetKeyDown(Engine::Key::W));
    // W pushes the vertical axis to +1 and the left arrow the horizontal one to -1, both held in
    // the same frame.
    EXPECT_EQ(input.GetAxis("Vertical"), 1.0f);
    EXPECT_EQ(input.GetAxis("Horizontal"), -1.0f);

    key.type = SDL_KEYUP;
    SDL_PushEvent(&key);  // the left arrow
    g_window->PumpEvents(scene);
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(input.GetKeyUp(Engine::Key::Left));
    EXPECT_TRUE(input.GetKey(Engine::Key::W));
    // Losing focus lets go of the keys still held.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    g_window->PumpEvents(scene);
    loop.RunFrame(1.0f / 60.0f);
    // No key-up event for W was pushed; the release comes from the loss of focus alone.
    EXPECT_TRUE(input.GetKeyUp(Engine::Key::W));
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);

    // A virtual controller stands for a real one: its left stick arrives as the stick, y up. SDL drops
    // controller events while no window has the keyboard, which the offscreen window never has.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Gives the virtual device as many axes and buttons as a game controller has, and no hats. The
    // result is a device index, or negative on failure.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device < 0) GTEST_SKIP() << "no virtual controller: " << SDL_GetError();
    g_window->PumpEvents(scene);  // the device-added event opens it
    // SDL finds a joystick by instance id only while it is open, so a null here means that
    // PumpEvents did not open the new controller.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, 0);
    // Turns the axis values just set into queued events; PumpEvents then has something to pass on.
    SDL_JoystickUpdate();
    g_window->PumpEvents(scene);
    loop.RunFrame(1.0f / 60.0f);
    // A stick's axis runs from -32768 to 32767. Dividing by either gives 1 to within about
    // 0.00003, which the tolerance covers.
    EXPECT_NEAR(input.GetAxis("Horizontal"), 1.0f, 1e-4f);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 0);
    // SDL's stick axis grows downwards, so the lowest value means up and must arrive as +1.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
    SDL_JoystickUpdate();
    g_window->PumpEvents(scene);
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.0f, 1e-4f);
    EXPECT_NEAR(input.GetAxis("Vertical"), 1.0f, 1e-4f);
    // Pulled out: the stick lets go.
    SDL_JoystickDetachVirtual(device);
    g_window->PumpEvents(scene);
    loop.RunFrame(1.0f / 60.0f);
    // The stick was still held up when the device went, so the zero must come from the removal and
    // not from a centring event.
    EXPECT_EQ(input.GetStick(), glm::vec2(0, 0));
}

TEST_F(RenderSmoke, CopiedTextReachesTheSystemClipboard) {
    auto& clipboard = scene.GetSystem<Engine::Clipboard>();
    clipboard.SetBackend(std::make_shared<Engine::SdlClipboardBackend>());
    // The three escaped bytes are one check mark in UTF-8, so the text also tests characters
    // beyond ASCII. The space after them ends the last escape, which would otherwise take in any
    // hex digits that follow.
    const std::string text = "Kunai Race \xE2\x9C\x93 level 12";
    ASSERT_TRUE(clipboard.SetText(text));
    // Asks SDL directly, bypassing the engine, to show that the text left the process's own
    // objects. The caller owns the returned string and frees it with SDL_free.
    char* held = SDL_GetClipboardText();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(std::string(held), text);
    SDL_free(held);
    EXPECT_EQ(clipboard.GetText(), text);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Runs after InitGoogleTest, which has removed its own flags from argv. The bound leaves room
    // for a value, so a trailing --out without one is ignored; if it is given twice, the last one
    // wins.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--out") g_outDir = argv[i + 1];
    }
    ::testing::AddGlobalTestEnvironment(new WindowEnvironment);
    // The environment's SetUp runs inside this call, after g_outDir has its final value.
    // GoogleTest owns the environment object and deletes it.
    return RUN_ALL_TESTS();
}
