// Handle ids of the stand-in runtime: {index, generation} pairs handed out
// from a small pool, kept apart from the slots they index. A freed id's index
// comes back only with a newer generation, so a stale handle never names the
// object that took its slot; an index whose generation would wrap is retired.
//
// The engine sees an id packed into a ManagedHandle word: bit 0 set, bits
// 1..31 the index plus one, bits 32..63 the generation (never 0). Any other
// word is not a runtime handle.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "scripting/script_runtime_api.h"

namespace orrery {

struct ManagedHandleId {
    uint32_t index;
    uint32_t generation;
};

inline constexpr uint32_t kManagedHandleMaxSlots = 0x7FFFFFFE;

ManagedHandle ManagedHandleId_Pack(ManagedHandleId id);
// The id a handle word claims to be; nothing when the word cannot be one.
std::optional<ManagedHandleId> ManagedHandleId_Unpack(ManagedHandle handle);

class ManagedHandlePool {
public:
    // Nothing when every index is taken or retired.
    std::optional<ManagedHandleId> Allocate();
    // False for a stale or never-issued id; the pool is left untouched.
    bool Free(ManagedHandleId id);
    bool IsValid(ManagedHandleId id) const;
    // One past the largest index ever handed out.
    uint32_t Extent() const { return static_cast<uint32_t>(slots_.size()); }

private:
    struct Slot {
        uint32_t generation;
        bool inUse;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

}  // namespace orrery
