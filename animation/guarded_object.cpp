/*
 * Registers the guarded object and its companion classes, and supplies the engine's own functions
 * for the hook table. Operations arrive through that table, and those that reach a sub-object are
 * recorded on it by one shared helper. The flag setters write the byte first and then notify, so a
 * listener reads the new value.
 */
#include "animation/guarded_object.h"

#include "objects/identity/change_notification.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS_NO_SETTINGS(GuardedObject, RootClassDescriptor_Get(), 3758,
                                "run-time guard of a call: its target, slots and completion count")
ORRERY_ENGINE_CLASS(SampleListObject, RootClassDescriptor_Get(), 3759, kClassStored)
ORRERY_ENGINE_CLASS(PackedFlagsObject, RootClassDescriptor_Get(), 3760, kClassStored)
ORRERY_ENGINE_CLASS(DualFlagsObject, PackedFlagsObject_Class(), 3761, kClassStored)
ORRERY_ENGINE_CLASS(VectorFieldObject, RootClassDescriptor_Get(), 3762, kClassStored)
ORRERY_ENGINE_CLASS(PointListObject, RootClassDescriptor_Get(), 3763, kClassStored)

ORRERY_HOOK_SLOT(GuardedObjectHooks, g_guardedObjectHooks, GuardedObject,
                 ORRERY_HOOK_FIELD(GuardedObjectHooks, derive), ORRERY_HOOK_FIELD(GuardedObjectHooks, query),
                 ORRERY_HOOK_FIELD(GuardedObjectHooks, byName), ORRERY_HOOK_FIELD(GuardedObjectHooks, byNameInt),
                 ORRERY_HOOK_FIELD(GuardedObjectHooks, complete), ORRERY_HOOK_FIELD(GuardedObjectHooks, fetch),
                 ORRERY_HOOK_FIELD(GuardedObjectHooks, byNameFlag), ORRERY_HOOK_FIELD(GuardedObjectHooks, removeSlot),
                 ORRERY_HOOK_FIELD(GuardedObjectHooks, afterRelease), ORRERY_HOOK_FIELD(GuardedObjectHooks, applyWith),
                 ORRERY_HOOK_FIELD(GuardedObjectHooks, apply), ORRERY_HOOK_FIELD(GuardedObjectHooks, runA),
                 ORRERY_HOOK_FIELD(GuardedObjectHooks, runB), ORRERY_HOOK_FIELD(GuardedObjectHooks, setHighFlags),
                 ORRERY_HOOK_FIELD(GuardedObjectHooks, forward))

namespace {

// The masks do not overlap, so each setter leaves the other's value alone; bits 6 and 7 belong to
// neither.
constexpr uint8_t kLowBits = 0x07;
constexpr uint8_t kHighBits = 0x38;

// Each call overwrites both the last argument and the last block, so an operation without a block
// clears the earlier one. Only the block's address is kept, which is good for reading no longer
// than the caller's data lives.
void Take(GuardedTarget* target, int32_t argument, const void* block) {
    if (target == nullptr) return;
    ++target->calls;
    target->lastArgument = argument;
    target->lastBlock = block;
}

int32_t EngineDerive(GuardedObject* object) { return object->instanceId; }
// The answer does not depend on the target: with a null one, argument 5 and derived 12 still give
// {0, 5, 12}. Status 0 sets it apart from kGuardedRefused, whose status is 1.
GuardedOpResult EngineQuery(GuardedTarget* target, int32_t argument, int32_t derived) {
    Take(target, argument, nullptr);
    return {0, argument, derived};
}
// The derived value and the flag are ignored; the second id comes from the native object, or is 0
// without one. The text is dereferenced, so it must not be null.
GuardedOpResult4 EngineByName(GuardedTarget* target, int32_t argument, int32_t, EngineObject* native,
                              const ShortString* text, bool) {
    Take(target, argument, text);
    return {0, argument, native != nullptr ? native->instanceId : 0, static_cast<int32_t>(ShortString_Size(*text))};
}
GuardedOpResult4 EngineByNameInt(GuardedTarget* target, const ShortString* text, int32_t value) {
    Take(target, value, text);
    return {0, value, 0, static_cast<int32_t>(ShortString_Size(*text))};
}
void EngineComplete(GuardedObject* object) { ++object->completions; }
void EngineFetch(GuardedObject* object, int32_t argument, uint64_t* temporary) {
    // Going through uint32_t keeps the upper half of each word zero: -1 is stored as
    // 0x00000000FFFFFFFF, not as 64 set bits.
    temporary[0] = static_cast<uint32_t>(argument);
    temporary[1] = static_cast<uint32_t>(object->instanceId);
}
void EngineByNameFlag(GuardedObject* object, int32_t argument, EngineObject*, const ShortString* text, bool) {
    Take(object->target, argument, text);
}
void EngineRemoveSlot(GuardedSlotHolder*, void*) {}
void EngineAfterRelease(GuardedObject*) {}
void EngineApplyWith(GuardedTarget* target, void* block) { Take(target, 0, block); }
void EngineApply(GuardedTarget* target) { Take(target, 0, nullptr); }
void EngineSetHighFlags(DualFlagsObject* object, int32_t value) {
    // Shifting before masking drops the excess bits: value 0x0A becomes 0x50, then 0x10, so flags
    // 0xC5 turn into 0xD5 and the high value reads 2.
    object->flags = static_cast<uint8_t>((object->flags & ~kHighBits) | ((value << 3) & kHighBits));
    ChangeNotify_Fire(object);
}
void EngineForward(GuardedObject* object, int32_t argument) { Take(object->target, argument, nullptr); }

}  // namespace

GuardedObjectHooks GuardedObject_EngineHooks() {
    // The entries are matched to the fields by position. complete and afterRelease have the same
    // signature, so swapping them would still compile; keep this list in step with the struct.
    // apply, runA and runB share one function.
    return {&EngineDerive,     &EngineQuery,      &EngineByName,       &EngineByNameInt, &EngineComplete,
            &EngineFetch,      &EngineByNameFlag, &EngineRemoveSlot,   &EngineAfterRelease,
            &EngineApplyWith,  &EngineApply,      &EngineApply,        &EngineApply,     &EngineSetHighFlags,
            &EngineForward};
}

SampleListObject::SampleListObject(uint16_t label) : EngineObject(label) { LabeledArray_Init(samples, label); }
SampleListObject::~SampleListObject() { LabeledArray_FreeAndReset(samples); }

// The record is copied into the list, so the caller may reuse its own.
void SampleList_Append16(SampleListObject* object, const Sample16* record) {
    LabeledArray_PushBack(object->samples, *record);
}

PointListObject::PointListObject(uint16_t label) : EngineObject(label) {
    LabeledArray_Init(pointsA, label);
    LabeledArray_Init(pointsB, label);
}
PointListObject::~PointListObject() {
    LabeledArray_FreeAndReset(pointsA);
    LabeledArray_FreeAndReset(pointsB);
}

int32_t PackedFlags3_Get(const PackedFlagsObject* object) { return object->flags & kLowBits; }

// Values outside 0..7 wrap instead of being rejected: 9 is stored as 1. The notification fires
// even when the byte does not change.
void PackedFlags3_Set(PackedFlagsObject* object, int32_t value) {
    object->flags = static_cast<uint8_t>((object->flags & ~kLowBits) | (value & kLowBits));
    ChangeNotify_Fire(object);
}

int32_t PackedFlags3_GetHigh(const DualFlagsObject* object) { return (object->flags & kHighBits) >> 3; }

}  // namespace orrery
