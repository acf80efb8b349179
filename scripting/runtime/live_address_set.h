// The addresses at which the stand-in runtime's live objects start. Every
// call with an object argument asks it, from whatever thread makes the
// call, while other threads may allocate, so a question takes no lock and
// writes nothing shared: it reads the table's slots between two reads of a
// sequence word and asks again when a removal ran meanwhile (a removal moves
// entries back along their probe chain, which a reader must not see half
// done). Additions and removals come from one writer at a time (the owner
// holds its own lock around them). A table half full is replaced by one
// twice its size; replaced tables are kept until the set goes, as a reader
// may still be probing one, and together hold fewer slots than the current.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace orrery {

class LiveAddressSet {
public:
    LiveAddressSet();
    LiveAddressSet(const LiveAddressSet&) = delete;
    LiveAddressSet& operator=(const LiveAddressSet&) = delete;

    // Any thread, without a lock. False for null.
    bool Contains(const void* address) const;
    // The writer's. Null is never added; an address is added once.
    void Add(const void* address);
    // Harmless for an address that is not in the set.
    void Remove(const void* address);
    size_t Size() const { return count_; }

private:
    struct Table {
        explicit Table(size_t capacity);
        size_t mask;
        std::unique_ptr<std::atomic<uintptr_t>[]> slots;
    };
    void Grow();

    std::vector<std::unique_ptr<Table>> tables_;  // the current one last
    std::atomic<const Table*> current_{nullptr};
    // Odd while a removal moves entries.
    std::atomic<uint64_t> sequence_{0};
    size_t count_ = 0;
};

}  // namespace orrery
