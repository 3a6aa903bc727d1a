#pragma once
// Ref<T>: a weak handle to a scene object or component. It reads as empty once the
// thing has been destroyed (at the end of the frame in which Destroy was asked for).
// Never keep a raw pointer across frames; keep a Ref.
#include <cassert>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace Engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _life(other.Life()), _raw(other.Raw()) {}

    // The target, or nullptr once it is gone.
    [[nodiscard]] T* Get() const { return _life.expired() ? nullptr : _raw; }
    [[nodiscard]] bool IsValid() const { return !_life.expired() && _raw != nullptr; }
    explicit operator bool() const { return IsValid(); }
    T* operator->() const {
        T* target = Get();
        assert(target && "Ref used after its target was destroyed");
        return target;
    }
    T& operator*() const { return *operator->(); }

    void Reset(T* target = nullptr) {
        _raw = target;
        if (!target) {
            _life.reset();
            return;
        }
        const Object* object;
        if constexpr (std::is_base_of_v<Object, T>) {
            object = target;
        } else {
            object = dynamic_cast<const Object*>(target);
            assert(object && "Ref target must be a scene object or component");
        }
        _life = const_cast<Object*>(object)->weak_from_this();
        assert(!_life.expired() && "Ref to an object the scene does not own");
    }

    // Same target (both empty counts as the same).
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
    }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    // Internals for converting constructors.
    [[nodiscard]] const std::weak_ptr<Object>& Life() const { return _life; }
    [[nodiscard]] T* Raw() const { return _raw; }

private:
    std::weak_ptr<Object> _life;
    T* _raw = nullptr;
};

}  // namespace Engine
