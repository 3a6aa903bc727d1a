// The backend's pure parts, without a window: built-in meshes, filled-image shapes, the atlas
// packer, pointer coordinates and the rumble pulse schedule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include <glm/geometric.hpp>

#include "engine/render/backend/BuiltInMeshes.h"
#include "engine/render/backend/FillGeometry.h"
#include "engine/render/backend/InputMapping.h"
#include "engine/render/backend/SdlRumbleHaptics.h"
#include "engine/render/backend/ShelfPacker.h"
#include "engine/render/backend/Window.h"
#include "support/TestScene.h"

namespace Engine {
namespace {

// ---- Built-in meshes ----

class BuiltInMeshTest : public ::testing::TestWithParam<MeshKind> {};

TEST_P(BuiltInMeshTest, ClosedWindingNormalsAndBoundsAgree) {
    const MeshKind kind = GetParam();
    const MeshData mesh = BuildBuiltInMesh(kind);
    ASSERT_FALSE(mesh.indices.empty());
    // Indices are read three at a time below, so a remainder would make the loop read past the
    // end.
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    // Normals and outline offsets are looked up by vertex index, so they need one entry per
    // position; ASSERT stops the test before a shorter array is read.
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    ASSERT_EQ(mesh.outlineOffsets.size(), mesh.positions.size());

    // The box starts inside out, so that the first vertex replaces both corners.
    glm::vec3 min(1e9f), max(-1e9f);
    for (const glm::vec3& p : mesh.positions) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    // The bounds come from MeshRenderer and the vertices from the mesh builder, so a change of
    // size in one has to be made in the other.
    const Bounds expected = MeshRenderer::BuiltInBounds(kind);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(min[axis], expected.Min()[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(max[axis], expected.Max()[axis], 1e-4f) << "axis " << axis;
    }
    // Every real triangle winds outwards (what back-face culling relies on), and the outline
    // offset never points inwards.
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const glm::vec3 &a = mesh.positions[mesh.indices[i]], &b = mesh.positions[mesh.indices[i + 1]],
                        &c = mesh.positions[mesh.indices[i + 2]];
        const glm::vec3 face = glm::cross(b - a, c - a);
        // A collapsed triangle has a cross product of nearly zero length and therefore no facing
        // to compare.
        if (glm::length(face) < 1e-7f) continue;
        EXPECT_GT(glm::dot(face, mesh.normals[mesh.indices[i]]), 0.0f) << "triangle " << i / 3;
    }
    for (size_t i = 0; i < mesh.positions.size(); ++i)
        EXPECT_GE(glm::dot(mesh.outlineOffsets[i], mesh.normals[i]), 0.99f) << "vertex " << i;
}

INSTANTIATE_TEST_SUITE_P(Kinds, BuiltInMeshTest,
                         ::testing::Values(MeshKind::Cube, MeshKind::Sphere, MeshKind::Capsule,
                                           MeshKind::Cylinder, MeshKind::Plane, MeshKind::Quad));

TEST(BuiltInMesh, QuadFacesADefaultCameraAndPlaneFacesUp) {
    // A default camera looks along +z, so a quad turned towards it has the normal -z.
    EXPECT_EQ(BuildBuiltInMesh(MeshKind::Quad).normals.front(), glm::vec3(0, 0, -1));
    EXPECT_EQ(BuildBuiltInMesh(MeshKind::Plane).normals.front(), glm::vec3(0, 1, 0));
}

TEST(BuiltInMesh, BoxOutlineMovesEveryFaceOutByOneUnit) {
    // At a corner the offset must push all three faces out by the width, or the hull cracks open.
    const MeshData cube = BuildBuiltInMesh(MeshKind::Cube);
    for (size_t i = 0; i < cube.positions.size(); ++i) {
        // The sign of each coordinate gives the corner's direction: positive x, negative y and
        // positive z expect (1, -1, 1). That offset is longer than 1, but its part along each of
        // the three face normals is exactly 1.
        const glm::vec3 expected = glm::sign(cube.positions[i]);
        EXPECT_NEAR(glm::distance(cube.outlineOffsets[i], expected), 0.0f, 1e-4f) << "vertex " << i;
    }
}

TEST(CustomMesh, MissingNormalsAreComputedAndBadIndicesDropped) {
    Mesh mesh;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // The order 0, 2, 1 matters: the edges (0, 0, 1) and (1, 0, 0) have the cross product (0, 1,
    // 0), so the computed normal points up; 0, 1, 2 would point it down.
    mesh.indices = {0, 2, 1, 0, 1, 7};  // the second triangle points past the vertices
    const MeshData data = PrepareCustomMesh(mesh);
    // Index 7 is out of range for three vertices, so its whole triangle goes and three of the six
    // indices remain.
    ASSERT_EQ(data.indices.size(), 3u);
    for (const glm::vec3& n : data.normals) EXPECT_NEAR(glm::distance(n, glm::vec3(0, 1, 0)), 0.0f, 1e-5f);
}

// ---- Filled images ----

float Area(const std::vector<glm::vec2>& corners) {
    float area = 0;
    // Writing i + 2 < size avoids the unsigned wrap-around that size - 2 would have on an empty
    // list.
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        const glm::vec2 a = corners[i + 1] - corners[i], b = corners[i + 2] - corners[i];
        // Half the cross product is the triangle's area, and the absolute value makes the winding
        // irrelevant. Overlapping triangles count twice, so a fill that overlaps itself misses its
        // expected share.
        area += std::fabs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}

bool Covers(const std::vector<glm::vec2>& corners, glm::vec2 point) {
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        // The sign tells on which side of the line from a to b the point lies, and 0 means on the
        // line.
        const auto side = [](glm::vec2 a, glm::vec2 b, glm::vec2 p) {
            return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        };
        const float d0 = side(corners[i], corners[i + 1], point),
                    d1 = side(corners[i + 1], corners[i + 2], point),
                    d2 = side(corners[i + 2], corners[i], point);
        // Inside means on the same side of all three edges; both signs are accepted because the
        // triangles may wind either way. A point on an edge counts as covered.
        if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return true;
    }
    return false;
}

struct FillCase {
    const char* name;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;                       // share of the rectangle covered
    std::optional<glm::vec2> inside;  // fractions of the rectangle
    // May lie beyond the rectangle: the full circle leaves nothing uncovered inside it, so that
    // case uses (2, 2).
    glm::vec2 outside;
};

class FillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillTest, CoversItsShareOnTheRightSide) {
    const FillCase& c = GetParam();
    // The origin is away from zero so that a fill which forgets the rectangle's position fails.
    const Rect rect{10, 20, 100, 100};
    std::vector<glm::vec2> corners;
    AppendFillTriangles(rect, c.method, c.origin, c.clockwise, c.amount, corners);
    EXPECT_NEAR(Area(corners) / (rect.width * rect.height), c.area, 1e-3f);
    // Turns fractions into a point of the rectangle: (0.5, 0.8) becomes (60, 100).
    const auto at = [&](glm::vec2 f) { return glm::vec2(rect.x, rect.y) + f * rect.Size(); };
    if (c.inside) {
        EXPECT_TRUE(Covers(corners, at(*c.inside)));
    }
    EXPECT_FALSE(Covers(corners, at(c.outside)));
    // Radial fills have to be cut off at the rectangle's edges, so no corner may stick out beyond
    // rounding error.
    for (const glm::vec2& p : corners) {
        EXPECT_GE(p.x, rect.XMin() - 1e-3f);
        EXPECT_LE(p.x, rect.XMax() + 1e-3f);
        EXPECT_GE(p.y, rect.YMin() - 1e-3f);
        EXPECT_LE(p.y, rect.YMax() + 1e-3f);
    }
}

using M = Image::FillMethod;
std::optional<glm::vec2> At(float x, float y) {
    return glm::vec2(x, y);
}
// y points up. Radial360 takes origin 0 as the bottom, 1 as the right and 2 as the top. An eighth
// clockwise from the bottom ends at the bottom-left corner, a triangle of 0.5 * 0.5 / 2 = 0.125 of
// the area, so (0.4, 0.1) is inside and (0.6, 0.1) is not.
INSTANTIATE_TEST_SUITE_P(
    Methods, FillTest,
    ::testing::Values(
        FillCase{"HorizontalLeft", M::Horizontal, 0, true, 0.3f, 0.3f, At(0.1f, 0.5f), {0.5f, 0.5f}},
        FillCase{"HorizontalRight", M::Horizontal, 1, true, 0.3f, 0.3f, At(0.9f, 0.5f), {0.5f, 0.5f}},
        FillCase{"VerticalTop", M::Vertical, 1, true, 0.5f, 0.5f, At(0.5f, 0.8f), {0.5f, 0.2f}},
        FillCase{"FullCircle", M::Radial360, 0, true, 1.0f, 1.0f, At(0.9f, 0.9f), {2, 2}},
        FillCase{"HalfFromTopClockwise", M::Radial360, 2, true, 0.5f, 0.5f, At(0.8f, 0.5f), {0.2f, 0.5f}},
        FillCase{
            "HalfFromTopAnticlockwise", M::Radial360, 2, false, 0.5f, 0.5f, At(0.2f, 0.5f), {0.8f, 0.5f}},
        FillCase{"EighthFromBottom", M::Radial360, 0, true, 0.125f, 0.125f, At(0.4f, 0.1f), {0.6f, 0.1f}},
        FillCase{
            "ThreeQuartersFromRight", M::Radial360, 1, false, 0.75f, 0.75f, At(0.2f, 0.2f), {0.8f, 0.2f}},
        FillCase{
            "QuarterTurnAboutBottomLeft", M::Radial90, 0, true, 0.5f, 0.5f, At(0.2f, 0.8f), {0.8f, 0.2f}},
        FillCase{"HalfTurnAboutBottomEdge", M::Radial180, 0, false, 0.5f, 0.5f, At(0.8f, 0.5f), {0.2f, 0.5f}},
        FillCase{"Empty", M::Radial360, 0, true, 0.0f, 0.0f, std::nullopt, {0.5f, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Atlas packing ----

TEST(ShelfPacker, PlacesWithoutOverlapUntilFull) {
    ShelfPacker packer(64, 64);
    struct Placed {
        glm::ivec2 at, size;
    };
    std::vector<Placed> placed;
    const glm::ivec2 sizes[] = {{20, 10}, {10, 20}, {30, 12}, {8, 8}, {40, 16}, {16, 5}};
    // One round asks for 1544 pixels and ten ask for 15440, far more than the 4096 there are, so
    // the packer must run full and refuse some.
    for (int round = 0; round < 10; ++round) {
        for (const glm::ivec2& size : sizes) {
            // A refusal does not end the loop, since a smaller size may still fit after a larger
            // one was turned down.
            if (auto at = packer.Insert(size.x, size.y)) placed.push_back({*at, size});
        }
    }
    // Without a minimum, a packer that refused nearly everything would pass the overlap checks
    // below.
    ASSERT_GT(placed.size(), 8u);
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed& a = placed[i];
        EXPECT_GE(a.at.x, 0);
        EXPECT_GE(a.at.y, 0);
        EXPECT_LE(a.at.x + a.size.x, 64);
        EXPECT_LE(a.at.y + a.size.y, 64);
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const Placed& b = placed[j];
            // Two rectangles are apart when one ends at or before the start of the other on either
            // axis; shared edges are allowed.
            const bool apart = a.at.x + a.size.x <= b.at.x || b.at.x + b.size.x <= a.at.x ||
                               a.at.y + a.size.y <= b.at.y || b.at.y + b.size.y <= a.at.y;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
    }
    EXPECT_FALSE(packer.Insert(40, 40).has_value());
    // Wider than the atlas, so this would be refused even when the packer is empty.
    EXPECT_FALSE(packer.Insert(65, 1).has_value());
    packer.Reset();
    EXPECT_EQ(packer.UsedFraction(), 0.0f);
    // A piece of the atlas's full size fits only if Reset gave back the whole area and the packer
    // adds no margin of its own.
    EXPECT_EQ(packer.Insert(64, 64), glm::ivec2(0, 0));
}

// ---- Pointer coordinates ----

TEST(InputMapping, FlipsYAndScalesToDrawablePixels) {
    // A high-DPI window: 540 x 960 points over 1080 x 1920 pixels.
    EXPECT_EQ(WindowPointToScreen({10, 0}, {540, 960}, {1080, 1920}), glm::vec2(20, 1920));
    EXPECT_EQ(WindowPointToScreen({540, 960}, {540, 960}, {1080, 1920}), glm::vec2(1080, 0));
    // With equal sizes the scale is 1 and only the flip remains: 960 - 200 = 760.
    EXPECT_EQ(WindowPointToScreen({100, 200}, {540, 960}, {540, 960}), glm::vec2(100, 760));
    // Touch positions arrive as fractions of the window: 0.25 * 1080 = 270, and the top edge
    // becomes y 1920.
    EXPECT_EQ(TouchPointToScreen({0.25f, 0.0f}, {1080, 1920}), glm::vec2(270, 1920));
    EXPECT_EQ(TouchPointToScreen({1.0f, 1.0f}, {1080, 1920}), glm::vec2(1080, 0));
    // A window reporting no size yet does not divide by zero.
    EXPECT_EQ(WindowPointToScreen({5, 5}, {0, 0}, {0, 0}), glm::vec2(5, -5));
}

// The table tests the ends of the letter, digit and function key runs, and 0 by itself because SDL
// numbers it after 9. Return and keypad Enter share one engine key, and keys without a counterpart
// give std::nullopt.
TEST(InputMapping, PhysicalKeysMapToTheirEngineKeys) {
    struct Case {
        SDL_Scancode scancode;
        std::optional<Key> key;
    };
    const Case cases[] = {
        {SDL_SCANCODE_A, Key::A},
        {SDL_SCANCODE_Q, Key::Q},
        {SDL_SCANCODE_Z, Key::Z},
        {SDL_SCANCODE_1, Key::Digit1},
        {SDL_SCANCODE_9, Key::Digit9},
        {SDL_SCANCODE_0, Key::Digit0},
        {SDL_SCANCODE_RETURN, Key::Enter},
        {SDL_SCANCODE_KP_ENTER, Key::Enter},
        {SDL_SCANCODE_ESCAPE, Key::Escape},
        {SDL_SCANCODE_BACKSPACE, Key::Backspace},
        {SDL_SCANCODE_TAB, Key::Tab},
        {SDL_SCANCODE_SPACE, Key::Space},
        {SDL_SCANCODE_F1, Key::F1},
        {SDL_SCANCODE_F12, Key::F12},
        {SDL_SCANCODE_RIGHT, Key::Right},
        {SDL_SCANCODE_LEFT, Key::Left},
        {SDL_SCANCODE_DOWN, Key::Down},
        {SDL_SCANCODE_UP, Key::Up},
        {SDL_SCANCODE_LCTRL, Key::LeftControl},
        {SDL_SCANCODE_LSHIFT, Key::LeftShift},
        {SDL_SCANCODE_LALT, Key::LeftAlt},
        {SDL_SCANCODE_RCTRL, Key::RightControl},
        {SDL_SCANCODE_RSHIFT, Key::RightShift},
        {SDL_SCANCODE_RALT, Key::RightAlt},
        {SDL_SCANCODE_MINUS, std::nullopt},
        {SDL_SCANCODE_F13, std::nullopt},
        {SDL_SCANCODE_LGUI, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyFromScancode(c.scancode), c.key) << SDL_GetScancodeName(c.scancode);
    }
}

// The guide button and the stick click have no engine counterpart and must come back as
// std::nullopt, not as some neighbouring button.
TEST(InputMapping, ControllerButtonsMapByTheirPlaceOnThePad) {
    struct Case {
        SDL_GameControllerButton button;
        std::optional<ControllerButton> mapped;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, ControllerButton::A},
        {SDL_CONTROLLER_BUTTON_B, ControllerButton::B},
        {SDL_CONTROLLER_BUTTON_X, ControllerButton::X},
        {SDL_CONTROLLER_BUTTON_Y, ControllerButton::Y},
        {SDL_CONTROLLER_BUTTON_BACK, ControllerButton::Back},
        {SDL_CONTROLLER_BUTTON_START, ControllerButton::Start},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, ControllerButton::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, ControllerButton::RightShoulder},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, ControllerButton::DPadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, ControllerButton::DPadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, ControllerButton::DPadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, ControllerButton::DPadRight},
        {SDL_CONTROLLER_BUTTON_GUIDE, std::nullopt},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ControllerButtonFromSdl(c.button), c.mapped)
            << SDL_GameControllerGetStringForButton(c.button);
    }
}

TEST(InputMapping, ControllerAxesBecomeAStickWithYUp) {
    EXPECT_EQ(StickFromControllerAxes(0, 0), glm::vec2(0, 0));
    // SDL's vertical axis grows downwards, so its full positive value becomes -1.
    EXPECT_EQ(StickFromControllerAxes(32767, 32767), glm::vec2(1, -1));
    EXPECT_EQ(StickFromControllerAxes(-32768, -32768), glm::vec2(-1, 1));  // the extra negative step clamps
    // 16384 / 32767 is slightly more than a half, hence the tolerance.
    EXPECT_NEAR(StickFromControllerAxes(16384, 0).x, 0.5f, 1e-4f);
}

// ---- Rumble pulses ----

TEST(PulseSchedule, ReleasesEachPulseOnceAtItsDelay) {
    // Deliberately not in order of delay, so releasing them in list order would fail.
    const HapticPulse pulses[] = {{0.2f, 0.5f, 0.05f}, {0.0f, 1.0f, 0.1f}, {0.1f, 0.3f, 0.05f}};
    PulseSchedule schedule;
    schedule.Start(pulses, 10.0);
    std::vector<float> released;
    const auto take = [&](double now) {
        // The delays differ, so recording the delay is enough to tell which pulse was released.
        schedule.Release(now, [&](const HapticPulse& p) { released.push_back(p.delay); });
    };
    take(10.0);
    EXPECT_EQ(released, (std::vector<float>{0.0f}));
    // The pulses fall due at 10.0, 10.1 and 10.2, so at 10.15 only the one delayed by 0.1 is new.
    take(10.15);
    // Asking again at the same time must not release that pulse a second time.
    take(10.15);
    EXPECT_EQ(released, (std::vector<float>{0.0f, 0.1f}));
    EXPECT_FALSE(schedule.IsDone());
    take(11.0);
    EXPECT_EQ(released, (std::vector<float>{0.0f, 0.1f, 0.2f}));
    EXPECT_TRUE(schedule.IsDone());

    // A new effect replaces the one still running.
    schedule.Start(pulses, 20.0);
    // The span covers only the first pulse, so anything other than 0.2 released later would be
    // left over from the effect it replaced.
    schedule.Start(std::span<const HapticPulse>(pulses, 1), 20.0);
    released.clear();
    take(30.0);
    EXPECT_EQ(released, (std::vector<float>{0.2f}));
}

TEST(SdlRumbleHaptics, WithoutAControllerNothingIsPlayed) {
    SdlRumbleHapticsBackend backend;
    backend.Update();
    if (backend.IsAvailable())
        GTEST_SKIP() << "a game controller is connected: " << backend.GetControllerName();
    const HapticPulse pulse{0, 1, 0.1f};
    // The span only points at the local pulse, which stays alive through the Update that follows.
    backend.Play({HapticPattern::HeavyImpact, 1.0f, 0.5f, std::span<const HapticPulse>(&pulse, 1)});
    backend.Update();
    EXPECT_EQ(backend.GetControllerName(), "");
}

// ---- Opening the window ----

// Sets environment variables for a scope (nullptr: unset), then restores them.
class ScopedEnvironment {
public:
    // Each old value is saved before it is changed, and the map's unique names keep a second entry
    // from saving an already changed value. The environment belongs to the whole process, so other
    // threads should not use it meanwhile.
    explicit ScopedEnvironment(std::map<std::string, const char*> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            // The text is copied because the pointer from getenv may no longer be valid once the
            // variable is changed.
            _saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            if (value) {
                setenv(name.c_str(), value, 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : _saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                // A variable that was unset before is removed again, since an empty value is not
                // the same as none.
                unsetenv(name.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

TEST(Window, ExplainsWhyItCannotOpen) {
    struct Case {
        const char* videoDriver;  // SDL_VIDEODRIVER, nullptr: unset
        const char* reason;
    };
    for (const Case& c : {Case{nullptr, "no display found"}, Case{"no-such-driver", "no video device"}}) {
        // Both display variables are removed so that the result does not depend on the machine
        // running the test. The object lives for one pass of the loop, so the old values are back
        // before the next case.
        ScopedEnvironment environment(
            {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", c.videoDriver}});
        TestSupport::CapturedLog log;
        std::string error;
        EXPECT_EQ(Window::Open({}, &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The reason has to reach the log as well as the caller's error string.
        EXPECT_TRUE(log.sink.Contains(c.reason));
    }
}

}  // namespace
}  // namespace Engine
