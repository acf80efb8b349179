#include "serialize/json/event_record.h"

#include <new>

#include "core/memory/memory_label.h"

namespace orrery {

EventRecord::EventRecord(const ShortString& recordName, MemoryLabel label) : memberLabel(label) {
    ShortString_CopyConstructWithLabel(name, recordName, label);
    ValueWriter_Init(writer, 0, label);
    activeWriter = &writer;
    ShortString_InitWithLabel(firstText, label);
    ShortString_InitWithLabel(secondText, label);
}

EventRecord::~EventRecord() {
    ShortString_Destroy(secondText);
    ShortString_Destroy(firstText);
    ValueWriter_Destroy(writer);
    ShortString_Destroy(name);
}

EventRecord* EventRecord_Construct(void* block, const ShortString& name, MemoryLabel memberLabel) {
    return new (block) EventRecord(name, memberLabel);
}

}  // namespace orrery
