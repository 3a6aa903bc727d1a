// The field markers as a tool reads them: the injection flags and their values, the defaults, and
// the read-only marker, each reaching its field through the member pointer.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "kit/attributes/InjectFieldAttribute.h"
#include "kit/attributes/ReadonlyFieldAttribute.h"

using OsprelGames::Tools::ReadonlyFieldAttribute;
using OsprelGames::Tools::FieldInjection::From;
using OsprelGames::Tools::FieldInjection::HasFlag;
using OsprelGames::Tools::FieldInjection::InjectFieldAttribute;

namespace {

// A component with marked fields, as a project would write it.
class Turret : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> _barrel;
    Engine::Ref<Engine::Transform> _target;
    int _shotsFired = 0;

    static constexpr auto InjectedFields() {
        return std::make_tuple(
            InjectFieldAttribute{"_barrel", &Turret::_barrel},
            InjectFieldAttribute{"_target", &Turret::_target, From::Parent | From::Scene, true});
    }
    static constexpr auto ReadonlyFields() {
        return std::make_tuple(ReadonlyFieldAttribute{"_shotsFired", &Turret::_shotsFired});
    }
};

struct FlagCase {
    From flag;
    int value;
};

TEST(InjectFieldAttributeTest, FromFlagsHaveTheirValuesAndCombine) {
    const std::vector<FlagCase> cases = {{From::Self, 1}, {From::Children, 2}, {From::Parent, 4},
                                         {From::Root, 8}, {From::Scene, 16},   {From::Any, 32}};
    for (const FlagCase& c : cases) EXPECT_EQ(static_cast<int>(c.flag), c.value);
    const From where = From::Parent | From::Scene;
    EXPECT_EQ(static_cast<int>(where), 20);
    EXPECT_TRUE(HasFlag(where, From::Scene));
    EXPECT_FALSE(HasFlag(where, From::Self));
    EXPECT_FALSE(HasFlag(where, From::Parent | From::Root));
}

TEST(InjectFieldAttributeTest, AToolReadsTheMarkedFieldsWithTheirDefaults) {
    constexpr auto fields = Turret::InjectedFields();
    static_assert(std::get<0>(fields).From() == From::Self, "looks on its own object by default");
    static_assert(!std::get<0>(fields).ActiveFieldsOnly());
    static_assert(std::get<1>(fields).From() == (From::Parent | From::Scene));
    static_assert(std::get<1>(fields).ActiveFieldsOnly());

    // A tool fills each field through its member pointer.
    Turret turret;
    EXPECT_EQ(std::get<0>(fields).name, "_barrel");
    EXPECT_EQ(&(turret.*std::get<1>(fields).member), &turret._target);
    constexpr auto readonly = Turret::ReadonlyFields();
    turret._shotsFired = 3;
    EXPECT_EQ(turret.*std::get<0>(readonly).member, 3);
}

}  // namespace
