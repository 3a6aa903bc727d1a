#pragma once
// IPoolable: a component of a pooled copy that wants to hear when the copy is handed out and given
// back. Mixed into a component beside its engine base; the copy's PoolObject finds it when the copy
// is made and forwards both notifications to it.
//
//   class Bullet : public Engine::Component, public OsprelGames::Pooling::IPoolable { ... };
namespace Engine {
class SceneObject;
}

namespace OsprelGames::Pooling {

class IPoolable {
public:
    virtual ~IPoolable() = default;

    // The scene object of the component this is mixed into.
    [[nodiscard]] Engine::SceneObject& GetPoolableObject() const;

    // The copy has just been activated and handed out.
    virtual void OnSpawnFromPool() {}
    // The copy has just been deactivated and taken back.
    virtual void OnReleaseToPool() {}

protected:
    IPoolable() = default;
    IPoolable(const IPoolable&) = default;
    IPoolable& operator=(const IPoolable&) = default;
};

}  // namespace OsprelGames::Pooling
