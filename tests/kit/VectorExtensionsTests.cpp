// Vector extensions: set and add replace or shift only the named components, a missing argument keeps
// its component, and a missing clamp bound does not clamp.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include <glm/gtx/io.hpp>

#include "kit/extensions/VectorExtensions.h"

using namespace OsprelGames::Tools::Extensions;

namespace {

// Checks the vector helpers by comparing their results with hand-worked vectors. The
// three-component calls are evaluated while the parameter table is built, so the parameterized
// test only compares the stored result with the expected one. The two-component versions are
// called directly in a plain test.
struct VectorCase {
    const char* name;
    glm::vec3 result;
    glm::vec3 expected;
    // GoogleTest finds this overload by argument lookup and prints the case's name in its messages
    // instead of raw bytes.
    friend void PrintTo(const VectorCase& c, std::ostream* out) { *out << c.name; }
};

class VectorExtensionsTest : public ::testing::TestWithParam<VectorCase> {};

TEST_P(VectorExtensionsTest, GivesTheExpectedVector) {
    // Exact equality works because the inputs and results are small whole numbers, which a float
    // holds exactly.
    EXPECT_EQ(GetParam().result, GetParam().expected);
}

// The components differ, so a helper that touches the wrong one is noticed.
constexpr glm::vec3 V{5, 6, 7};

// The last argument turns the case names into test names, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    ThreeD, VectorExtensionsTest,
    ::testing::Values(VectorCase{"SetXZ", SetXZ(V, 1, 2), {1, 6, 2}},
                      VectorCase{"AddY", AddY(V, 1), {5, 7, 7}},
                      VectorCase{"SetWithOnlyZ", Set(V, std::nullopt, std::nullopt, 0), {5, 6, 0}},
                      VectorCase{"SetYZWithOnlyY", SetYZ(V, -1), {5, -1, 7}},
                      VectorCase{"AddXYWithOnlyY", AddXY(V, std::nullopt, 4), {5, 10, 7}},
                      VectorCase{"AddAll", Add(V, 1, 1, 1), {6, 7, 8}},
                      VectorCase{"AddNothing", Add(V), {5, 6, 7}}, VectorCase{"GetXY", GetXY(V), {5, 6, 0}},
                      VectorCase{"GetXZ", GetXZ(V), {5, 0, 7}}, VectorCase{"GetYZ", GetYZ(V), {0, 6, 7}},
                      // Only a maximum for x: a larger x comes down, nothing else moves.
                      VectorCase{"ClampOnlyMaxXAbove", Clamp(V, std::nullopt, 3), {3, 6, 7}},
                      VectorCase{"ClampOnlyMaxXBelow", Clamp(V, std::nullopt, 9), {5, 6, 7}},
                      VectorCase{"ClampOnlyMaxXNegative", Clamp(-V, std::nullopt, 3), {-5, -6, -7}},
                      VectorCase{"ClampOnlyMinZ", Clamp(V, {}, {}, {}, {}, 8), {5, 6, 8}},
                      VectorCase{"ClampYIntoRange", ClampY(V, 0, 1), {5, 1, 7}},
                      VectorCase{"ClampZBelowRange", ClampZ(V, 10, 20), {5, 6, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VectorExtensions2D, SetAddAndClampWorkOnTheTwoComponents) {
    constexpr glm::vec2 v{3, 4};
    EXPECT_EQ(Set(v, std::nullopt, 9), glm::vec2(3, 9));
    EXPECT_EQ(Add(v, 1), glm::vec2(4, 4));
    // Bounds come in pairs of minimum and maximum, x first, so the third one is the minimum of y
    // and raises 4 to 5.
    EXPECT_EQ(Clamp(v, std::nullopt, std::nullopt, 5), glm::vec2(3, 5));
    // 3 comes down to the maximum of 1, and y is left alone.
    EXPECT_EQ(ClampX(v, -1, 1), glm::vec2(1, 4));
    EXPECT_EQ(ClampY(v, 0, 10), v);
    EXPECT_EQ(xzVector2({1, 2, 3}), glm::vec2(1, 3));
}

}  // namespace
