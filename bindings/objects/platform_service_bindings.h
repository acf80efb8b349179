// Entry points that connect scripts to platform-backed services: channels and
// an exclusive stream over platform interfaces, capture frames, native memory
// blocks handed to the managed side, and runtime options. Refusals (calls in
// the wrong state) are logged with kind 0x200 and failed platform calls with
// kind 1; both return normally. Script-visible failures are raised.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/held_objects.h"
#include "scripting/binding_array.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_runtime_api.h"
#include "services/platform/platform_services.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

inline constexpr int32_t kLogKindPlatformFailure = 1;

// Channels, exclusive streams and capture frames are made by the host's
// platform layer over its media services and handed to scripts by address;
// in this library its stand-in makes them (platform_service_stand_in.cpp),
// over platform interfaces of its own, and enters each while it lives.
struct PlatformChannel;
struct ExclusiveStream;
struct CaptureFrame;
// An active channel whose stop succeeds, and its destruction.
PlatformChannel* PlatformChannelStandIn_Create();
void PlatformChannelStandIn_Destroy(PlatformChannel* channel);
// A stream with two working time sources and a work queue that runs what is
// posted at once, and its destruction.
ExclusiveStream* ExclusiveStreamStandIn_Create();
void ExclusiveStreamStandIn_Destroy(ExclusiveStream* stream);
// A frame whose buffer holds kCaptureFrameStandInBytes bytes counting up
// from 0; CaptureFrame_Destroy destroys it.
inline constexpr int32_t kCaptureFrameStandInBytes = 16;
CaptureFrame* CaptureFrameStandIn_Create();
void CaptureFrame_Destroy(CaptureFrame* frame);
inline constexpr HeldKind kPlatformChannelHeld =
    HeldKind_MadeByStandIn<PlatformChannel, &PlatformChannelStandIn_Create, &PlatformChannelStandIn_Destroy>(
        "platform channel");
inline constexpr HeldKind kExclusiveStreamHeld =
    HeldKind_MadeByStandIn<ExclusiveStream, &ExclusiveStreamStandIn_Create, &ExclusiveStreamStandIn_Destroy>(
        "exclusive stream");
inline constexpr HeldKind kCaptureFrameHeld =
    HeldKind_MadeByStandIn<CaptureFrame, &CaptureFrameStandIn_Create, &CaptureFrame_Destroy>("capture frame");

struct PlatformChannel {
    static constexpr const HeldKind& kHeldByScripts = kPlatformChannelHeld;
    PlatformChannelInterface* platform;
    ManagedHandle target;  // second word
    uint8_t active;
};
static_assert(offsetof(PlatformChannel, target) == 8);

inline constexpr int32_t kStreamStarted = 1;
inline constexpr int32_t kStreamTimeUnusable = 2;

struct ExclusiveStream {
    static constexpr const HeldKind& kHeldByScripts = kExclusiveStreamHeld;
    PlatformTimeSource* timeA;
    PlatformTimeSource* timeB;
    PlatformWorkQueue* queue;
    ManagedHandle target;
    int32_t state;
};

// The service the channels and streams belong to.
struct PlatformServiceContext {
    int32_t mode;  // 1: exclusive streams are refused
    LabeledArray<ExclusiveStream*> streams;
    void (*stopChannel)(PlatformChannel* channel);
    void (*operation)(ScriptErrorRecord* error);  // the raising service operation
    void (*tailOperation)();
    bool (*handleAcceptable)(void* handle);
    int32_t globalValue;
};

int32_t ServiceContext_GetMode();
void ServiceContext_RunRaising();
void ServiceCall_Raising();
void ServiceContext_RunTail();
int32_t ServiceGlobal_GetValue();

// A service object made for an accepted handle (312 bytes, label 106). Its
// construction may leave an error text, which undoes it.
inline constexpr MemoryLabel kServiceHandleLabel = 106;
class ServiceHandleObject {
public:
    ServiceHandleObject(void* handle, int32_t a, int32_t b, ShortString* errorText);
    virtual ~ServiceHandleObject() = default;
    virtual void Destroy();  // the destroying operation: destroys and frees
    void* handle;
    int32_t a;
    int32_t b;
    uint8_t state[288];
};
static_assert(sizeof(ServiceHandleObject) == 312);
ServiceHandleObject* ServiceHandle_Create(void* handle, int32_t a, int32_t b);

// A platform object (232 bytes, label 64) owned by a managed object.
inline constexpr HeldKind kPlatformObjectHeld{"platform object"};
class PlatformObject {
public:
    static constexpr const HeldKind& kHeldByScripts = kPlatformObjectHeld;
    PlatformObject(uint8_t flag, ManagedHandle owner) : flag(flag), owner(owner) { HeldObject_Enter(this); }
    virtual ~PlatformObject() { HeldObject_Leave(this); }
    PlatformQueryInterface* platform = nullptr;
    uint8_t flag;
    ManagedHandle owner;
    uint8_t state[200] = {};
};
static_assert(sizeof(PlatformObject) == 232);
PlatformObject* PlatformObject_Create(bool flag, ScriptObject* owner);
// The interface's further interface with a reference added; null (logged)
// when the object has no interface or the query fails.
PlatformUnknown* PlatformObject_Query(PlatformObject* object);
extern PlatformServiceContext* g_platformServiceContext;

// Platform time is in 100-nanosecond ticks: seconds × 10 × 1000 × 1000.
inline constexpr double kStreamTimeScale = 1e7;
inline constexpr double kTicksPerMicrosecond = 10.0;
inline constexpr double kThousand = 1000.0;

inline constexpr MemoryLabel kCaptureFrameLabel = 64;

struct CaptureFrame {
    static constexpr const HeldKind& kHeldByScripts = kCaptureFrameHeld;
    float matrixA[16];
    float matrixB[16];
    PlatformUnknown* second;
    PlatformBuffer* buffer;
    int32_t format;
    int32_t byteSize;
    uint8_t flag;
};
static_assert(offsetof(CaptureFrame, second) == 128);

void PlatformChannel_Stop(PlatformChannel* channel);
inline constexpr auto& PlatformChannel_IsActive = Script_GetSelfField<&PlatformChannel::active, bool>;

void ExclusiveStream_Start(ExclusiveStream* stream);
void ExclusiveStream_Stop(ExclusiveStream* stream);
inline constexpr auto& ExclusiveStream_GetState = Script_GetSelfField<&ExclusiveStream::state>;
float ExclusiveStream_GetTimeA(ExclusiveStream* stream);
float ExclusiveStream_GetTimeB(ExclusiveStream* stream);
void ExclusiveStream_SetTimeA(ExclusiveStream* stream, float seconds);
void ExclusiveStream_SetTimeB(ExclusiveStream* stream, float seconds);

inline constexpr auto& CaptureFrame_GetSize = Script_GetSelfField<&CaptureFrame::byteSize>;
inline constexpr auto& CaptureFrame_GetFormat = Script_GetSelfField<&CaptureFrame::format>;
inline constexpr auto& CaptureFrame_GetFlag = Script_GetSelfField<&CaptureFrame::flag, bool>;
void CaptureFrame_GetMatrixA(const CaptureFrame* frame, float* out);
void CaptureFrame_GetMatrixB(const CaptureFrame* frame, float* out);
PlatformBuffer* CaptureFrame_GetBuffer(CaptureFrame* frame);
// Copies the locked buffer's bytes into the managed byte array: at most the
// frame's byte size and never more than the lock reports.
void CaptureFrame_CopyBytes(CaptureFrame* frame, ScriptListRecord* bytes);

// RecordPair workers: the operation leaves an error text (label 75); a
// non-empty one becomes the raised error. The operations are a host's: no
// module of the library converts record pairs.
using RecordPairOperation = int32_t (*)(ScriptObject* a, ScriptObject* b, int32_t value,
                                        ShortString* errorText);
struct RecordPairOperations {
    RecordPairOperation convert = nullptr;
    RecordPairOperation convertB = nullptr;
};
extern HookSlot<RecordPairOperations> g_recordPairOperations;
void RecordPairOperations_InstallHooks(const RecordPairOperations& hooks);
void RecordPairOperations_UninstallHooks();
int32_t RecordPair_Convert(ScriptObject* a, ScriptObject* b, int32_t value);
int32_t RecordPair_ConvertB(ScriptObject* a, ScriptObject* b, int32_t value);

// Platform lists fetched and written back into the caller's array record:
// a host's, as this platform lists no devices or frames.
struct PlatformListOperations {
    void (*devices)(LabeledArray<Record16>* out);
    void (*frames)(LabeledArray<Record16>* out);
    void (*ints)(int32_t a, int32_t b, LabeledArray<int32_t>* out);
};
extern HookSlot<PlatformListOperations> g_platformLists;
void PlatformLists_InstallHooks(const PlatformListOperations& hooks);
void PlatformLists_UninstallHooks();
void DeviceList_ToManaged(BindingArrayOut* record);
void FrameList_ToManaged(BindingArrayOut* record);
void IntList_ToManaged(int32_t a, int32_t b, BindingArrayOut* record);

// The engine registry of values keyed by an object's instance id.
class ObjectRegistryEntry {
public:
    virtual ~ObjectRegistryEntry() = default;
    virtual int32_t HandleFor(ScriptObject* reference) = 0;  // -1 when unknown
    virtual bool ValueFor(int32_t handle, uint64_t* value) = 0;
    virtual const LabeledArray<uint64_t>& Values() = 0;
};
// The registry start-up installs is bindings/objects/object_value_registry.h.
struct ObjectRegistryOperations {
    ObjectRegistryEntry* (*find)(int32_t id);  // never creates an entry
    void (*set)(int32_t id, ScriptObject* reference, uint64_t value);
};
extern HookSlot<ObjectRegistryOperations> g_objectRegistry;
void ObjectRegistry_InstallHooks(const ObjectRegistryOperations& hooks);
void ObjectRegistry_UninstallHooks();
void ObjectRegistry_SetByObject(EngineObject* object, ScriptObject* reference, uint64_t value);
// -2 for a null reference (the object is not looked up), -1 without an
// entry, else the entry's handle for the reference.
int32_t ObjectRegistry_FindHandle(EngineObject* object, ScriptObject* reference);
// 0 for handle -2 or a missing entry, else the entry's value for the handle.
uint64_t ObjectRegistry_ResolveHandle(EngineObject* object, int32_t handle);
// The entry's values, or an empty array (label 77), written back.
void ObjectRegistry_ListToManaged(EngineObject* object, BindingArrayOut* record);

// A capture object (576 bytes, alignment 64, label 64) over the platform's
// capture interface, owned by a managed object.
inline constexpr HeldKind kPlatformCaptureHeld{"platform capture"};
class alignas(64) PlatformCapture {
public:
    static constexpr const HeldKind& kHeldByScripts = kPlatformCaptureHeld;
    PlatformCapture(uint8_t flag, ManagedHandle owner, PlatformCaptureInterface* platform);
    virtual ~PlatformCapture();
    uint8_t flag;
    ManagedHandle owner;
    PlatformCaptureInterface* platform;
    uint8_t state[528] = {};
};
static_assert(sizeof(PlatformCapture) == 576);
inline constexpr int32_t kPlatformCaptureCreateValue = 34;
PlatformCapture* PlatformCapture_Create(bool flag, ScriptObject* owner);
void PlatformCapture_Destroy(PlatformCapture* capture);
int32_t PlatformCapture_QueryValue(PlatformCapture* capture);

// The service routines behind the forwarding entry points: arguments go in
// and results come back unchanged (0 when the routine is not installed).
// The host's: the library has no platform service of its own behind them.
struct PlatformServiceRoutines {
    static const HookSlot<PlatformServiceRoutines>& Installed();  // g_platformServiceRoutines
    int64_t (*context)(int64_t value);
    int64_t (*channel)(PlatformChannel* channel, int64_t value);
    int64_t (*stream)(ExclusiveStream* stream, int64_t value);
    int64_t (*capture)(PlatformCapture* capture, int64_t value);
    int64_t (*frame)(CaptureFrame* frame, int64_t value);
    int64_t (*object)(PlatformObject* object, int64_t value);
};
extern HookSlot<PlatformServiceRoutines> g_platformServiceRoutines;
void PlatformServiceRoutines_InstallHooks(const PlatformServiceRoutines& hooks);
void PlatformServiceRoutines_UninstallHooks();
inline constexpr auto& ServiceContext_Forward = Script_ForwardToSlot<&PlatformServiceRoutines::context>;
inline constexpr auto& PlatformChannel_ForwardB = Script_ForwardToSlot<&PlatformServiceRoutines::channel>;
inline constexpr auto& ExclusiveStream_ForwardC = Script_ForwardToSlot<&PlatformServiceRoutines::stream>;
inline constexpr auto& PlatformCapture_ForwardD = Script_ForwardToSlot<&PlatformServiceRoutines::capture>;
inline constexpr auto& CaptureFrame_ForwardE = Script_ForwardToSlot<&PlatformServiceRoutines::frame>;
inline constexpr auto& PlatformObject_ForwardF = Script_ForwardToSlot<&PlatformServiceRoutines::object>;

// Engine routines that take an object and a managed reference. The entry
// points hold the reference in a local slot (through the write barrier) for
// the duration of the call, so a collection during the routine keeps it.
// The host's: the library has no routines of its own behind them.
struct ManagedRefRoutines {
    static const HookSlot<ManagedRefRoutines>& Installed();  // g_managedRefRoutines
    void (*a)(void* object, ScriptObject* reference);
    void (*b)(void* object, ScriptObject* reference, int32_t value);
    int32_t (*c)(void* object, ScriptObject* reference, int32_t first, int32_t second);
};
extern HookSlot<ManagedRefRoutines> g_managedRefRoutines;
void ManagedRefRoutines_InstallHooks(const ManagedRefRoutines& hooks);
void ManagedRefRoutines_UninstallHooks();
inline constexpr auto& ManagedRefCall_A = Script_ForwardToSlotHoldingReferences<&ManagedRefRoutines::a>;
inline constexpr auto& ManagedRefCall_B = Script_ForwardToSlotHoldingReferences<&ManagedRefRoutines::b>;
inline constexpr auto& ManagedRefCall_C = Script_ForwardToSlotHoldingReferences<&ManagedRefRoutines::c>;

// n bytes, alignment 16, label 1; a negative n is refused with null.
void* NativeBlock_Allocate(int32_t n);
void NativeBlock_Free(void* block);

void RuntimeOption_Set(int32_t value);
int32_t RuntimeOption_Get();
bool RuntimeOption_Query();
void RuntimeOption_ActionA(void* argument);
void RuntimeOption_ActionB(void* argument);

// Events posted to the channel's and the stream's managed targets.
void PlatformChannel_SendEventA(PlatformChannel* channel);
void ExclusiveStream_SendEventB(ExclusiveStream* stream);

}  // namespace orrery
