// RenderSettingsAsset: the render pipeline's global settings object, with its
// one transfer's back ends (it has no older layouts to convert).
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/identity/engine_object.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery {

inline constexpr int16_t kRenderSettingsAssetVersion = 16;
inline constexpr const char* kRenderSettingsAssetTypeName = "RenderSettings";
inline constexpr int kRenderSettingsModeSlots = 7;
// Element type of reference vectors and of the typed references.
inline constexpr const char* kObjectRefVectorElementType = "ShaderObjectRef";
// The stream holds slot 4 before slot 3.
inline constexpr int kRenderSettingsSlotOrder[kRenderSettingsModeSlots] = {0, 1, 2, 4, 3, 5, 6};

struct TypedObjectRef {
    int32_t target;  // instance id
    int32_t refMode;
};
static_assert(sizeof(TypedObjectRef) == 8);

struct LevelRecord {
    int32_t levelModeA;
    int32_t levelModeB;
    int32_t levelModeC;
    uint8_t levelFlag[4];
};
static_assert(sizeof(LevelRecord) == 16);

// A 64-bit mask stored as a counted array of 32-bit words, low word first.
struct WordMask64 {
    uint32_t words[2];
};
static_assert(sizeof(WordMask64) == 8 && alignof(WordMask64) == 4);
inline uint64_t WordMask64_Value(const WordMask64& m) { return uint64_t{m.words[1]} << 32 | m.words[0]; }

struct MaskSetEntry {
    int32_t entryId;
    WordMask64 masks[3];
};
static_assert(sizeof(MaskSetEntry) == 28);

// Scripts reach the one live settings object (g_renderSettings) by its own
// names for the stored fields: defaultMode is the read-only count at 0x58,
// refA and refB the two object references, valueB the notified mode,
// vectorValue the vector, flagApply the switch re-applied to every instance,
// flagApply2 the switch that re-applies flagApply, modeC the plain value,
// flagG / flagH / flagI the compared, always-notified and plain switches,
// modeRefs the entry table {instance id, value}. The remaining script state
// is never stored: it sits where the render-side caches used to be, so the
// object keeps its 328 bytes.
class RenderSettingsAsset : public EngineObject {
public:
    explicit RenderSettingsAsset(uint16_t label);
    ~RenderSettingsAsset() override;
    const ClassRecord* ClassDescriptor() const override;

    TypedObjectRef modeRefs[kRenderSettingsModeSlots];
    int32_t defaultMode;
    LabeledArray<int32_t> objectList;
    LabeledArray<int32_t> extraList;
    int32_t indexA;
    int32_t refA;
    int32_t refB;
    int32_t valueB;
    float vectorValue[3];
    LevelRecord levels[3];
    LabeledArray<MaskSetEntry> maskSets;
    uint8_t flagApply;
    uint8_t flagApply2;
    uint8_t flagG;
    int32_t refC;
    int32_t modeC;
    uint8_t flagH;
    uint8_t flagI;
    // Script-side state, never stored.
    uint8_t switchF;  // always stored and notified
    uint8_t switchG;  // always stored and notified
    uint8_t switchH;  // plain
    // Four rows of 64 bits, two words per row, low word first.
    uint32_t bitTable[8];
    uint32_t notifiedValue;  // always stored and notified
};

inline constexpr int kRenderSettingsBitRows = 4;
inline constexpr int kRenderSettingsBitColumns = 64;
// Row outside 0..3 or column outside 0..63 reads false.
bool RenderSettingsAsset_GetBit(const RenderSettingsAsset* asset, int32_t row, int32_t column);
// The entry table's rows; null for an index outside 0..count - 1.
inline constexpr int32_t kRenderSettingsEntryCount = kRenderSettingsModeSlots;
TypedObjectRef* SettingsEntry_At(RenderSettingsAsset* asset, int32_t index);
// The ids of the object list, in order, into out (initialised here under
// label); the caller frees it.
void SettingsList_Collect(const RenderSettingsAsset* asset, LabeledArray<int32_t>* out, uint16_t label);

ClassRecord* RenderSettingsAsset_Class();
RenderSettingsAsset* RenderSettingsAsset_Create(uint16_t label);
void RenderSettingsAsset_Construct(void* memory, uint16_t label);
// Stores the flag when it changes, then notifies and re-applies it.
void RenderSettingsAsset_SetFlagApply(RenderSettingsAsset* asset, uint8_t value);

// Hands the value to every live object of the class family that follows the
// setting. The pass is installed by the components module (every light);
// none by default.
using ClassApplyPass = void (*)(uint8_t value);
void ClassInstances_SetApplyPass(ClassApplyPass pass);
void ClassInstances_ForEachApply(uint8_t value);

// Reading applies the two apply flags through their setters' rules.
void RenderSettingsAsset_SchemaTransfer(RenderSettingsAsset* asset, SchemaTreeWriter* writer);
void RenderSettingsAsset_BinaryRead(RenderSettingsAsset* asset, BinaryStreamReader* reader);
void RenderSettingsAsset_BinaryWrite(RenderSettingsAsset* asset, BinaryStreamWriter* writer);
void RenderSettingsAsset_CheckedRead(RenderSettingsAsset* asset, CheckedFieldReader* reader);
void RenderSettingsAsset_RemapTransfer(RenderSettingsAsset* asset, RemapContext* context);

// Class-level entries; the remap entry is RenderSettingsAsset_RemapTransfer.
extern const char* g_renderSettingsAssetTypeName;
void RenderSettingsAsset_SchemaEntry(RenderSettingsAsset* asset, SchemaTreeWriter* writer);
void RenderSettingsAsset_CheckedEntry(RenderSettingsAsset* asset, CheckedFieldReader* reader);
void RenderSettingsAsset_BinaryReadEntry(RenderSettingsAsset* asset, BinaryStreamReader* reader);
void RenderSettingsAsset_BinaryWriteEntry(RenderSettingsAsset* asset, BinaryStreamWriter* writer);
// The stored fields as members of a JSON value, over the one transfer.
struct JsonWriteTransfer;
void RenderSettingsAsset_JsonWrite(RenderSettingsAsset& object, JsonWriteTransfer& t);

// Shared pieces, also used by other classes.
void TypedObjectRef_SchemaNodes(SchemaTreeWriter* writer, const TypedObjectRef* slot, const char* name);
void ObjectRefVector_SchemaNodes(SchemaTreeWriter* writer, const LabeledArray<int32_t>* array,
                                 const char* name, uint32_t flags);
void ObjectRefVector_BinaryRead(BinaryStreamReader* reader, LabeledArray<int32_t>& array);
void ObjectRefVector_CheckedField(CheckedFieldReader* reader, LabeledArray<int32_t>& array, const char* name);
void ObjectRefVector_BinaryWrite(BinaryStreamWriter* writer, const LabeledArray<int32_t>& array);
void ObjectRefVector_RemapTransfer(RemapContext* context, LabeledArray<int32_t>& array);
// A vector of object references as one transfer field.
struct ObjectRefVectorCodec {
    using V = LabeledArray<int32_t>;
    static void Schema(SchemaTreeWriter* w, const V& v, const char* name, uint32_t flags) {
        ObjectRefVector_SchemaNodes(w, &v, name, flags);
    }
    static void Checked(CheckedFieldReader* r, V* v, const char* name) {
        ObjectRefVector_CheckedField(r, *v, name);
    }
    static void Read(BinaryStreamReader* r, V* v) { ObjectRefVector_BinaryRead(r, *v); }
    static void Write(BinaryStreamWriter* w, const V& v) { ObjectRefVector_BinaryWrite(w, v); }
    static void Remap(RemapContext* c, V* v) { ObjectRefVector_RemapTransfer(c, *v); }
};
void ObjectRef_SchemaNodesTypeA(SchemaTreeWriter* writer, const int32_t* reference, const char* name);
void ObjectRef_SchemaNodesTypeB(SchemaTreeWriter* writer, const int32_t* reference, const char* name);
void ObjectRefField_RemapWithFlags(RemapContext* context, int32_t* reference, const char* name,
                                   uint32_t flags);
void ObjectRefArray_ResizeZeroFill(LabeledArray<int32_t>& array, int64_t n);
void LevelRecord_SchemaTransfer(SchemaTreeWriter* writer, const LevelRecord* record, const char* name);
void LevelRecord_BinaryRead(BinaryStreamReader* reader, LevelRecord* record);
void MaskSetVector_BinaryRead(BinaryStreamReader* reader, LabeledArray<MaskSetEntry>& array);
void WordMask64_SchemaNodes(SchemaTreeWriter* writer, const WordMask64* mask, const char* name);
void WordArray_SchemaNodes(SchemaTreeWriter* writer, const LabeledArray<uint32_t>* array);
void WordMask64_BinaryRead(BinaryStreamReader* reader, WordMask64* mask);
void WordArray_BinaryRead(BinaryStreamReader* reader, LabeledArray<uint32_t>& array);
void WordArray_ResizeZeroFill(LabeledArray<uint32_t>& array, int64_t n);

}  // namespace orrery
