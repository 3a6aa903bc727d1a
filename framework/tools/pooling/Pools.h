#pragma once
// The names of the pools the framework itself uses.
#include <string_view>

namespace OsprelGames::Pooling {

struct Pools {
    // The example generator's pool.
    static constexpr std::string_view ExamplePoolName = "TestPool";
};

}  // namespace OsprelGames::Pooling
