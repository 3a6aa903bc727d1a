// Where the sky may show: every pixel left out of the sky's rectangles must really be covered by a
// box (a ray through its centre enters a box between the near and far planes), in views like the
// race's and in the cases that would show a hole (the camera inside a box, a box the near plane cuts
// on screen, a mirrored box, a box past the far plane).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "engine/render/Camera.h"
#include "engine/render/backend/SkyCover.h"
#include "support/TestScene.h"

namespace Engine {
namespace {

constexpr int Width = 90;
constexpr int Height = 160;

glm::mat4 BoxModel(const glm::vec3& centre, const glm::vec3& size) {
    return glm::scale(glm::translate(glm::mat4(1.0f), centre), size);
}

// Whether a depth-tested, back-face-culled cube draws at the pixel centre: where the ray through it
// enters the box between the near and the far plane, or, for a mirrored box (whose winding flips, so
// its far side is drawn), where it leaves the box there.
bool Covers(const glm::mat4& viewProjection, const glm::mat4& model, int x, int y) {
    const glm::mat4 toLocal = glm::inverse(viewProjection * model);
    const glm::vec2 ndc((static_cast<float>(x) + 0.5f) / Width * 2.0f - 1.0f,
                        (static_cast<float>(y) + 0.5f) / Height * 2.0f - 1.0f);
    glm::vec4 nearPoint = toLocal * glm::vec4(ndc, -1.0f, 1.0f),
              farPoint = toLocal * glm::vec4(ndc, 1.0f, 1.0f);
    const glm::vec3 from = glm::vec3(nearPoint) / nearPoint.w, to = glm::vec3(farPoint) / farPoint.w;
    // The segment from the near to the far plane: t = 0 .. 1; the line beyond it both ways.
    float enter = -1e30f, leave = 1e30f;
    for (int axis = 0; axis < 3; ++axis) {
        const float d = to[axis] - from[axis];
        if (d == 0.0f) {
            if (from[axis] < -0.5f || from[axis] > 0.5f) return false;
            continue;
        }
        float a = (-0.5f - from[axis]) / d, b = (0.5f - from[axis]) / d;
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
    }
    const float drawn = glm::determinant(glm::mat3(model)) < 0.0f ? leave : enter;
    return enter <= leave && drawn >= 0.0f && drawn <= 1.0f;
}

struct View {
    glm::vec3 eye;
    glm::vec3 target;
    bool orthographic = false;
};

struct Case {
    std::string name;
    View view;
    std::vector<glm::mat4> boxes;
    // Largest share of the screen the sky may be drawn over beyond the pixels that really show it
    // (a band of 16 rows is a tenth of this small screen: each edge across the screen may cost one).
    float extraShare;
    // Whether no box may be used (the sky must cover the whole screen).
    bool wholeScreen = false;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class SkyCoverTest : public ::testing::TestWithParam<Case> {};

TEST_P(SkyCoverTest, LeavesOutOnlyCoveredPixels) {
    const Case& c = GetParam();
    TestSupport::TestScene test;
    test.scene.GetScreen() = {Width, Height};
    auto& object = test.scene.CreateObject("Camera");
    auto& camera = object.AddComponent<Camera>();
    camera.SetOrthographic(c.view.orthographic);
    camera.SetOrthographicSize(6.0f);
    camera.SetFarClipPlane(200.0f);
    object.GetTransform().SetPosition(c.view.eye);
    object.GetTransform().LookAt(c.view.target);
    const glm::mat4 viewProjection = camera.GetProjectionMatrix() * camera.GetViewMatrix();

    SkyCover cover;
    cover.Begin(viewProjection, Width, Height);
    for (const glm::mat4& box : c.boxes) cover.AddBox(box);
    std::vector<int> drawn(Width * Height, 0);
    for (const SkyCover::Rect& rect : cover.Uncovered()) {
        ASSERT_TRUE(rect.x0 >= 0 && rect.x0 < rect.x1 && rect.x1 <= Width && rect.y0 >= 0 &&
                    rect.y0 < rect.y1 && rect.y1 <= Height)
            << rect.x0 << "," << rect.y0 << " " << rect.x1 << "," << rect.y1;
        for (int y = rect.y0; y < rect.y1; ++y)
            for (int x = rect.x0; x < rect.x1; ++x) ++drawn[static_cast<size_t>(y * Width + x)];
    }

    int sky = 0, showing = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const int times = drawn[static_cast<size_t>(y * Width + x)];
            ASSERT_LE(times, 1) << "rectangles overlap at " << x << "," << y;
            bool covered = false;
            for (const glm::mat4& box : c.boxes) covered = covered || Covers(viewProjection, box, x, y);
            if (!covered) {
                ++showing;
                ASSERT_EQ(times, 1) << "the sky is missing at " << x << "," << y;
            }
            sky += times;
        }
    }
    if (c.wholeScreen) {
        EXPECT_EQ(sky, Width * Height);
    } else {
        EXPECT_LE(sky - showing, static_cast<int>(c.extraShare * Width * Height))
            << "sky over " << sky << " pixels, " << showing << " of them show it";
    }
}

// The race's view: a camera above and behind the runner, looking down the track.
const View Chase{{0, 7, -9}, {0, 0, 8}};
const glm::mat4 Track = BoxModel({0, -0.5f, 150}, {10, 1, 400});
const glm::mat4 Rail = BoxModel({5.2f, 0.1f, 150}, {0.4f, 0.45f, 400});

std::vector<glm::mat4> TrackWithDebris() {
    std::vector<glm::mat4> boxes{Track, Rail};
    for (int i = 0; i < 40; ++i)
        boxes.push_back(
            BoxModel({-4.0f + 0.2f * static_cast<float>(i), 0.3f, 4.0f + 0.5f * static_cast<float>(i)},
                     glm::vec3(0.6f)));
    return boxes;
}

// Mirrored and across the far plane: rays that enter it in range may leave it past the far plane.
const glm::mat4 Mirrored = glm::scale(BoxModel({0, -0.5f, 200}, {200, 1, 400}), {-1, 1, 1});

INSTANTIATE_TEST_SUITE_P(
    Views, SkyCoverTest,
    ::testing::Values(
        Case{"Nothing", Chase, {}, 0.0f, true}, Case{"Track", Chase, {Track}, 0.12f},
        Case{"TrackRailAndDebrisPastTheBoxLimit", Chase, TrackWithDebris(), 0.12f},
        Case{"GroundFillsTheView", {{0, 10, 0}, {0, 0, 1}}, {BoxModel({0, -0.5f, 0}, {400, 1, 400})}, 0.0f},
        Case{"CameraInsideABox", Chase, {BoxModel({0, 7, -9}, {4, 4, 4})}, 0.0f, true},
        Case{"NearPlaneCutsTheBoxOnScreen",
             {{0, 0, 0}, {0, 0, 1}},
             {BoxModel({0, 0, 2.1f}, {2, 2, 4})},
             0.0f,
             true},
        Case{"PastTheFarPlane", Chase, {BoxModel({0, 0, 400}, {50, 50, 50})}, 0.0f, true},
        Case{"AcrossTheFarPlane", Chase, {BoxModel({0, -0.5f, 200}, {200, 1, 400})}, 0.2f},
        Case{"Mirrored", Chase, {Mirrored}, 0.0f, true},
        Case{"Orthographic", {{0, 10, 0}, {0, 0, 0.5f}, true}, {BoxModel({1, 0, 0}, {6, 1, 6})}, 0.12f}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(SkyCover, KeepsTheLargestBoxesAndStartsOverEachFrame) {
    TestSupport::TestScene test;
    test.scene.GetScreen() = {Width, Height};
    auto& object = test.scene.CreateObject("Camera");
    auto& camera = object.AddComponent<Camera>();
    object.GetTransform().SetPosition(Chase.eye);
    object.GetTransform().LookAt(Chase.target);
    const glm::mat4 viewProjection = camera.GetProjectionMatrix() * camera.GetViewMatrix();

    SkyCover cover;
    cover.Begin(viewProjection, Width, Height);
    // The track comes last, after more boxes than are kept.
    for (const glm::mat4& box : TrackWithDebris()) {
        if (box != Track) cover.AddBox(box);
    }
    cover.AddBox(Track);
    EXPECT_LE(cover.BoxCount(), SkyCover::MaxBoxes);
    int sky = 0;
    for (const SkyCover::Rect& rect : cover.Uncovered()) sky += (rect.x1 - rect.x0) * (rect.y1 - rect.y0);
    EXPECT_LT(sky, Width * Height / 2) << "the track was dropped for smaller boxes";

    cover.Begin(viewProjection, Width, Height);
    ASSERT_EQ(cover.Uncovered().size(), 1u);
    EXPECT_EQ(cover.Uncovered().front(), (SkyCover::Rect{0, 0, Width, Height}));
}

}  // namespace
}  // namespace Engine
