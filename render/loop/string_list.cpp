#include "render/loop/string_list.h"

#include <new>

namespace orrery {

namespace {

void DestroyNames(LabeledArray<StringListRecord>& records) {
    for (StringListRecord& record : records) ShortString_Destroy(record.name);
}

}  // namespace

StringList* StringList_Create() {
    void* memory = MemoryLabel_Allocate(sizeof(StringList), alignof(StringList), kStringListLabel, __FILE__, __LINE__);
    auto* holder = new (memory) StringList{};
    holder->word = kStringListHolderWord;
    LabeledArray_Init(holder->records, kStringListLabel);
    HeldObject_Enter(holder);
    return holder;
}

void StringListRecords_Free(LabeledArray<StringListRecord>& records) {
    DestroyNames(records);
    LabeledArray_FreeAndReset(records);
}

void StringList_Destroy(StringList* holder) {
    if (holder == nullptr) return;
    HeldObject_Leave(holder);
    StringListRecords_Free(holder->records);
    holder->~StringList();
    MemoryLabel_Release(holder, kStringListLabel, __FILE__, __LINE__);
}

void StringList_Clear(StringList* holder) { StringListRecords_Free(holder->records); }

void StringList_Empty(StringList* holder) {
    LabeledArray<StringListRecord>& records = holder->records;
    if (records.IsBorrowed()) {
        // Not ours to touch: the names belong to whoever lent the storage.
        records.data = nullptr;
        records.count = 0;
        records.capacityWord = 1;
        return;
    }
    DestroyNames(records);
    records.count = 0;
}

void StringList_AppendRecords(StringList* holder, const LabeledArray<StringListRecord>& records) {
    LabeledArray<StringListRecord>& into = holder->records;
    if (records.count == 0) return;
    if (into.count + records.count > into.Capacity()) LabeledArray_Reserve(into, into.count + records.count, false);
    for (const StringListRecord& record : records) {
        StringListRecord* copy = into.data + into.count;
        for (int i = 0; i < 6; ++i) copy->values[i] = record.values[i];
        ShortString_CopyConstructWithLabel(copy->name, record.name, record.name.label);
        ++into.count;
    }
}

}  // namespace orrery
