// What the lock-free stacks and queues with a tagged head {node, tag} share
// besides the 16-byte exchange: a first guess of the head from two plain
// loads, and a growing wait after a lost exchange.
//
//   Head seen = TaggedHead_Guess(&head);
//   ExchangeBackoff backoff;
//   while (!CompareExchange128(&head, seen, Head{next, seen.tag + 1})) backoff.Wait();
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace orrery {

// The guess saves the uncontended exchange one locked read. The tag is read
// before the node: an exchange that succeeds with that tag finds the head
// unchanged since the tag was read, so the node and the link read through it
// belong to that same head. A torn or stale guess only fails the exchange,
// which hands back the head as it is. A guess never answers "empty" on its
// own: callers confirm that from an atomic read.
template <class Head>
Head TaggedHead_Guess(const Head* head) {
    Head guess;
    guess.tag = __atomic_load_n(&head->tag, __ATOMIC_ACQUIRE);
    guess.node = __atomic_load_n(&head->node, __ATOMIC_ACQUIRE);
    return guess;
}

// After a lost exchange, wait a little longer each time before retrying, so
// that contending threads stop bouncing the head's line between them.
class ExchangeBackoff {
public:
    void Wait() {
        for (uint32_t i = 0; i < spins_; ++i) Platform_YieldProcessor();
        if (spins_ < kMaxSpins) spins_ *= 2;
    }

private:
    static constexpr uint32_t kMaxSpins = 64;
    uint32_t spins_ = 1;
};

}  // namespace orrery
