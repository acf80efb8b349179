#include "bindings/animation/guarded_object_bindings.h"

#include <new>
#include <string>

#include "animation/body_pose.h"
#include "animation/guarded_object.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace script {
namespace {

// A refused operation is logged with its fixed source line, mode -1 and
// flag 1, under the object's id; the engine is not reached.
void ReportRefusal(const GuardedObject* object, const char* message, int32_t line) {
    const std::string text = message;
    LogRecord record;
    record.message = text.c_str();
    record.file = __FILE__;
    record.line = line;
    record.mode = static_cast<uint32_t>(-1);
    record.enabled = 1;
    record.kind = kLogKindError;
    record.instanceId = object->instanceId;
    LogReport(record);
}
bool Refused(const GuardedObject* object) { return (object->status & kGuardedRefusal) != 0; }

void SampleList_Append16(SampleListObject* object, const Sample16* record) {
    Script_RequireObject(object, "self");
    orrery::SampleList_Append16(object, record);
}

void GuardedOp_Query(GuardedObject* object, int32_t argument, GuardedOpResult* out) {
    Script_RequireObject(object, "self");
    if (Refused(object)) {
        ReportRefusal(object, kGuardedQueryRefusedMessage, kGuardedQueryLine);
        *out = kGuardedRefused;
        return;
    }
    *out = g_guardedObjectHooks->query(object->target, argument, g_guardedObjectHooks->derive(object));
    g_guardedObjectHooks->complete(object);
}

void GuardedOp_ByName(GuardedObject* object, int32_t argument, ScriptObject* managed, const ScriptStringView* name,
                      uint8_t flag, GuardedOpResult4* out) {
    Script_RequireObject(object, "self");
    ScriptTextArg text(name);
    EngineObject* native = ManagedToNativeObject(managed);
    if (Refused(object)) {
        ReportRefusal(object, kGuardedQueryRefusedMessage, kGuardedByNameLine);
        *out = kGuardedRefused4;
        return;
    }
    *out = g_guardedObjectHooks->byName(object->target, argument, g_guardedObjectHooks->derive(object), native,
                                        text.get(), Script_BoolArgument(flag));
    g_guardedObjectHooks->complete(object);
}

void GuardedOp_ByNameInt(GuardedObject* object, const ScriptStringView* name, int32_t value, GuardedOpResult4* out) {
    Script_RequireObject(object, "self");
    ScriptTextArg text(name);
    if (Refused(object)) {
        ReportRefusal(object, kGuardedQueryRefusedMessage, kGuardedByNameIntLine);
        *out = kGuardedRefused4;
        return;
    }
    *out = g_guardedObjectHooks->byNameInt(object->target, text.get(), value);
    g_guardedObjectHooks->complete(object);
}

void GuardedOp_Fetch8(GuardedObject* object, int32_t argument, uint64_t* out) {
    Script_RequireObject(object, "self");
    uint64_t temporary[2] = {};
    g_guardedObjectHooks->fetch(object, argument, temporary);
    *out = temporary[0];
}

void GuardedOp_ByNameFlag(GuardedObject* object, int32_t argument, ScriptObject* managed,
                          const ScriptStringView* name, uint8_t flag) {
    Script_RequireObject(object, "self");
    ScriptTextArg text(name);
    g_guardedObjectHooks->byNameFlag(object, argument, ManagedToNativeObject(managed), text.get(),
                                     Script_BoolArgument(flag));
}

// The first slot leaves the holder, then the holder takes back the first
// slot, what the second points at and the second itself; null words are
// skipped.
void GuardedOp_ReleaseSlots(GuardedObject* object, GuardedSlots* slots) {
    Script_RequireObject(object, "self");
    Script_RequireObject(slots, "slots");
    GuardedSlotHolder* holder = object->slotHolder;
    if (holder != nullptr) {
        g_guardedObjectHooks->removeSlot(holder, slots->first);
        if (slots->first != nullptr) holder->Release(slots->first);
        if (slots->second != nullptr) {
            if (*slots->second != nullptr) holder->Release(*slots->second);
            holder->Release(slots->second);
        }
    }
    slots->first = nullptr;
    slots->second = nullptr;
    g_guardedObjectHooks->afterRelease(object);
}

void GuardedOp_ApplyIfActive(GuardedObject* object) {
    Script_RequireObject(object, "self");
    if (object->active != 0) g_guardedObjectHooks->applyWith(object->target, object->argumentBlock);
}
void GuardedOp_ApplyIfActiveB(GuardedObject* object) {
    Script_RequireObject(object, "self");
    if (object->active != 0) g_guardedObjectHooks->apply(object->target);
}
template <void (*GuardedObjectHooks::*Run)(GuardedTarget*), int32_t Line>
void RunGuarded(GuardedObject* object) {
    Script_RequireObject(object, "self");
    if (Refused(object)) {
        ReportRefusal(object, kGuardedRunRefusedMessage, Line);
        return;
    }
    if (object->active == 0) return;
    (g_guardedObjectHooks.operator->()->*Run)(object->target);
    g_guardedObjectHooks->complete(object);
}
void GuardedOp_Forward(GuardedObject* object, int32_t argument) { g_guardedObjectHooks->forward(object, argument); }

// The constructors: the managed object held in locals, the native object
// made under label 58 (two of them allocated here at their engine sizes),
// registered, reset and set up with mode 4, then bound.
constexpr MemoryLabel kCreateLabel = 58;
constexpr size_t kSampleListBytes = 160;
constexpr size_t kVectorFieldBytes = 208;
static_assert(sizeof(SampleListObject) <= kSampleListBytes && sizeof(VectorFieldObject) <= kVectorFieldBytes);

template <class T>
T* Factory() {
    void* memory = MemoryLabel_Allocate(sizeof(T), alignof(T) > 8 ? alignof(T) : 8, kCreateLabel, __FILE__, __LINE__);
    return new (memory) T(kCreateLabel);
}
template <class T, size_t Bytes>
T* Placed() {
    void* memory = AllocLabeled(LabelledAllocator_Instance(), Bytes, 8, kCreateLabel, 0, __FILE__, __LINE__);
    if (memory == nullptr) MemoryLabel_ReportOutOfMemory(Bytes, kCreateLabel, __FILE__, __LINE__);
    return new (memory) T(kCreateLabel);
}
template <class T, T* (*Make)()>
void Create58(ScriptObject* managed) {
    ScriptObject* first = nullptr;
    ScriptObject* second = nullptr;
    ScriptObject* self = nullptr;
    ScriptSlot_Store(&first, managed);
    ScriptSlot_Store(&second, first);
    ScriptSlot_Store(&self, second);
    ManagedObject_RequireWrapperToBind(self, "self");
    T* object = Make();
    Object_RegisterNewInstance(object);
    object->SetUp();
    object->SetUpWithMode(4);
    ScriptObject* bound = nullptr;
    NativeObject_BindWrapper(&bound, self, object);
}

int32_t PackedFlags3_Get(const PackedFlagsObject* object) {
    Script_RequireObject(object, "self");
    return orrery::PackedFlags3_Get(object);
}
void PackedFlags3_Set(PackedFlagsObject* object, int32_t value) {
    Script_RequireObject(object, "self");
    orrery::PackedFlags3_Set(object, value);
}
int32_t PackedFlags3_GetHigh(const DualFlagsObject* object) {
    Script_RequireObject(object, "self");
    return orrery::PackedFlags3_GetHigh(object);
}
void PackedFlags3_SetHigh(DualFlagsObject* object, int32_t value) {
    Script_RequireObject(object, "self");
    g_guardedObjectHooks->setHighFlags(object, value);
}

void Vector3Field_Get(const VectorFieldObject* object, Vector3f* out) {
    Script_RequireObject(object, "self");
    *out = {object->vector[0], object->vector[1], object->vector[2]};
}
// The arrays have the lengths their class fixes: an index outside is the
// script's argument error, and nothing is read or written.
template <Vector3f* VectorFieldObject::*Field, int32_t Length>
void ArrayGet(const VectorFieldObject* object, int32_t index, Vector3f* out) {
    Script_RequireObject(object, "self");
    if (index < 0 || index >= Length)
        Script_RaiseArgumentError("Index %d is outside the %d points of the array", index, Length);
    *out = (object->*Field)[index];
}
template <Vector3f* VectorFieldObject::*Field, int32_t Length>
void ArraySet(VectorFieldObject* object, int32_t index, const Vector3f* value) {
    Script_RequireObject(object, "self");
    if (index < 0 || index >= Length)
        Script_RaiseArgumentError("Index %d is outside the %d points of the array", index, Length);
    (object->*Field)[index] = *value;
    ChangeNotify_Fire(object);
}
void ObjectIdField_Set(VectorFieldObject* object, ScriptObject* referenced) {
    Script_RequireObject(object, "self");
    object->referencedId = ManagedWrapper_ToInstanceId(referenced);
    ChangeNotify_Fire(object);
}
void BoolField_Set(VectorFieldObject* object, uint8_t value) {
    Script_RequireObject(object, "self");
    object->enabled = Script_BoolArgument(value) ? 1 : 0;
    ChangeNotify_Fire(object);
}

}  // namespace
}  // namespace script

namespace {

using script::ArrayGet;
using script::ArraySet;
using script::Create58;
using script::Factory;
using script::Placed;

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(SampleList_Append16),
    ORRERY_SCRIPT_ENTRY(GuardedOp_Query),
    ORRERY_SCRIPT_ENTRY(GuardedOp_ByName),
    ORRERY_SCRIPT_ENTRY(GuardedOp_ByNameInt),
    ORRERY_SCRIPT_ENTRY(GuardedOp_Fetch8),
    ORRERY_SCRIPT_ENTRY(GuardedOp_ByNameFlag),
    ORRERY_SCRIPT_ENTRY(GuardedOp_ReleaseSlots),
    ORRERY_SCRIPT_ENTRY(GuardedOp_ApplyIfActive),
    ORRERY_SCRIPT_ENTRY(GuardedOp_ApplyIfActiveB),
    Binding("GuardedOp_RunA", &script::RunGuarded<&GuardedObjectHooks::runA, kGuardedRunALine>),
    Binding("GuardedOp_RunB", &script::RunGuarded<&GuardedObjectHooks::runB, kGuardedRunBLine>),
    ORRERY_SCRIPT_ENTRY(GuardedOp_Forward),
    Binding("DirectionComponent_SetAngle", &Component_SetAngle),
    Binding("ScriptObject_Create58_Guarded", &Create58<GuardedObject, &Factory<GuardedObject>>),
    Binding("ScriptObject_Create58_PackedFlags", &Create58<PackedFlagsObject, &Factory<PackedFlagsObject>>),
    Binding("ScriptObject_Create58_DualFlags", &Create58<DualFlagsObject, &Factory<DualFlagsObject>>),
    Binding("ScriptObject_Create58_SampleList",
            &Create58<SampleListObject, &Placed<SampleListObject, script::kSampleListBytes>>),
    Binding("ScriptObject_Create58_VectorField",
            &Create58<VectorFieldObject, &Placed<VectorFieldObject, script::kVectorFieldBytes>>),
    ORRERY_SCRIPT_ENTRY(PackedFlags3_Get),
    ORRERY_SCRIPT_ENTRY(PackedFlags3_Set),
    ORRERY_SCRIPT_ENTRY(PackedFlags3_GetHigh),
    ORRERY_SCRIPT_ENTRY(PackedFlags3_SetHigh),
    ORRERY_SCRIPT_ENTRY(Vector3Field_Get),
    Binding("Vector3Array_GetA", &ArrayGet<&VectorFieldObject::pointsA, kVectorArrayALength>),
    Binding("Vector3Array_SetA", &ArraySet<&VectorFieldObject::pointsA, kVectorArrayALength>),
    Binding("Vector3Array_GetB", &ArrayGet<&VectorFieldObject::pointsB, kVectorArrayBLength>),
    Binding("Vector3Array_SetB", &ArraySet<&VectorFieldObject::pointsB, kVectorArrayBLength>),
    ORRERY_SCRIPT_ENTRY(ObjectIdField_Set),
    ORRERY_SCRIPT_ENTRY(BoolField_Set),
};

}  // namespace

BindingTable GuardedObjectBindings_Table() { return kBindings; }

void GuardedObjectBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
