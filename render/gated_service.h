// GatedService: one global render-side service that scripts configure behind
// an availability gate: a table of entries addressed by 64-bit handles (entry
// 0 is never named), two lists of settings pairs, two size settings the
// render side applies through a queued device callback, a capacity and a
// few flags. This is the engine's own small service: it keeps what it is
// told and answers from it.
//
// Threads: scripts store the settings on their thread; the two size
// settings are read under the service's recursive mutex; the render side
// gets its own copy of a size setting through the device's event callback.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "core/threading/recursive_mutex.h"

namespace orrery {

class GraphicsDevice;

class EngineObject;

// An entry's object: the two dimensions scripts read through material
// slots, what describes the entry to a script, and the operation scripts
// apply to it (the entry keeps the last one; a refusal is its own).
class GatedServiceEntryObject {
public:
    virtual ~GatedServiceEntryObject() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual const char* Label() const { return ""; }
    virtual const char* Category() const { return ""; }
    virtual int32_t Value() const { return 0; }
    virtual EngineObject* Owner() const { return nullptr; }
    virtual bool Apply(int32_t mode, uint64_t value, int32_t y, int32_t z) {
        lastApplied = {mode, value, y, z};
        return true;
    }

    struct Applied {
        int32_t mode = -1;
        uint64_t value = 0;
        int32_t y = 0;
        int32_t z = 0;
    } lastApplied;
};

struct GatedServiceEntry {
    GatedServiceEntryObject* object;
    uint64_t inUse;  // not 0 while the entry is in use
    uint64_t reserved[3];
};
static_assert(sizeof(GatedServiceEntry) == 40);

// A settings pair of the two lists; the second half must not be 0.
struct GatedServiceListElement {
    int32_t first;
    uint32_t second;
};
static_assert(sizeof(GatedServiceListElement) == 8);

// What a submit hands the service, in the script record's order.
struct GatedServiceSubmitRecord {
    int32_t lead[4];
    LabeledArray<int32_t> values;
    int32_t trail[4];
};

// An entry as a script sees it.
struct GatedServiceDescriptor {
    int64_t id;
    ShortString text1;  // label 75
    ShortString text2;  // label 75
    int32_t value;
    EngineObject* object;
    uint8_t filled;
};

// An entry's values as global properties publish them.
struct GatedEntryDescription {
    int32_t value;
    int32_t layerValues[4];
    float vectors[2][4];
    int32_t layerCount;
};
static_assert(sizeof(GatedEntryDescription) == 56);

// The render side's copy of a size setting (selector 0: setting 1, 1: setting 2).
struct GatedServiceRenderCommand {
    class GatedService* service;
    int32_t value;
    uint8_t selector;
    uint8_t padding[3];
};
static_assert(sizeof(GatedServiceRenderCommand) == 16);

class GatedService {
public:
    GatedService();
    virtual ~GatedService();
    virtual bool IsServiceAvailable() const { return available != 0; }
    virtual void RunAction() { ++actionCount; }
    virtual void SetIdentifierValue(const LabeledArray<uint8_t>& identifier, uint64_t value);
    virtual void SetIdentifierFloat(const LabeledArray<uint8_t>& identifier, float value);
    virtual uint64_t PassThrough(uint64_t argument) { return argument; }
    // False for a handle that names no entry in use.
    virtual bool DescribeForGlobals(uint64_t handle, GatedEntryDescription* out);
    virtual void Configure(uint32_t a, int32_t b) {
        configuredA = a;
        configuredB = b;
    }

    LabeledArray<GatedServiceEntry> entries;  // count includes entry 0
    LabeledArray<GatedServiceListElement> list1;
    LabeledArray<GatedServiceListElement> list2;
    int32_t sizeSetting1 = 1;
    int32_t sizeSetting2 = 1;
    int32_t value3 = 0;
    int32_t capacity = 16;
    uint8_t flag1 = 0;
    uint8_t flag2 = 0;
    uint8_t flag3 = 0;
    RecursiveMutex mutex;

    // The service's own state behind its operations.
    uint8_t available = 1;
    uint8_t configurable = 1;
    int32_t actionCount = 0;
    int32_t applyCount = 0;
    uint8_t identifier[16] = {};
    uint64_t identifierValue = 0;
    float identifierFloat = 0.0f;
    uint32_t configuredA = 0;
    int32_t configuredB = 0;
    int32_t renderSizes[2] = {1, 1};  // as the render side applied them
    uint64_t lastSubmitResult = 0;
    ShortString name;
};

// The service (null when none) and the global settings with the byte that
// enables it.
struct GlobalSettingsObject {
    uint8_t serviceEnabled = 1;
};
extern GatedService* g_gatedService;
extern GlobalSettingsObject* g_globalSettingsObject;
// Not 0: size settings change only on the script side.
extern uint8_t g_gatedServiceSuppressRenderCallback;
extern uint32_t g_gatedServiceEventId;
inline constexpr uint32_t kGatedServiceDefaultEventId = 0x6A7E0001u;

// Made and destroyed with the render module.
void GatedService_CreateGlobal();
void GatedService_DestroyGlobal();

// The gate: a service that says it is available, under settings that enable it.
bool GatedService_IsAvailable();
void GatedService_SetFlag1(GatedService* service, bool flag);
void GatedService_GetName(GatedService* service, ShortString* out);
bool GatedService_IsConfigurable(const GatedService* service);
// The list the service would keep for the view: the view itself when it is
// already the list's form (sorted by first half), else result filled sorted.
const LabeledArray<GatedServiceListElement>* GatedService_PrepareList(
    LabeledArray<GatedServiceListElement>* result, const LabeledArray<GatedServiceListElement>* view);
void GatedService_ApplySettings(GatedService* service);
// False for a request the service refuses (a negative count); the caller
// reports it.
bool GatedService_Request(GatedService* service, uint64_t a, uint64_t b, int32_t c);
uint64_t GatedService_Submit(GatedService* service, const GatedServiceSubmitRecord* record);
// Hands a stored size setting to the render side when the render conditions
// hold; false when nothing was queued.
bool GatedService_QueueRenderCommand(GatedService* service, int32_t value, uint8_t selector);
// Runs on the render side with the device's copy of a GatedServiceRenderCommand.
void GatedService_RenderCallback(int32_t eventId, void* data);
// Fills id, both texts, value and object of entry `handle` from its object;
// a handle naming no entry in use leaves the record as it is.
void GatedService_DescribeEntry(GatedService* service, GatedServiceDescriptor* out, uint64_t handle);
// Applies the operation of `mode` (0, 1 or 2) to entry `handle`: null when
// done, else the refusal's message (no entry in use under the handle, or
// the entry refused).
const char* GatedService_ApplyToEntry(GatedService* service, uint64_t handle, uint64_t value, int32_t y, int32_t z,
                                      int32_t mode);
// The entry under the handle while in use with an object, else null.
GatedServiceEntry* GatedService_EntryInUse(GatedService* service, uint64_t handle);
// The size settings as the script side stored them, read under the mutex.
int32_t GatedService_ReadSizeSetting(GatedService* service, int which);

}  // namespace orrery
