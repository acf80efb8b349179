// One locked 16-byte compare-exchange (cmpxchg16b; the build targets
// processors that have it), for the tagged heads of the lock-free stacks and
// queues: {pointer, tag} swapped as one.
//
//   Head seen = ...;
//   while (!CompareExchange128(&head, seen, Head{next, seen.tag + 1})) { ... }
#pragma once

#include <cstring>
#include <type_traits>

namespace orrery {

// On failure `expected` receives the value found.
template <class T>
inline bool CompareExchange128(T* target, T& expected, const T& desired) {
    static_assert(sizeof(T) == 16 && std::is_trivially_copyable_v<T>);
    using Word128 = unsigned __int128;
    Word128 e;
    Word128 d;
    std::memcpy(&e, &expected, sizeof e);
    std::memcpy(&d, &desired, sizeof d);
    const Word128 found = __sync_val_compare_and_swap(reinterpret_cast<Word128*>(target), e, d);
    std::memcpy(&expected, &found, sizeof found);
    return found == e;
}

}  // namespace orrery
