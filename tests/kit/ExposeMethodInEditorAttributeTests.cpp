// An exposed method as a tool reads it: its switches, and a button press calling the operation with
// its parameter values.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "kit/attributes/ExposeMethodInEditorAttribute.h"

using OsprelGames::Tools::ExposeMethodInEditorAttribute;

namespace {

// A sample class lists its own methods as a compile-time tuple of descriptors, each pairing a
// label with a member pointer and, where given, two switches and stored arguments. The test reads
// the switches at compile time, then invokes each descriptor on one turret and checks what the
// methods recorded or returned.
class Turret {
public:
    int _shotsFired = 0;
    std::vector<std::string> calls;

    void Fire() { calls.push_back("Fire"); }
    void Aim(int degrees, std::string_view at) {
        calls.push_back("Aim " + std::to_string(degrees) + " " + std::string(at));
    }
    [[nodiscard]] int Shots() const { return _shotsFired; }

    static constexpr auto EditorMethods() {
        // Each descriptor's type depends on its method's signature, so they need a tuple rather
        // than an array. Keeping the text argument as a string_view lets the whole tuple be
        // constexpr.
        return std::make_tuple(ExposeMethodInEditorAttribute{"Fire", &Turret::Fire},
                               ExposeMethodInEditorAttribute{"Aim", &Turret::Aim, true, true,
                                                             std::tuple<int, std::string_view>{45, "north"}},
                               ExposeMethodInEditorAttribute{"Shots", &Turret::Shots});
    }
};

TEST(ExposeMethodInEditorAttributeTest, AButtonCallsTheOperationWithItsParameterValues) {
    constexpr auto methods = Turret::EditorMethods();
    // Fire's entry leaves both switches out, so this pins their defaults to false.
    static_assert(!std::get<0>(methods).IsValueChange() && !std::get<0>(methods).IsForceExecuteInEditMode());
    static_assert(std::get<1>(methods).IsValueChange() && std::get<1>(methods).IsForceExecuteInEditMode());
    static_assert(std::get<0>(std::get<1>(methods).ParameterValues()) == 45);

    Turret turret;
    turret._shotsFired = 7;
    std::vector<std::string> pressed;
    // The comma folds run left to right in tuple order: the names are collected first, then the
    // methods are called.
    std::apply(
        [&](const auto&... method) {
            (pressed.push_back(std::string(method.name)), ...);
            (method.Invoke(turret), ...);
        },
        methods);
    EXPECT_EQ(pressed, (std::vector<std::string>{"Fire", "Aim", "Shots"}));
    EXPECT_EQ(turret.calls, (std::vector<std::string>{"Fire", "Aim 45 north"}));
    // Shots records nothing in calls, and the fold dropped its result, so it is invoked again to
    // check that the return value comes through.
    EXPECT_EQ(std::get<2>(methods).Invoke(turret), 7);
}

}  // namespace
