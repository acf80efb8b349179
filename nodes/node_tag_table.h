// Tag names interned to small ids, and the per-node set of tag ids: eight
// ids inline, or a spilled array once a node has more.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/identity/held_objects.h"

namespace orrery::nodes {

// Inline: up to eight leading non-zero ids. Spilled: the fifth word is
// negative and {ids, count} hold the list. Ids are never negative.
union NodeTagSet {
    int32_t inlineIds[8];
    struct {
        int32_t* ids;
        int32_t count;
        int32_t capacity;
        int32_t spilledMarker;  // the fifth word: -1
        int32_t unused[3];
    } spilled;
};
static_assert(sizeof(NodeTagSet) == 32);
static_assert(offsetof(NodeTagSet, spilled.spilledMarker) == 16);

inline bool NodeTagSet_IsSpilled(const NodeTagSet& set) { return set.inlineIds[4] < 0; }
bool NodeTagSet_Contains(const NodeTagSet& set, int32_t id);
bool NodeTagSet_Add(NodeTagSet* set, int32_t id);
bool NodeTagSet_Remove(NodeTagSet* set, int32_t id);
// Spilled: count 0, array kept. Inline: all zeros.
void NodeTagSet_Clear(NodeTagSet* set);
void NodeTagSet_Free(NodeTagSet* set);

// Scripts hold a tag table by address (a container's, or one of its own);
// its entry points answer a null one.
inline constexpr HeldKind kNodeTagTableHeld{"node tag table", /*entryPointsTakeNull=*/true};

struct NodeTagTable {
    static constexpr const HeldKind& kHeldByScripts = kNodeTagTableHeld;
    DenseHashMapU64<int32_t> ids;      // name hash to id
    LabeledArray<ShortString> names;   // id i is names[i - 1]
    LabeledArray<uint64_t> keys;       // the hash of each name, same order
    // 1 for a table that is its own block (NodeTagTable_Create's), 0 for one
    // embedded in a container: only the first may be freed.
    uint64_t ownBlock;
};

// The 64-bit key of a tag name's UTF-8 bytes.
uint64_t NodeTag_Key(const char* name, size_t length);

void NodeTagTable_Construct(NodeTagTable* table);
void NodeTagTable_Destruct(NodeTagTable* table);
NodeTagTable* NodeTagTable_Create();
// A table embedded in a container is not freed here; see NodeTagTable_IsOwnBlock.
void NodeTagTable_Destroy(NodeTagTable* table);
inline bool NodeTagTable_IsOwnBlock(const NodeTagTable* table) { return table->ownBlock != 0; }
// The name's id, made (from 1 up) on first use.
int32_t NodeTagTable_Intern(NodeTagTable* table, const char* name, size_t length);
// The name's id, -1 when the name is unknown.
int32_t NodeTagTable_Find(const NodeTagTable* table, const char* name, size_t length);
// The id's name into out (constructed by the caller); false for an unknown id.
bool NodeTagTable_GetName(const NodeTagTable* table, ShortString* out, int32_t id);

}  // namespace orrery::nodes
