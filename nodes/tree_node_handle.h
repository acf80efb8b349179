// The handle scripts hold for a node of a node tree: a 1-based index into the
// tree's node table and the generation the record must still carry. Views
// check their own slot tables by the same rule.
#pragma once

#include <cstdint>

#include "services/handles/script_handle_kind.h"

namespace orrery {

inline constexpr ScriptHandleKind kTreeNodeHandleKind{"tree node", 0, 4, 4, 4};
struct TreeNodeHandle {
    static constexpr const ScriptHandleKind& kScriptHandle = kTreeNodeHandleKind;
    int32_t index;
    int32_t generation;

    friend bool operator==(const TreeNodeHandle&, const TreeNodeHandle&) = default;
};
static_assert(sizeof(TreeNodeHandle) == 8);
static_assert(alignof(TreeNodeHandle) == 4);

// Index 0 is never a node, so the null handle can never name a record; it is
// told apart from a stale handle so scripts learn which mistake they made.
inline constexpr TreeNodeHandle TreeNodeHandle_Null{0, 0};

inline bool TreeNodeHandle_IsNull(const TreeNodeHandle& handle) { return handle == TreeNodeHandle_Null; }

// index − 1 as an unsigned 64-bit slot: 0 and negative indices land far
// beyond any table.
inline uint64_t TreeNodeHandle_Slot(const TreeNodeHandle& handle) {
    return static_cast<uint64_t>(static_cast<int64_t>(handle.index) - 1);
}

// Valid in a table of count records whose generation `GenerationOf` reads.
template <class Record, class GenerationOf>
bool TreeNodeHandle_IsValidIn(const TreeNodeHandle& handle, const Record* records, uint64_t count,
                              GenerationOf generationOf) {
    const uint64_t slot = TreeNodeHandle_Slot(handle);
    return slot < count && generationOf(records[slot]) == handle.generation;
}

}  // namespace orrery
