#pragma once
// Whether a touch is on the user interface (so a game can leave it to the buttons).
namespace Engine {
class Scene;
}

class PointerHelper {
public:
    PointerHelper() = delete;

    // False without touches; otherwise whether the first touch is over a user-interface element
    // that takes the pointer. Reads the running scene (none: false).
    [[nodiscard]] static bool IsPointerOverInterface();
    [[nodiscard]] static bool IsPointerOverInterface(Engine::Scene& scene);
};
