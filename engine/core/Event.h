#pragma once
// Event<Args...>: a multicast callback owned by the raiser.
// - Subscribe returns a token; Unsubscribe(token) removes that subscriber.
// - Raise calls subscribers synchronously, in subscription order, over a snapshot of the
//   list: subscribers added or removed during a raise take effect from the next raise.
// - A subscriber given an owner is skipped, never called, once its owner is destroyed.
// Raising allocates nothing; the list is copied only when it changes during a raise, and the copy
// shares the callbacks (one per subscription, on the engine's free lists) rather than copying them.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Memory.h"
#include "engine/core/Object.h"

namespace Engine {

using EventToken = std::uint64_t;

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventToken Subscribe(Callback callback) { return Add(std::move(callback), {}, false); }
    // The subscriber lives as long as `owner`: once the owner is destroyed it is skipped.
    EventToken Subscribe(const Object& owner, Callback callback) {
        return Add(std::move(callback), const_cast<Object&>(owner).weak_from_this(), true);
    }
    void Unsubscribe(EventToken token) {
        if (!_slots) return;
        Detach();
        auto& slots = *_slots;
        for (auto it = slots.begin(); it != slots.end(); ++it) {
            if (it->token == token) {
                slots.erase(it);
                return;
            }
        }
    }
    void Clear() { _slots.reset(); }
    // Room for `count` subscribers ahead of time, so subscribing during play allocates nothing.
    void Reserve(std::size_t count) {
        Detach();
        _slots->reserve(count);
    }

    void Raise(Args... args) const {
        if (!_slots || _slots->empty()) return;
        // Holding the list keeps it alive and makes any change during the raise copy it.
        std::shared_ptr<const Slots> snapshot = _slots;
        for (const Slot& slot : *snapshot) {
            if (slot.hasOwner && slot.owner.expired()) continue;
            (*slot.callback)(args...);
        }
    }
    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

    // Subscribers whose owner is still alive.
    [[nodiscard]] int SubscriberCount() const {
        if (!_slots) return 0;
        int count = 0;
        for (const Slot& slot : *_slots) count += (slot.hasOwner && slot.owner.expired()) ? 0 : 1;
        return count;
    }

private:
    struct Slot {
        EventToken token;
        std::shared_ptr<const Callback> callback;
        std::weak_ptr<Object> owner;
        bool hasOwner;
    };
    // On the engine's free lists, like the list copied when someone subscribes during a raise.
    using Slots = PoolVector<Slot>;

    EventToken Add(Callback callback, std::weak_ptr<Object> owner, bool hasOwner) {
        Detach();
        EventToken token = ++_nextToken;
        _slots->push_back(Slot{token,
                               std::allocate_shared<Callback>(PoolAllocator<Callback>{}, std::move(callback)),
                               std::move(owner), hasOwner});
        return token;
    }
    // Copy-on-write: a raise in progress keeps its snapshot.
    void Detach() {
        if (!_slots) {
            _slots = std::allocate_shared<Slots>(PoolAllocator<Slots>{});
        } else if (_slots.use_count() > 1) {
            _slots = std::allocate_shared<Slots>(PoolAllocator<Slots>{}, *_slots);
        }
        // Drop subscribers whose owner is gone, so long-lived events do not grow.
        auto& slots = *_slots;
        std::erase_if(slots, [](const Slot& slot) { return slot.hasOwner && slot.owner.expired(); });
    }

    std::shared_ptr<Slots> _slots;
    EventToken _nextToken = 0;
};

}  // namespace Engine
