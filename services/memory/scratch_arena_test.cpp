#include "services/memory/scratch_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace orrery {
namespace {

// Where an allocation landed and what the arena holds after it, in terms
// that two arenas with blocks of their own can be compared by.
struct ArenaOutcome {
    bool null;
    size_t offset;  // from the start of the current block
    uint32_t used;
    uint32_t capacity;
    size_t blocks;
    bool operator==(const ArenaOutcome&) const = default;
};

ArenaOutcome OutcomeOf(const ScratchArena& arena, const void* p) {
    const uint8_t* base = arena.storage.blocks.empty() ? nullptr : arena.storage.blocks.back().data;
    return {p == nullptr, p == nullptr ? 0 : size_t(static_cast<const uint8_t*>(p) - base),
            ScratchArena_Used(arena), ScratchArena_Capacity(arena), arena.storage.blocks.size()};
}

// The inline allocation must land where the out-of-line one does, with the
// arena left alike, on every side of its fit test; the room it asks for
// first is taken only by the allocation.
TEST(ScratchArenaTest, InlineAllocationMatchesTheOutOfLineOne) {
    struct Case {
        const char* name;
        uint32_t block;     // 0: no block yet
        uint32_t before;    // bytes taken at 16-byte steps before the case
        uint32_t oddTaken;  // then bytes taken straight from the storage, unaligned
        uint32_t bytes;
    };
    const Case cases[] = {
        {"no block yet", 0, 0, 0, 48},
        {"no block, nothing asked", 0, 0, 0, 0},
        {"fits", 256, 32, 0, 64},
        {"fills the block exactly", 256, 192, 0, 64},
        {"one step too many", 256, 208, 0, 64},
        {"nothing asked of a full block", 64, 64, 0, 0},
        {"larger than a grow step", 64, 0, 0, 0x9000},
        {"after an unaligned take, fits", 256, 16, 8, 32},
        {"after an unaligned take, fits only before aligning", 64, 0, 8, 56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchArena inlineArena, outOfLineArena;
        for (ScratchArena* arena : {&inlineArena, &outOfLineArena}) {
            if (c.block != 0) ScratchArena_Grow(arena, c.block);
            for (uint32_t taken = 0; taken < c.before; taken += 16) ScratchArena_Allocate(arena, 16);
            if (c.oddTaken != 0) FrameAllocator_TryAllocate(&arena->storage, c.oddTaken, 1);
        }
        // Asking for room takes nothing; room it finds is where the
        // allocation lands.
        const ArenaOutcome beforeRoom = OutcomeOf(inlineArena, nullptr);
        const void* room = ScratchArena_Room(inlineArena, c.bytes);
        EXPECT_EQ(OutcomeOf(inlineArena, nullptr), beforeRoom);
        const void* a = ScratchArena_Allocate(&inlineArena, c.bytes);
        const void* b = ScratchArena_AllocateOutOfLine(&outOfLineArena, c.bytes);
        EXPECT_EQ(OutcomeOf(inlineArena, a), OutcomeOf(outOfLineArena, b));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
        if (room != nullptr) {
            EXPECT_EQ(room, a);
        }
    }
}

}  // namespace
}  // namespace orrery
