/*
 * Interns tag names to ids and keeps sets of such ids. NodeTagTable_Intern hashes a name, looks up
 * the key and appends the text of a new one, so an id is the name's place in names plus one. A
 * NodeTagSet holds its ids in the order they were added, first in its own 32 bytes and from the
 * ninth on in an allocated array, which NodeTagSet_Free must release.
 */
#include "nodes/node_tag_table.h"

#include <algorithm>
#include <new>

#include "core/memory/memory_label.h"
#include "nodes/node_registry.h"
#include "services/hashing/content_hash.h"

namespace orrery::nodes {

bool NodeTagSet_Contains(const NodeTagSet& set, int32_t id) {
    if (NodeTagSet_IsSpilled(set)) return std::find(set.spilled.ids, set.spilled.ids + set.spilled.count, id) !=
                                           set.spilled.ids + set.spilled.count;
    // Inline ids are packed from the front, so the first 0 ends the list.
    for (int32_t value : set.inlineIds) {
        if (value == 0) return false;
        if (value == id) return true;
    }
    return false;
}

bool NodeTagSet_Add(NodeTagSet* set, int32_t id) {
    // 0 marks an empty slot and a negative fifth word marks a spilled set, so neither kind of
    // value can be stored as an id.
    if (id <= 0 || NodeTagSet_Contains(*set, id)) return false;
    if (!NodeTagSet_IsSpilled(*set)) {
        for (int32_t& value : set->inlineIds)
            if (value == 0) {
                value = id;
                return true;
            }
        // Nine ids: move the eight to an array of their own.
        int32_t ids[8];
        std::copy(set->inlineIds, set->inlineIds + 8, ids);
        auto* array = static_cast<int32_t*>(MemoryLabel_Allocate(16 * sizeof(int32_t), alignof(int32_t), kNodesLabel,
                                                                 __FILE__, __LINE__));
        std::copy(ids, ids + 8, array);
        *set = {};
        // The pointer fills the first two words, so the -1 lands on inlineIds[4], which
        // NodeTagSet_IsSpilled reads. The set now holds 8 ids with room for 16, and the ninth is
        // appended below; the seventeenth doubles the array to 32.
        set->spilled = {array, 8, 16, -1, {0, 0, 0}};
    }
    if (set->spilled.count == set->spilled.capacity) {
        const int32_t capacity = set->spilled.capacity * 2;
        set->spilled.ids = static_cast<int32_t*>(MemoryLabel_Reallocate(
            set->spilled.ids, static_cast<size_t>(capacity) * sizeof(int32_t), alignof(int32_t), kNodesLabel, __FILE__,
            __LINE__));
        set->spilled.capacity = capacity;
    }
    set->spilled.ids[set->spilled.count++] = id;
    return true;
}

bool NodeTagSet_Remove(NodeTagSet* set, int32_t id) {
    if (NodeTagSet_IsSpilled(*set)) {
        int32_t* end = set->spilled.ids + set->spilled.count;
        int32_t* at = std::find(set->spilled.ids, end, id);
        if (at == end) return false;
        std::copy(at + 1, end, at);
        // The set stays spilled however few ids are left.
        set->spilled.count -= 1;
        return true;
    }
    for (int i = 0; i < 8 && set->inlineIds[i] != 0; ++i)
        if (set->inlineIds[i] == id) {
            std::copy(set->inlineIds + i + 1, set->inlineIds + 8, set->inlineIds + i);
            // Needed when all eight slots were in use, as the shift leaves the old last id in slot
            // 7.
            set->inlineIds[7] = 0;
            return true;
        }
    return false;
}

void NodeTagSet_Clear(NodeTagSet* set) {
    if (NodeTagSet_IsSpilled(*set))
        set->spilled.count = 0;
    else
        *set = {};
}

// The zeroed set reads as an empty inline one, so it can be filled again and a second call
// releases nothing.
void NodeTagSet_Free(NodeTagSet* set) {
    if (NodeTagSet_IsSpilled(*set)) MemoryLabel_Release(set->spilled.ids, kNodesLabel, __FILE__, __LINE__);
    *set = {};
}

uint64_t NodeTag_Key(const char* name, size_t length) { return ContentHash64(name, length); }

void NodeTagTable_Construct(NodeTagTable* table) {
    // Placement new, because the table may lie in raw memory, as in NodeTagTable_Create.
    new (&table->ids) DenseHashMapU64<int32_t>(kNodesLabel);
    LabeledArray_Init(table->names, kNodesLabel);
    LabeledArray_Init(table->keys, kNodesLabel);
    table->ownBlock = 0;
    HeldObject_Enter(table);
}

void NodeTagTable_Destruct(NodeTagTable* table) {
    HeldObject_Leave(table);
    for (ShortString& name : table->names) ShortString_Destroy(name);
    LabeledArray_FreeAndReset(table->names);
    LabeledArray_FreeAndReset(table->keys);
    table->ids.Clear();
    table->ids.~DenseHashMapU64<int32_t>();
}

NodeTagTable* NodeTagTable_Create() {
    void* block = AllocLabeled(LabelledAllocator_Instance(), sizeof(NodeTagTable), 8, kNodesLabel, 0, __FILE__,
                               __LINE__);
    if (block == nullptr) return nullptr;
    auto* table = static_cast<NodeTagTable*>(block);
    NodeTagTable_Construct(table);
    // Set after NodeTagTable_Construct, which writes 0; otherwise NodeTagTable_Destroy would
    // ignore the table.
    table->ownBlock = 1;
    return table;
}

void NodeTagTable_Destroy(NodeTagTable* table) {
    if (table == nullptr || !NodeTagTable_IsOwnBlock(table)) return;
    NodeTagTable_Destruct(table);
    MemoryLabel_Release(table, kNodesLabel, __FILE__, __LINE__);
}

int32_t NodeTagTable_Intern(NodeTagTable* table, const char* name, size_t length) {
    const uint64_t key = NodeTag_Key(name, length);
    // A new key goes in with 0, which is then replaced by the name count plus one: the first name
    // gets id 1 and lies in names[0].
    auto result = table->ids.FindOrInsert(key, int32_t{0});
    if (!result.inserted) return result.bucket->value;
    const int32_t id = static_cast<int32_t>(table->names.count) + 1;
    result.bucket->value = id;
    ShortString copy;
    ShortString_ConstructFromBuffer(copy, name, length, kNodesLabel);
    LabeledArray_PushBack(table->names, copy);
    LabeledArray_PushBack(table->keys, key);
    return id;
}

int32_t NodeTagTable_Find(const NodeTagTable* table, const char* name, size_t length) {
    auto* bucket = table->ids.Find(NodeTag_Key(name, length));
    return bucket != table->ids.End() ? bucket->value : -1;
}

bool NodeTagTable_GetName(const NodeTagTable* table, ShortString* out, int32_t id) {
    // With three names, ids 1 to 3 are known; 0 and 4 give false and leave out as it was.
    if (id <= 0 || static_cast<uint64_t>(id) > table->names.count) return false;
    ShortString_CopyFrom(*out, table->names.data[id - 1]);
    return true;
}

}  // namespace orrery::nodes
