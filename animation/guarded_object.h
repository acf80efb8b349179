// An object that can refuse work (bit 4 of its status byte), handing what
// it accepts to an engine-side sub-object, and the small objects scripts
// construct beside it: packed 3-bit flag sets, vector fields and arrays, an
// id field, a bool field and a list of 16-byte samples. Main thread.
//
// The operations on the sub-object, the value the engine derives from the
// object, the completion call, the slot removal and the high-flags setter
// are engine services behind g_guardedObjectHooks; Animation_Install puts
// the engine's own in place over GuardedTarget.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/numeric/numeric_conversions.h"
#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

inline constexpr uint8_t kGuardedRefusal = 0x10;  // status byte: the object refuses work

struct GuardedOpResult {
    int32_t status;
    int32_t firstId;
    int32_t secondId;
};
struct GuardedOpResult4 {
    int32_t status;
    int32_t firstId;
    int32_t secondId;
    int32_t trailing;
};
inline constexpr GuardedOpResult kGuardedRefused{1, -1, -1};
inline constexpr GuardedOpResult4 kGuardedRefused4{1, -1, -1, 0};

// The holder of an object's slots: what it lends it takes back.
class GuardedSlotHolder {
public:
    virtual ~GuardedSlotHolder() = default;
    virtual void Release(void* slot) = 0;
};

// The two slot words a release clears: the first slot, and a slot holding
// a pointer the holder lent as well.
struct GuardedSlots {
    void* first;
    void** second;
};

// The engine's least sub-object: what reached it.
struct GuardedTarget {
    int32_t calls;
    int32_t lastArgument;
    const void* lastBlock;
};

class GuardedObject : public EngineObject {
public:
    explicit GuardedObject(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;

    GuardedTarget* target = nullptr;
    void* argumentBlock = nullptr;
    uint8_t active = 0;
    uint8_t status = 0;
    GuardedSlotHolder* slotHolder = nullptr;
    int32_t completions = 0;  // the engine's completion calls
};
ClassRecord* GuardedObject_Class();

// A record of an object's 16-byte sample list.
struct Sample16 {
    uint8_t bytes[16];
};
static_assert(sizeof(Sample16) == 16);

class SampleListObject : public EngineObject {
public:
    explicit SampleListObject(uint16_t label);
    const ClassRecord* ClassDescriptor() const override;
    ~SampleListObject() override;
    LabeledArray<Sample16> samples;
};
ClassRecord* SampleListObject_Class();
// Grows the list when full, then stores the record at the end.
void SampleList_Append16(SampleListObject* object, const Sample16* record);

// A flag byte whose bits 0..2 form a 3-bit value; the second class keeps a
// second value in bits 3..5.
class PackedFlagsObject : public EngineObject {
public:
    explicit PackedFlagsObject(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;
    uint8_t flags = 0;
};
ClassRecord* PackedFlagsObject_Class();
class DualFlagsObject : public PackedFlagsObject {
public:
    explicit DualFlagsObject(uint16_t label) : PackedFlagsObject(label) {}
    const ClassRecord* ClassDescriptor() const override;
};
ClassRecord* DualFlagsObject_Class();
int32_t PackedFlags3_Get(const PackedFlagsObject* object);
// Bits 0..2 of the byte := the value's bits 0..2, the others kept; notified.
void PackedFlags3_Set(PackedFlagsObject* object, int32_t value);
int32_t PackedFlags3_GetHigh(const DualFlagsObject* object);

// A vector field, two vector arrays of fixed lengths, an object id and a bool.
inline constexpr int32_t kVectorArrayALength = 4;
inline constexpr int32_t kVectorArrayBLength = 6;
class VectorFieldObject : public EngineObject {
public:
    explicit VectorFieldObject(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;
    float vector[3] = {};
    Vector3f* pointsA = storageA;
    Vector3f* pointsB = storageB;
    int32_t referencedId = 0;
    uint8_t enabled = 0;
    Vector3f storageA[kVectorArrayALength] = {};
    Vector3f storageB[kVectorArrayBLength] = {};
};
ClassRecord* VectorFieldObject_Class();

// Two lists of points scripts replace and copy out whole.
class PointListObject : public EngineObject {
public:
    explicit PointListObject(uint16_t label);
    const ClassRecord* ClassDescriptor() const override;
    ~PointListObject() override;
    LabeledArray<Vector3f> pointsA;
    LabeledArray<Vector3f> pointsB;
};
ClassRecord* PointListObject_Class();

struct GuardedObjectHooks {
    int32_t (*derive)(GuardedObject* object) = nullptr;
    GuardedOpResult (*query)(GuardedTarget* target, int32_t argument, int32_t derived) = nullptr;
    GuardedOpResult4 (*byName)(GuardedTarget* target, int32_t argument, int32_t derived, EngineObject* native,
                               const ShortString* text, bool flag) = nullptr;
    GuardedOpResult4 (*byNameInt)(GuardedTarget* target, const ShortString* text, int32_t value) = nullptr;
    void (*complete)(GuardedObject* object) = nullptr;
    // Fills a temporary of two words.
    void (*fetch)(GuardedObject* object, int32_t argument, uint64_t* temporary) = nullptr;
    void (*byNameFlag)(GuardedObject* object, int32_t argument, EngineObject* native, const ShortString* text,
                       bool flag) = nullptr;
    // The engine's own removal does nothing: the holder's slots are the
    // holder's, released by the caller right after.
    void (*removeSlot)(GuardedSlotHolder* holder, void* slot) = nullptr;
    // The engine's own does nothing: the slots are released and cleared by
    // then, and the engine keeps nothing else about them to let go.
    void (*afterRelease)(GuardedObject* object) = nullptr;
    void (*applyWith)(GuardedTarget* target, void* argumentBlock) = nullptr;
    void (*apply)(GuardedTarget* target) = nullptr;
    void (*runA)(GuardedTarget* target) = nullptr;
    void (*runB)(GuardedTarget* target) = nullptr;
    void (*setHighFlags)(DualFlagsObject* object, int32_t value) = nullptr;
    void (*forward)(GuardedObject* object, int32_t argument) = nullptr;
};
extern HookSlot<GuardedObjectHooks> g_guardedObjectHooks;
void GuardedObject_InstallHooks(const GuardedObjectHooks& hooks);
void GuardedObject_UninstallHooks();
// The engine's own: the derived value is the object's instance id; each
// operation counts a call on the sub-object and keeps its argument (a null
// sub-object takes nothing); query answers {0, argument, derived}, the
// by-name forms {0, argument or the value, derived or the native object's
// id, the text's length}; completion counts on the object; the temporary is
// {argument, instance id}; slot removal leaves the holder as it is; the
// high-flags setter stores bits 3..5 and notifies.
GuardedObjectHooks GuardedObject_EngineHooks();

}  // namespace orrery
