// PropertySheetComponent: a component with named, typed properties that
// scripts read, write (marking them overridden) and reset to the value its
// asset defines, plus an event name, flag bits, scalar fields, the systems
// its asset instantiates and two command streams that record script
// requests for the engine.
//
//   PropertySheetComponent* sheet = PropertySheetComponent_New();
//   int32_t index = PropertySheetComponent_AddProperty(sheet, id, SheetPropertyKind::Float);
//   ... scripts set and read it by id ...
//   Object_Destroy(sheet);
//
// Every property has an id (a property-name id), a kind, a value slot (its
// first word in the value block) and an override flag, in four parallel
// arrays. Object-valued properties hold an ObjectEntryRef word; curves and
// gradients an index into the block's tables; buffers three words. Readers
// check every slot and index against their tables, so a damaged sheet reads
// as defaults. Main thread, like every component.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "gfx/commands/command_stream.h"
#include "objects/entities/component.h"
#include "objects/entities/shared_block.h"

namespace orrery {

class PropertySheetAsset;
class PropertySheetComponent;
class SheetSystem;
struct GpuBufferObject;

// Kind numbers are part of the stored asset data and of the script surface.
enum class SheetPropertyKind : int32_t {
    Float = 1,
    Vector2 = 2,
    Vector3 = 3,
    Vector4 = 4,
    Int = 5,
    IntB = 6,  // a second integer kind, stored and read like Int
    Resource2D = 8,
    ResourceArray = 9,
    Resource3D = 10,
    ResourceCube = 11,
    ResourceCubeArray = 12,
    Resource2DOrArray = 13,
    Matrix = 14,
    Curve = 15,
    Gradient = 16,
    UsageObject = 17,
    Bool = 19,
    Buffer = 20,
    Object = 21,
};
inline constexpr int32_t SheetKind(SheetPropertyKind kind) { return static_cast<int32_t>(kind); }

// Words a value of the kind occupies at its slot; 0 for numbers that are no kind.
int32_t SheetPropertyKind_WordCount(int32_t kind);
// The dimension a resource of kind 8..12 must report; -1 for any other kind.
int32_t PropertyKind_ToDimension(int32_t kind);

inline constexpr MemoryLabel kPropertySheetLabel = 9;
inline constexpr MemoryLabel kPropertyValueBlockTemporaryLabel = 1;

// Defaults the getters answer for a property the sheet does not have.
inline constexpr float kSheetDefaultVector[4] = {0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr float kSheetIdentityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
inline constexpr uint64_t kSheetDefaultBuffer = 0;

struct ObjectEntry {
    EngineObject* object;  // null: no object
    uint64_t extra;
};

// One word of an object-valued property: bit 0 picks the table (0 the
// block's own, 1 the asset link's shared one), bits 1..23 the index.
inline constexpr uint32_t kObjectEntryRefShared = 1u;
inline constexpr uint32_t kObjectEntryRefIndexMask = 0x7FFFFFu;
inline constexpr uint32_t ObjectEntryRef_Make(bool shared, uint32_t index) {
    return ((index & kObjectEntryRefIndexMask) << 1) | (shared ? kObjectEntryRefShared : 0u);
}
inline constexpr uint32_t ObjectEntryRef_Index(uint32_t ref) { return (ref >> 1) & kObjectEntryRefIndexMask; }
inline constexpr bool ObjectEntryRef_IsShared(uint32_t ref) { return (ref & kObjectEntryRefShared) != 0; }

// A buffer a kind-20 property binds: the buffer and the three fields copied
// from it; all zero for a null buffer.
struct BufferBinding {
    GpuBufferObject* buffer;
    uint32_t id;
    uint64_t elementCount;
    uint64_t elementSize;
};
static_assert(sizeof(BufferBinding) == 32);
// Word slot + 2 of a kind-20 property: a binding exists.
inline constexpr uint32_t kBufferBindingPresent = 1;

struct PropertySheetAssetLink {
    PropertySheetAsset* asset = nullptr;
    const LabeledArray<ObjectEntry>* sharedEntries = nullptr;
};

struct PropertyValueBlock {
    LabeledArray<uint32_t> words;
    LabeledArray<FloatCurve> curves;
    LabeledArray<ColorGradient> gradients;
    LabeledArray<ObjectEntry> objectEntries;
    LabeledArray<BufferBinding> bindings;
    PropertySheetComponent* owner = nullptr;
};

// A block is entered from its Init to its Destroy, so a record a script
// built around any other address is told from a live block before it is read.
void PropertyValueBlock_Init(PropertyValueBlock* block, MemoryLabel label, PropertySheetComponent* owner);
void PropertyValueBlock_Destroy(PropertyValueBlock* block);
bool PropertyValueBlock_IsLive(const PropertyValueBlock* block);
// The words [slot, slot + count) when they lie in the storage, else null.
// Inline: every typed accessor asks for its words right after the lookup.
inline uint32_t* PropertyValueBlock_Words(PropertyValueBlock* block, int32_t slot, int32_t count) {
    if (slot < 0 || count < 0 || static_cast<uint64_t>(slot) + static_cast<uint64_t>(count) > block->words.count)
        return nullptr;
    return block->words.data + slot;
}
inline const uint32_t* PropertyValueBlock_Words(const PropertyValueBlock* block, int32_t slot, int32_t count) {
    return PropertyValueBlock_Words(const_cast<PropertyValueBlock*>(block), slot, count);
}
// The entry an ObjectEntryRef names; the static empty entry for a shared
// reference without asset link and for an index beyond its table.
const ObjectEntry& PropertyValueBlock_ResolveEntry(const PropertyValueBlock* block, uint32_t ref);
// Stores the object (or none) in the slot's own entry, giving the slot an own
// entry when it referred to the asset's shared table.
void PropertyValueBlock_SetObject(PropertyValueBlock* block, int32_t slot, EngineObject* const* object);
void PropertyValueBlock_SetCurve(PropertyValueBlock* block, int32_t slot, const FloatCurve* curve);
void PropertyValueBlock_SetGradient(PropertyValueBlock* block, int32_t slot, const ColorGradient* gradient);
void PropertyValueBlock_BindBuffer(PropertyValueBlock* block, int32_t slot, GpuBufferObject* const* buffer);
class UsageFlagObject;
void PropertyValueBlock_SetUsageObject(PropertyValueBlock* block, int32_t slot, UsageFlagObject* const* object);
// A block with the sheet's layout (word storage copied, tables of the same
// sizes, no bindings), for reading the asset's defaults into.
void PropertyValueBlock_InitTemporary(PropertyValueBlock* block, MemoryLabel label, PropertySheetComponent* sheet);
void PropertyValueBlock_DestroyTemporary(PropertyValueBlock* block);
// Copies one value of the kind from source's slot to destination's slot.
void PropertyValueBlock_CopyValue(PropertyValueBlock* destination, int32_t destinationSlot, int32_t sourceSlot,
                                  int32_t kind, const PropertyValueBlock* source);

// Flag bits of the sheet's flag word.
inline constexpr uint32_t kSheetFlagFloatRecorded = 0x4;
inline constexpr uint32_t kSheetFlagReadOnly = 0x8;
inline constexpr uint32_t kSheetFlagB4 = 0x10;
inline constexpr uint32_t kSheetFlagB5 = 0x20;
inline constexpr uint32_t kSheetFlagReseed = 0x40;
inline constexpr uint32_t kSheetFlagEventNameOverride = 0x80;

class PropertySheetComponent : public Component {
public:
    explicit PropertySheetComponent(uint16_t label);
    ~PropertySheetComponent() override;
    const ClassRecord* ClassDescriptor() const override;

    // The property table: four parallel arrays, one count.
    LabeledArray<int32_t> ids;
    LabeledArray<int32_t> kinds;
    LabeledArray<int32_t> slots;
    LabeledArray<uint8_t> overridden;
    int32_t propertyCount = 0;
    PropertyValueBlock values;
    PropertySheetAssetLink* assetLink = nullptr;  // not owned
    int32_t systemIndex = -1;                     // -1: the asset made no systems for the sheet

    CommandStream* streams[2] = {nullptr, nullptr};  // owned
    int32_t currentStream = 0;
    int32_t eventNameOverride = -1;  // valid under kSheetFlagEventNameOverride
    float fieldA = 0.0f;
    float fieldB = 0.0f;
    int32_t fieldC = 0;
    uint32_t seed = 0;
    uint32_t flags = 0;
    LabeledArray<SheetSystem*> systems;
    uint8_t engineSwitch = 0;  // 0 or 1, set by PropertySheet_SetEngineSwitch
};

ClassRecord* PropertySheetComponent_Class();
// A registered sheet with no properties.
PropertySheetComponent* PropertySheetComponent_New();
// Appends a property of the kind with its value words (zero; object kinds an
// own empty entry, curves and gradients a default table record); returns its
// index, or -1 for a number that is no kind.
int32_t PropertySheetComponent_AddProperty(PropertySheetComponent* sheet, int32_t id, int32_t kind);

// The event name a sheet sends when a script names none of its own: made at
// start-up (PropertySheet_InitDefaultEventName) from "Event".
extern int32_t g_sheetDefaultEventNameId;
void PropertySheet_InitDefaultEventName();

// The xorshift128 generator that reseeds sheets on their default event.
struct EventSeedGenerator {
    uint32_t x, y, z, w;
};
inline constexpr EventSeedGenerator kEventSeedGeneratorStart{123456789u, 362436069u, 521288629u, 88675123u};
extern EventSeedGenerator g_eventSeedGenerator;
// One step; answers the new w.
uint32_t EventSeedGenerator_Next(EventSeedGenerator* generator);

struct CompactPropertyRow;
// The override under bit 7, else the asset's default, else the global default.
int32_t PropertySheet_GetEventName(const PropertySheetComponent* sheet);
// Reseeds on the default event under bit 6; then, when the asset made the
// sheet's systems, records {1, id, N} and the N words of the row's whole
// table into the current stream. A stream that cannot grow records nothing.
// True when the record was appended.
bool PropertySheet_SendEvent(PropertySheetComponent* sheet, int32_t id, const CompactPropertyRow* row);
// The stream recordings go to.
inline CommandStream* PropertySheet_CurrentStream(PropertySheetComponent* sheet) {
    return sheet->streams[sheet->currentStream & 1];
}

}  // namespace orrery
