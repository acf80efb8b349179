/*
 * Stores a sheet's property values as runs of 32-bit words in one block, with side tables for
 * values that do not fit in words. Adding a property reserves its words and, for curves, gradients
 * and objects, also a table entry whose index goes into the first word. The setters follow that
 * index from the slot, and leave the block as it was when the slot lies outside the words. Events
 * take the other path: a name is chosen, the seed may be redrawn, and a record of header and words
 * goes into the current command stream.
 */
#include "components/properties/property_sheet_component.h"

#include <cstring>
#include <new>

#include "components/properties/compact_property_table.h"
#include "components/properties/property_sheet_asset.h"
#include "components/properties/usage_flag_object.h"
#include "core/memory/memory_label.h"
#include "gfx/gpu_buffer_object.h"
#include "objects/identity/held_objects.h"
#include "objects/types/class_declaration.h"
#include "services/names/property_names.h"

namespace orrery {

ORRERY_ENGINE_CLASS(PropertySheetComponent, Component_Class(), 3660, kClassStored)

namespace {
constexpr HeldKind kPropertyValueBlockHeld{"property value block"};
}  // namespace

// Adding, copying and bounds checks all take their sizes from here, so a changed count shifts the
// slots of properties added later. Kinds 8 to 13 take one word through the default branch; 0
// doubles as the test for an invalid kind.
int32_t SheetPropertyKind_WordCount(int32_t kind) {
    switch (kind) {
        case 1: case 5: case 6: case 15: case 16: case 17: case 19: case 21:
            return 1;
        case 2: return 2;
        case 3: case 20: return 3;
        case 4: return 4;
        case 14: return 16;
        default:
            return kind >= 8 && kind <= 13 ? 1 : 0;
    }
}

// Kind 13 is stored like the other resource kinds but has no single dimension here, so it answers
// -1 just as a non-resource kind does.
int32_t PropertyKind_ToDimension(int32_t kind) {
    switch (kind) {
        case 8: return 2;
        case 9: return 5;
        case 10: return 3;
        case 11: return 4;
        case 12: return 6;
        default: return -1;
    }
}

void PropertyValueBlock_Init(PropertyValueBlock* block, MemoryLabel label, PropertySheetComponent* owner) {
    LabeledArray_Init(block->words, label);
    LabeledArray_Init(block->curves, label);
    LabeledArray_Init(block->gradients, label);
    LabeledArray_Init(block->objectEntries, label);
    LabeledArray_Init(block->bindings, label);
    block->owner = owner;
    HeldObjects_Enter(block, &kPropertyValueBlockHeld);
}

bool PropertyValueBlock_IsLive(const PropertyValueBlock* block) {
    return HeldObjects_IsLive(block, &kPropertyValueBlockHeld);
}

void PropertyValueBlock_Destroy(PropertyValueBlock* block) {
    HeldObjects_Leave(block);
    // Each curve has keys of its own to free, which must happen while the curve table still
    // exists.
    for (FloatCurve& curve : block->curves) FloatCurve_FreeKeys(&curve);
    LabeledArray_FreeAndReset(block->words);
    LabeledArray_FreeAndReset(block->curves);
    LabeledArray_FreeAndReset(block->gradients);
    LabeledArray_FreeAndReset(block->objectEntries);
    LabeledArray_FreeAndReset(block->bindings);
}

// Bit 0 of the reference picks the table and the next 23 bits the index: 10 names the block's own
// entry 5, 11 the shared entry 5. The asset link is read through the owner on each call, so a link
// set or changed later takes effect at once. The result refers into the table itself, so do not
// hold it across a call that may grow that table.
const ObjectEntry& PropertyValueBlock_ResolveEntry(const PropertyValueBlock* block, uint32_t ref) {
    static const ObjectEntry kEmptyEntry{nullptr, 0};
    const uint32_t index = ObjectEntryRef_Index(ref);
    const LabeledArray<ObjectEntry>* table = &block->objectEntries;
    if (ObjectEntryRef_IsShared(ref)) {
        const PropertySheetAssetLink* link = block->owner != nullptr ? block->owner->assetLink : nullptr;
        table = link != nullptr ? link->sharedEntries : nullptr;
    }
    if (table == nullptr || index >= table->count) return kEmptyEntry;
    return table->data[index];
}

// A null `object` and a pointer to null both store an empty entry. The entry's `extra` goes back
// to 0 on every store.
void PropertyValueBlock_SetObject(PropertyValueBlock* block, int32_t slot, EngineObject* const* object) {
    uint32_t* word = PropertyValueBlock_Words(block, slot, 1);
    if (word == nullptr) return;
    EngineObject* value = object != nullptr ? *object : nullptr;
    // A slot that already has its own entry is overwritten in place, so repeated sets neither grow
    // the table nor change the word. Writing through a shared reference is ruled out, because that
    // table belongs to the asset.
    if (!ObjectEntryRef_IsShared(*word) && ObjectEntryRef_Index(*word) < block->objectEntries.count) {
        block->objectEntries.data[ObjectEntryRef_Index(*word)] = {value, 0};
        return;
    }
    // A slot still on the asset's shared entry (or a damaged one) gets an entry of its own.
    if (block->objectEntries.count > kObjectEntryRefIndexMask) return;
    LabeledArray_PushBack(block->objectEntries, ObjectEntry{value, 0});
    *word = ObjectEntryRef_Make(false, static_cast<uint32_t>(block->objectEntries.count - 1));
}

// Copies the contents into the record the slot already names; the word does not change. No record
// is created here, so a slot whose index is beyond the table is left alone.
void PropertyValueBlock_SetCurve(PropertyValueBlock* block, int32_t slot, const FloatCurve* curve) {
    const uint32_t* word = PropertyValueBlock_Words(block, slot, 1);
    if (word == nullptr || *word >= block->curves.count) return;
    FloatCurve_CopyAssign(&block->curves.data[*word], *curve);
}

void PropertyValueBlock_SetGradient(PropertyValueBlock* block, int32_t slot, const ColorGradient* gradient) {
    const uint32_t* word = PropertyValueBlock_Words(block, slot, 1);
    if (word == nullptr || *word >= block->gradients.count) return;
    ColorGradient_CopyAssign(&block->gradients.data[*word], *gradient);
}

// Takes the buffer's id and element fields at the time of the call, so later changes to them show
// only after another bind. `buffer` itself must be valid, while the pointer it leads to may be
// null; that still makes a binding, with all fields zero.
void PropertyValueBlock_BindBuffer(PropertyValueBlock* block, int32_t slot, GpuBufferObject* const* buffer) {
    uint32_t* words = PropertyValueBlock_Words(block, slot, 3);
    if (words == nullptr) return;
    const GpuBufferObject* source = *buffer;
    const BufferBinding binding = source == nullptr
                                      ? BufferBinding{nullptr, 0, 0, 0}
                                      : BufferBinding{*buffer, source->id, source->elementCount, source->elementSize};
    // Both tests are needed: a temporary block copies the present mark along with the words but
    // starts with no bindings, so the index has to be checked before it is used.
    if (words[2] == kBufferBindingPresent && words[0] < block->bindings.count) {
        block->bindings.data[words[0]] = binding;
        return;
    }
    words[2] = kBufferBindingPresent;
    LabeledArray_PushBack(block->bindings, BufferBinding{nullptr, 0, 0, 0}) = binding;
    words[0] = static_cast<uint32_t>(block->bindings.count - 1);
}

// The flags are applied before the slot is checked, so they reach the object even when nothing is
// stored. The local gives SetObject a real EngineObject pointer to read, since the address of a
// derived-class pointer cannot stand in for one.
void PropertyValueBlock_SetUsageObject(PropertyValueBlock* block, int32_t slot, UsageFlagObject* const* object) {
    UsageFlagObject_ApplyEngineFlags(*object);
    EngineObject* stored = *object;
    PropertyValueBlock_SetObject(block, slot, &stored);
}

void PropertyValueBlock_InitTemporary(PropertyValueBlock* block, MemoryLabel label, PropertySheetComponent* sheet) {
    // With the sheet as owner, shared references among the copied words resolve through the same
    // asset link as in the sheet's own block.
    PropertyValueBlock_Init(block, label, sheet);
    const PropertyValueBlock& source = sheet->values;
    LabeledArray_AssignRange(block->words, source.words.begin(), source.words.end());
    // The copied words already hold table indices, so the tables need the same counts for those
    // indices to land on entries. The contents start as defaults, not as copies of the sheet's
    // values.
    LabeledArray_Resize(block->curves, source.curves.count);
    for (FloatCurve& curve : block->curves) FloatCurve_InitDefault(&curve);
    LabeledArray_Resize(block->gradients, source.gradients.count);
    for (ColorGradient& gradient : block->gradients) ColorGradient_Init(&gradient);
    LabeledArray_ResizeFill(block->objectEntries, source.objectEntries.count, ObjectEntry{nullptr, 0});
}

void PropertyValueBlock_DestroyTemporary(PropertyValueBlock* block) { PropertyValueBlock_Destroy(block); }

// Both slots must have been laid out for `kind`; only their ranges are checked. Curves and
// gradients are copied by content, since an index from the source means nothing in the
// destination's tables.
void PropertyValueBlock_CopyValue(PropertyValueBlock* destination, int32_t destinationSlot, int32_t sourceSlot,
                                  int32_t kind, const PropertyValueBlock* source) {
    const int32_t count = SheetPropertyKind_WordCount(kind);
    const uint32_t* from = PropertyValueBlock_Words(source, sourceSlot, count);
    uint32_t* to = PropertyValueBlock_Words(destination, destinationSlot, count);
    if (count == 0 || from == nullptr || to == nullptr) return;
    switch (kind) {
        case 15:
            if (from[0] < source->curves.count) PropertyValueBlock_SetCurve(destination, destinationSlot, &source->curves.data[from[0]]);
            return;
        case 16:
            if (from[0] < source->gradients.count)
                PropertyValueBlock_SetGradient(destination, destinationSlot, &source->gradients.data[from[0]]);
            return;
        case 20:
            return;  // a binding is the sheet's own: nothing of it comes from the asset
        default:
            break;
    }
    if ((kind >= 8 && kind <= 13) || kind == 17 || kind == 21) {
        if (ObjectEntryRef_IsShared(from[0])) {
            to[0] = from[0];  // back on the asset's entry
        } else {
            // The pointer is copied to a local first, so SetObject may grow the table without
            // touching what is being read. The destination keeps or gains an entry of its own.
            EngineObject* object = PropertyValueBlock_ResolveEntry(source, from[0]).object;
            PropertyValueBlock_SetObject(destination, destinationSlot, &object);
        }
        return;
    }
    for (int32_t i = 0; i < count; ++i) to[i] = from[i];
}

PropertySheetComponent::PropertySheetComponent(uint16_t label) : Component(label) {
    LabeledArray_Init(ids, kPropertySheetLabel);
    LabeledArray_Init(kinds, kPropertySheetLabel);
    LabeledArray_Init(slots, kPropertySheetLabel);
    LabeledArray_Init(overridden, kPropertySheetLabel);
    // Passing the sheet as owner lets shared references in the block find `assetLink`, which is
    // still null here and is looked up when a reference is resolved.
    PropertyValueBlock_Init(&values, kPropertySheetLabel, this);
    LabeledArray_Init(systems, kPropertySheetLabel);
    streams[0] = CommandStream_Create();
    streams[1] = CommandStream_Create();
}

PropertySheetComponent::~PropertySheetComponent() {
    CommandStream_Release(streams[0]);
    CommandStream_Release(streams[1]);
    LabeledArray_FreeAndReset(systems);
    PropertyValueBlock_Destroy(&values);
    LabeledArray_FreeAndReset(overridden);
    LabeledArray_FreeAndReset(slots);
    LabeledArray_FreeAndReset(kinds);
    LabeledArray_FreeAndReset(ids);
}

PropertySheetComponent* PropertySheetComponent_New() {
    void* memory = MemoryLabel_Allocate(sizeof(PropertySheetComponent), alignof(PropertySheetComponent),
                                        kPropertySheetLabel, __FILE__, __LINE__);
    auto* sheet = new (memory) PropertySheetComponent(kPropertySheetLabel);
    Object_SetTypeIndexFromClass(sheet);
    Object_RegisterNewInstance(sheet);
    return sheet;
}

// The slot is the word count before growth: after a Float at slot 0, a Matrix gets slot 1 and the
// next property slot 17. Buffers need no table entry yet, because their zeroed third word means no
// binding. Ids are not checked for duplicates.
int32_t PropertySheetComponent_AddProperty(PropertySheetComponent* sheet, int32_t id, int32_t kind) {
    const int32_t words = SheetPropertyKind_WordCount(kind);
    if (words == 0) return -1;
    PropertyValueBlock& block = sheet->values;
    const int32_t slot = static_cast<int32_t>(block.words.count);
    LabeledArray_ResizeFill(block.words, block.words.count + words, 0u);
    if (kind == 15) {
        block.words.data[slot] = static_cast<uint32_t>(block.curves.count);
        LabeledArray_Resize(block.curves, block.curves.count + 1);
        FloatCurve_InitDefault(&block.curves.data[block.curves.count - 1]);
    } else if (kind == 16) {
        block.words.data[slot] = static_cast<uint32_t>(block.gradients.count);
        LabeledArray_Resize(block.gradients, block.gradients.count + 1);
        ColorGradient_Init(&block.gradients.data[block.gradients.count - 1]);
    } else if ((kind >= 8 && kind <= 13) || kind == 17 || kind == 21) {
        LabeledArray_PushBack(block.objectEntries, ObjectEntry{nullptr, 0});
        block.words.data[slot] = ObjectEntryRef_Make(false, static_cast<uint32_t>(block.objectEntries.count - 1));
    }
    // The four arrays and `propertyCount` must grow together, because one index addresses the same
    // property in all of them.
    LabeledArray_PushBack(sheet->ids, id);
    LabeledArray_PushBack(sheet->kinds, kind);
    LabeledArray_PushBack(sheet->slots, slot);
    LabeledArray_PushBack(sheet->overridden, uint8_t{0});
    return sheet->propertyCount++;
}

int32_t g_sheetDefaultEventNameId = -1;
EventSeedGenerator g_eventSeedGenerator = kEventSeedGeneratorStart;

void PropertySheet_InitDefaultEventName() { NameId_FromText(&g_sheetDefaultEventNameId, "Event"); }

// Mixes the oldest word into the newest and shifts the others down one place. From the start state
// the first call returns 3701687786. A state of four zeros would yield zero forever, so a
// replacement start state needs at least one set bit.
uint32_t EventSeedGenerator_Next(EventSeedGenerator* g) {
    const uint32_t t = g->x ^ (g->x << 11);
    g->x = g->y;
    g->y = g->z;
    g->z = g->w;
    g->w = g->w ^ (g->w >> 19) ^ t ^ (t >> 8);
    return g->w;
}

int32_t PropertySheet_GetEventName(const PropertySheetComponent* sheet) {
    if ((sheet->flags & kSheetFlagEventNameOverride) != 0) return sheet->eventNameOverride;
    if (sheet->assetLink != nullptr && sheet->assetLink->asset != nullptr)
        return sheet->assetLink->asset->defaultEventNameId;
    return g_sheetDefaultEventNameId;
}

bool PropertySheet_SendEvent(PropertySheetComponent* sheet, int32_t id, const CompactPropertyRow* row) {
    // The new seed is drawn before the early returns, so a sheet without systems still advances
    // the shared generator. The comparison is with the global default name, so an asset's
    // differing default does not reseed.
    if ((sheet->flags & kSheetFlagReseed) != 0 && id == g_sheetDefaultEventNameId)
        sheet->seed = EventSeedGenerator_Next(&g_eventSeedGenerator);
    if (sheet->assetLink == nullptr || sheet->systemIndex == -1) return false;
    CommandStream* stream = PropertySheet_CurrentStream(sheet);
    if (stream == nullptr) return false;
    const LabeledArray<uint32_t>* words = row != nullptr && row->table != nullptr ? &row->table->words : nullptr;
    const uint64_t count = words != nullptr ? words->count : 0;
    // The record and its words go in whole or not at all: a word count the
    // stream's 32-bit size cannot hold is not recorded.
    const uint64_t end = static_cast<uint64_t>(stream->bytes.size) + 3 + 12 + count * 4;
    // The 3 in `end` allows for the worst padding to a 4-byte boundary and the 12 for the header:
    // 5 bytes in the stream and 2 words give 5 + 3 + 12 + 8 = 28. Testing `count` separately
    // rejects values so large that multiplying by 4 could wrap the 64-bit sum.
    if (count > UINT32_MAX / 4 || end > UINT32_MAX) return false;
    CommandStream_BeginRecord(stream);
    auto* header = static_cast<uint32_t*>(CommandStream_Append(stream, 12, 4));
    header[0] = 1;
    header[1] = static_cast<uint32_t>(id);
    header[2] = static_cast<uint32_t>(count);
    if (count > 0) CommandStream_AppendBytes(stream, words->data, static_cast<uint32_t>(count * 4), 4);
    return CommandStream_EndRecord(stream);
}

}  // namespace orrery
