#pragma once
// Base of everything the scene owns (scene objects and components): a name, and a
// destroy flag. Lifetime is owned by the scene through shared pointers; everyone
// else holds a Ref<T>, which reads as empty once the thing is really gone.
#include <memory>
#include <string>

namespace Engine {

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    [[nodiscard]] const std::string& GetName() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // True from the moment Destroy is asked for; the object itself goes at the end of the frame.
    [[nodiscard]] bool IsDestroyRequested() const { return _destroyRequested; }

protected:
    friend class Scene;
    std::string _name;
    bool _destroyRequested = false;
};

}  // namespace Engine
