#include "components/properties/compact_property_table.h"

#include <new>

#include "components/properties/property_sheet_component.h"
#include "core/memory/memory_label.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(CompactPropertyTable, RootClassDescriptor_Get(), 3663, kClassPlain)

CompactPropertyTable::CompactPropertyTable(uint16_t label) : EngineObject(label) {
    LabeledArray_Init(words, kPropertySheetLabel);
    LabeledArray_Init(entries, kPropertySheetLabel);
}

CompactPropertyTable::~CompactPropertyTable() {
    LabeledArray_FreeAndReset(words);
    LabeledArray_FreeAndReset(entries);
}

void CompactPropertyTable::Reset() {
    words.count = 0;
    entries.count = 0;
}

CompactPropertyTable* CompactPropertyTable_New(uint32_t sizeA, uint32_t sizeB) {
    void* memory = MemoryLabel_Allocate(sizeof(CompactPropertyTable), alignof(CompactPropertyTable),
                                        kPropertySheetLabel, __FILE__, __LINE__);
    auto* table = new (memory) CompactPropertyTable(kPropertySheetLabel);
    table->sizeA = sizeA;
    table->sizeB = sizeB;
    Object_SetTypeIndexFromClass(table);
    Object_RegisterNewInstance(table);
    return table;
}

}  // namespace orrery
