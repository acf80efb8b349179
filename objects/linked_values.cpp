/*
 * Creates sources that store a value and a count and pass each on only through links that are
 * still valid. Storing comes first and does not depend on the links, so a source with stale links
 * still holds the latest number.
 */
#include "objects/linked_values.h"

#include <new>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

LinkedValueRecord g_linkedValueRecord{{}, 1};
bool g_linkedValueSwitch = false;

}  // namespace

LinkedValueSource* LinkedValueSource_Create() {
    void* memory =
        MemoryLabel_Allocate(sizeof(LinkedValueSource), alignof(LinkedValueSource), kLinkedValueLabel, __FILE__, __LINE__);
    // The empty braces zero the fields, so every link starts with a null target and forwards
    // nothing.
    auto* source = new (memory) LinkedValueSource{};
    HeldObject_Enter(source);
    return source;
}

void LinkedValueSource_Destroy(LinkedValueSource* source) {
    if (source == nullptr) return;
    HeldObject_Leave(source);
    source->~LinkedValueSource();
    MemoryLabel_Release(source, kLinkedValueLabel, __FILE__, __LINE__);
}

void LinkedValueSource_SetValue(LinkedValueSource* source, double value) {
    source->value = value;
    // A link marked 5 matches a target at version 4; once the target moves on to 6, the link is
    // stale.
    if (LinkedValueTarget_IsValid(source->first) && LinkedValueTarget_IsValid(source->second))
        source->second.target->ReceiveValue(value);
}

void LinkedValueSource_SetCount(LinkedValueSource* source, int32_t count) {
    source->count = count;
    if (LinkedValueTarget_IsValid(source->countLink)) source->countLink.target->ReceiveCount(count);
}

LinkedValueRecord* LinkedValueRecord_Global() { return &g_linkedValueRecord; }

void LinkedValueRecord_Reset() { g_linkedValueRecord = LinkedValueRecord{{}, 1}; }

bool LinkedValueSwitch_Get() { return g_linkedValueSwitch; }
void LinkedValueSwitch_Set(bool on) { g_linkedValueSwitch = on; }

}  // namespace orrery
