#pragma once
// ListUtility: walks over an indexed list (anything with size() and operator[], e.g. std::vector),
// shuffling, and random picks.
//
// Range walks visit positions computed from the arguments when the call starts; the list is read at
// each position in its state at that moment. Callbacks take (item) or (item, index); the index is the
// list position. Removing the current item is supported in backward walks only.
//
// Timed walks build one tween sequence of the running scene at once (a wait of `delay` seconds, then a
// call step per item with `interval` seconds between items) and let it play on game time. They deliver
// the items the list held at the call. An exception from the item callback is logged and the walk goes
// on; with an interval of 0 all calls run in one frame, in order, and the completion follows at once.
#include <concepts>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Random.h"
#include "engine/tween/Tween.h"

namespace OsprelGames::Tools::Detail {
// The running scene's shared random source.
Engine::Random& SharedRandom();
void ReportBadRange(int startIndex, int count, int listCount, bool backwards);
void ReportShrunkList(int position, int listCount);
void ReportWalkException(const char* what);
// An empty sequence of the running scene's tweens (a null handle, reported, when no scene runs).
Engine::Sequence CreateWalkSequence();
}  // namespace OsprelGames::Tools::Detail

namespace OsprelGames::Tools {
// What the walks take: a sized list with positional access (std::vector, std::deque, std::array...).
template <class L>
concept IndexedList = requires(L& list, std::size_t index) {
    { list.size() } -> std::convertible_to<std::size_t>;
    list[index];
};
}  // namespace OsprelGames::Tools

class ListUtility {
public:
    // ListUtility's own generator, seeded by the platform at start-up; only Shuffle draws from it.
    static inline Engine::Random RandomNumberGenerator{std::random_device{}()};

    // Positions 0 .. n-1.
    template <OsprelGames::Tools::IndexedList List, class Callback>
    static void Iterate(List& list, Callback&& callback) {
        const int n = Count(list);
        IterateBase(list, 0, n, +1, callback);
    }
    // Positions startIndex .. startIndex + count - 1; the range must lie inside the list.
    template <OsprelGames::Tools::IndexedList List, class Callback>
    static void Iterate(List& list, int startIndex, int count, Callback&& callback) {
        IterateBase(list, startIndex, count, +1, callback);
    }
    // Positions n-1 .. 0.
    template <OsprelGames::Tools::IndexedList List, class Callback>
    static void IterateBack(List& list, Callback&& callback) {
        const int n = Count(list);
        IterateBase(list, n - 1, n, -1, callback);
    }
    // Positions startIndex .. startIndex - count + 1; the range must lie inside the list.
    template <OsprelGames::Tools::IndexedList List, class Callback>
    static void IterateBack(List& list, int startIndex, int count, Callback&& callback) {
        IterateBase(list, startIndex, count, -1, callback);
    }

    // Timed walk forwards, 0 to n-1: iterationCallback(item) or (item, index) for each item, `interval`
    // seconds apart, the first `delay` seconds from now; then completeCallBack.
    template <OsprelGames::Tools::IndexedList List, class Callback>
    static void IterateWithInterval(List& list, float delay, float interval, Callback&& iterationCallback,
                                    std::function<void()> completeCallBack = nullptr) {
        IterateWithIntervalBase(list, delay, interval, std::forward<Callback>(iterationCallback),
                                std::move(completeCallBack), 0, +1, Count(list) - 1);
    }
    // Timed walk backwards, n-1 to 0.
    template <OsprelGames::Tools::IndexedList List, class Callback>
    static void IterateWithIntervalBack(List& list, float delay, float interval, Callback&& iterationCallback,
                                        std::function<void()> completeCallBack = nullptr) {
        IterateWithIntervalBase(list, delay, interval, std::forward<Callback>(iterationCallback),
                                std::move(completeCallBack), Count(list) - 1, -1, 0);
    }

    // Unbiased in-place swap shuffle drawing from RandomNumberGenerator; 0 or 1 items draw nothing.
    template <OsprelGames::Tools::IndexedList List>
    static void Shuffle(List& list) {
        int k = Count(list);
        while (k > 1) {
            const int j = RandomNumberGenerator.Range(0, k);
            --k;
            using std::swap;
            swap(list[static_cast<std::size_t>(j)], list[static_cast<std::size_t>(k)]);
        }
    }

    // The item at a uniform position, drawn from the running scene's shared random source.
    // Throws std::out_of_range for an empty list.
    template <OsprelGames::Tools::IndexedList List>
    [[nodiscard]] static decltype(auto) GetRandomValue(List& list) {
        const int n = Count(list);
        if (n <= 0) throw std::out_of_range("ListUtility.GetRandomValue: the list is empty");
        return list[static_cast<std::size_t>(OsprelGames::Tools::Detail::SharedRandom().Range(0, n))];
    }

private:
    template <class List>
    static int Count(const List& list) {
        return static_cast<int>(list.size());
    }

    // A callback of (item) is used as one of (item, index); an empty std::function, a null function
    // pointer or nullptr calls nothing.
    template <class Callback, class Item>
    static void Call(Callback& callback, Item&& item, int index) {
        if constexpr (std::is_null_pointer_v<std::remove_cvref_t<Callback>>) {
            return;
        } else {
            if constexpr (std::is_pointer_v<std::remove_cvref_t<Callback>> ||
                          requires { callback.operator bool(); }) {
                if (!static_cast<bool>(callback)) return;
            }
            if constexpr (std::is_invocable_v<Callback&, Item, int>) {
                std::invoke(callback, std::forward<Item>(item), index);
            } else {
                static_assert(std::is_invocable_v<Callback&, Item>,
                              "a walk callback takes (item) or (item, index)");
                std::invoke(callback, std::forward<Item>(item));
            }
        }
    }

    template <class List, class Callback>
    static void IterateBase(List& list, int startIndex, int count, int step, Callback& callback) {
        const int n = Count(list);
        if (n <= 0) return;
        const bool backwards = step < 0;
        const bool inside = backwards ? (count >= 0 && startIndex < n && startIndex - count + 1 >= 0)
                                      : (count >= 0 && startIndex >= 0 && startIndex + count <= n);
        if (!inside) {
            OsprelGames::Tools::Detail::ReportBadRange(startIndex, count, n, backwards);
            return;
        }
        const int end = backwards ? startIndex - count + 1 : startIndex + count;
        for (int p = startIndex; backwards ? p >= end : p < end; p += step) {
            // A forward walk whose callback removed items would read past the end; stop there instead.
            if (p >= Count(list)) {
                OsprelGames::Tools::Detail::ReportShrunkList(p, Count(list));
                return;
            }
            Call(callback, list[static_cast<std::size_t>(p)], p);
        }
    }

    template <class List, class Callback>
    static void IterateWithIntervalBase(List& list, float delay, float interval, Callback&& iterationCallback,
                                        std::function<void()> completeCallBack, int startIndex, int step,
                                        int lastIndex) {
        using Item = typename List::value_type;
        Engine::Sequence sequence = OsprelGames::Tools::Detail::CreateWalkSequence();
        // One callback shared by all call steps.
        auto callback = std::make_shared<std::decay_t<Callback>>(std::forward<Callback>(iterationCallback));
        if (delay > 0) sequence.AppendInterval(delay);
        for (int p = startIndex; step > 0 ? p < Count(list) : p >= 0; p += step) {
            sequence.AppendCallback([callback, item = Item(list[static_cast<std::size_t>(p)]), p]() mutable {
                try {
                    Call(*callback, item, p);
                } catch (const std::exception& exception) {
                    OsprelGames::Tools::Detail::ReportWalkException(exception.what());
                } catch (...) {
                    OsprelGames::Tools::Detail::ReportWalkException("an exception of unknown type");
                }
            });
            if (interval > 0 && p != lastIndex) sequence.AppendInterval(interval);
        }
        if (completeCallBack) sequence.OnComplete(std::move(completeCallBack));
    }
};
