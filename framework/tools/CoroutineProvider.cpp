#include "framework/tools/CoroutineProvider.h"

namespace OsprelGames::Tools {

void CoroutineProvider::OnCreate() {
    Engine::Scene& scene = GetScene();
    // An early Instance() read may have registered this very copy; only another one wins.
    Engine::Component* registered = scene.SingletonSlot(typeid(CoroutineProvider)).Get();
    if (registered && registered != this) {
        scene.Destroy(GetSceneObject());
        return;
    }
    Singleton::OnCreate();
    GetSceneObject().SetParent(nullptr);
    scene.DontDestroyOnLoad(GetSceneObject());
}

}  // namespace OsprelGames::Tools
