// The schema description, binary read and reference remap of
// RenderSettingsAsset, and the value types only it stores.
#include <cstring>

#include "gfx/render_settings_asset.h"

#include "serialize/string_field_transfer.h"
#include "objects/identity/change_notification.h"
#include "serialize/class_transfer_entries.h"
#include "serialize/value_type_transfer.h"

namespace orrery {
namespace {

// Reference types, one per referenced class.
constexpr const char* kRefTypeA = kObjectRefVectorElementType;
constexpr const char* kRefTypeB = "ExtraObjectRef";
constexpr const char* kRefTypeC = "MaterialRef";
constexpr const char* kRefTypeD = "TextureRef";
constexpr const char* kRefTypeE = "ProfileRef";
constexpr const char* kTypedRefTypeName = "TypedObjectRef";
constexpr const char* kLevelTypeName = "LevelRecord";
constexpr const char* kMaskSetTypeName = "MaskSetEntry";
constexpr const char* kMaskTypeName = "WordMask64";
constexpr const char* kModeRefNames[kRenderSettingsModeSlots] = {
    "modeRef0", "modeRef1", "modeRef2", "modeRef3", "modeRef4", "modeRef5", "modeRef6"};
constexpr const char* kLevelNames[3] = {"levelLow", "levelMedium", "levelHigh"};
constexpr const char* kLevelModeNames[3] = {"levelModeA", "levelModeB", "levelModeC"};
constexpr const char* kLevelFlagNames[4] = {"levelFlag0", "levelFlag1", "levelFlag2", "levelFlag3"};
constexpr const char* kMaskNames[3] = {"mask0", "mask1", "mask2"};
constexpr MemoryLabel kViewLabel = 77;
constexpr uint64_t kReferenceBytes = 12;

void RefNode(SchemaTreeWriter* w, const int32_t* reference, const char* name, const char* typeName) {
    Stream_BeginNode(w, name, typeName, reference, 0);
    SchemaTree_ObjectRefNodes(reference, w);
    Stream_EndNode(w);
}

template <class T>
void Node(SchemaTreeWriter* w, const char* name, T value) {
    SchemaTree_ValueNode(w, name, value, 0);
}

void BoolNode(SchemaTreeWriter* w, const char* name, bool aligned) {
    SchemaTree_ValueNode(w, name, false, 0);
    if (aligned) Stream_MarkAligned(w);
}

void ReadByte(BinaryStreamReader* r, uint8_t* field) { BinaryStreamReader_Read(r, field); }

template <class T>
LabeledArray<T> BorrowedView(T* first, uint64_t count) {
    LabeledArray<T> view;
    LabeledArray_Init(view, kViewLabel);
    LabeledArray_AssignView(view, first, first + count);
    return view;
}

}  // namespace

// ---- shared pieces ---------------------------------------------------------------

void TypedObjectRef_SchemaNodes(SchemaTreeWriter* w, const TypedObjectRef* slot, const char* name) {
    Stream_BeginNode(w, name, kTypedRefTypeName, slot, 0);
    const int32_t mode = slot->refMode;
    Node(w, "refMode", mode);
    RefNode(w, &slot->target, "target", kRefTypeA);
    Stream_EndNode(w);
}

void ObjectRefVector_SchemaNodes(SchemaTreeWriter* w, const LabeledArray<int32_t>* array, const char* name,
                                 uint32_t flags) {
    SchemaTree_ArrayField(
        w, name, schema_type::kVector, array,
        [](SchemaTreeWriter* sw) {
            const int32_t scratch = 0;
            RefNode(sw, &scratch, kSchemaArrayDataName, kRefTypeA);
        },
        flags);
}

void ObjectRefVector_CheckedField(CheckedFieldReader* r, LabeledArray<int32_t>& array, const char* name) {
    CheckedFieldReader_ReadArrayWith(
        r, name, schema_type::kVector, kObjectRefVectorElementType, 1, static_cast<int32_t>(array.count),
        [&](int32_t n) { ObjectRefArray_ResizeZeroFill(array, n); },
        [&](int32_t i) { return array.data + i; },
        [](int32_t* id, CheckedFieldReader* cr) { CheckedFieldReader_ReadObjectRef(id, cr); });
}

void ObjectRefVector_BinaryWrite(BinaryStreamWriter* writer, const LabeledArray<int32_t>& array) {
    BinaryStreamWriter_WriteObjectRefArray(writer, array);
}

void ObjectRefArray_ResizeZeroFill(LabeledArray<int32_t>& array, int64_t n) {
    const uint64_t count = n > 0 ? static_cast<uint64_t>(n) : 0;
    if (count > array.Capacity()) LabeledArray_SetCapacity(array, count);
    for (uint64_t i = array.count; i < count; ++i) array.data[i] = 0;
    array.count = count;
}

void ObjectRefVector_BinaryRead(BinaryStreamReader* r, LabeledArray<int32_t>& array) {
    BinaryStreamReader_ReadArrayWith(
        r, kReferenceBytes, [&](size_t n) { ObjectRefArray_ResizeZeroFill(array, static_cast<int64_t>(n)); },
        [&](size_t i) { return array.data + i; },
        [](int32_t* id, BinaryStreamReader* br) { BinaryStreamReader_ReadObjectRef(id, br); });
}

void ObjectRef_SchemaNodesTypeA(SchemaTreeWriter* w, const int32_t* reference, const char* name) {
    RefNode(w, reference, name, kRefTypeD);
}

void ObjectRef_SchemaNodesTypeB(SchemaTreeWriter* w, const int32_t* reference, const char* name) {
    RefNode(w, reference, name, kRefTypeE);
}

void ObjectRefField_RemapWithFlags(RemapContext* context, int32_t* reference, const char*, uint32_t flags) {
    if (flags != 0) RemapContext_PushFlags(context, flags);
    RemapContext_RemapObjectRef(reference, context);
    if (flags != 0) RemapContext_PopFlags(context);
}

void LevelRecord_SchemaTransfer(SchemaTreeWriter* w, const LevelRecord* record, const char* name) {
    Stream_BeginNode(w, name, kLevelTypeName, record, 0);
    const int32_t modes[3] = {record->levelModeA, record->levelModeB, record->levelModeC};
    for (int i = 0; i < 3; ++i) Node(w, kLevelModeNames[i], modes[i]);
    for (int i = 0; i < 4; ++i) BoolNode(w, kLevelFlagNames[i], i == 3);
    Stream_EndNode(w);
}

void LevelRecord_BinaryRead(BinaryStreamReader* r, LevelRecord* record) {
    int32_t* modes[3] = {&record->levelModeA, &record->levelModeB, &record->levelModeC};
    for (int32_t* m : modes) {
        int32_t local = *m;
        BinaryStreamReader_Read(r, &local);
        *m = local;
    }
    for (uint8_t& flag : record->levelFlag) ReadByte(r, &flag);
    BinaryStreamReader_Align(r);
}

void WordArray_SchemaNodes(SchemaTreeWriter* w, const LabeledArray<uint32_t>* array) {
    static const int32_t kScratchCount = 0;
    Stream_BeginNode(w, kSchemaArrayFieldName, schema_type::kArray, array, 0);
    SchemaTreeWriter_Current(w).arrayFlags |= kSchemaNodeIsArray;
    SchemaTree_ValueNode(w, kSchemaArraySizeName, kScratchCount);
    SchemaTree_PlainElement<uint32_t>(w);
    SchemaTreeWriter_Current(w).byteSize = -1;
    Stream_EndNode(w);
}

void WordMask64_SchemaNodes(SchemaTreeWriter* w, const WordMask64* mask, const char* name) {
    LabeledArray<uint32_t> view = BorrowedView(const_cast<uint32_t*>(mask->words), 2);
    Stream_BeginNode(w, name, kMaskTypeName, mask, 0);
    WordArray_SchemaNodes(w, &view);
    Stream_EndNode(w);
    Stream_MarkAligned(w);
}

void WordArray_ResizeZeroFill(LabeledArray<uint32_t>& array, int64_t n) {
    const uint64_t count = n > 0 ? static_cast<uint64_t>(n) : 0;
    if (count > array.Capacity()) LabeledArray_SetCapacity(array, count);
    for (uint64_t i = array.count; i < count; ++i) array.data[i] = 0;
    array.count = count;
}

void WordArray_BinaryRead(BinaryStreamReader* r, LabeledArray<uint32_t>& array) {
    BinaryStreamReader_ReadPlainArray<uint32_t>(
        r, [&](size_t n) { WordArray_ResizeZeroFill(array, static_cast<int64_t>(n)); },
        [&] { return array.data; });
}

void WordMask64_BinaryRead(BinaryStreamReader* r, WordMask64* mask) {
    // Up to two words land in the mask; a longer stored array is consumed into
    // storage of its own (the borrowed view copies on growth) and dropped, so
    // the mask keeps its value.
    LabeledArray<uint32_t> view = BorrowedView(mask->words, 2);
    WordArray_BinaryRead(r, view);
    LabeledArray_FreeAndReset(view);
}

void MaskSetVector_BinaryRead(BinaryStreamReader* r, LabeledArray<MaskSetEntry>& array) {
    BinaryStreamReader_ReadArrayWith(
        r, 16,
        [&](size_t n) {
            if (n > array.Capacity()) LabeledArray_SetCapacity(array, n);
            for (uint64_t i = array.count; i < n; ++i) std::memset(&array.data[i], 0, sizeof(MaskSetEntry));
            array.count = n;
        },
        [&](size_t i) { return array.data + i; },
        [](MaskSetEntry* e, BinaryStreamReader* br) {
            int32_t id = e->entryId;
            BinaryStreamReader_Read(br, &id);
            e->entryId = id;
            for (WordMask64& m : e->masks) WordMask64_BinaryRead(br, &m);
            BinaryStreamReader_Align(br);
        });
}

// ---- the asset ---------------------------------------------------------------------

void RenderSettingsAsset_SchemaTransfer(RenderSettingsAsset* a, SchemaTreeWriter* w) {
    SchemaTreeWriter_Current(w).version = kRenderSettingsAssetVersion;
    for (int slot : kRenderSettingsSlotOrder)
        TypedObjectRef_SchemaNodes(w, &a->modeRefs[slot], kModeRefNames[slot]);
    Node(w, "defaultMode", a->defaultMode);
    ObjectRefVector_SchemaNodes(w, &a->objectList, "objectList", 0);
    SchemaTree_ArrayField(w, "extraList", schema_type::kVector, &a->extraList, [](SchemaTreeWriter* sw) {
        const int32_t scratch = 0;
        RefNode(sw, &scratch, kSchemaArrayDataName, kRefTypeB);
    });
    Node(w, "indexA", a->indexA);
    RefNode(w, &a->refA, "refA", kRefTypeC);
    ObjectRef_SchemaNodesTypeA(w, &a->refB, "refB");
    Node(w, "valueB", a->valueB);
    SchemaTree_Struct3x4Nodes(w, a->vectorValue, "vectorValue", 0);
    for (int i = 0; i < 3; ++i) LevelRecord_SchemaTransfer(w, &a->levels[i], kLevelNames[i]);
    SchemaTree_ArrayField(w, "maskSets", schema_type::kVector, &a->maskSets, [](SchemaTreeWriter* sw) {
        const MaskSetEntry scratch{};
        Stream_BeginNode(sw, kSchemaArrayDataName, kMaskSetTypeName, &scratch, 0);
        Node(sw, "entryId", scratch.entryId);
        for (int i = 0; i < 3; ++i) WordMask64_SchemaNodes(sw, &scratch.masks[i], kMaskNames[i]);
        Stream_MarkAligned(sw);
        Stream_EndNode(sw);
    });
    BoolNode(w, "flagApply", false);
    BoolNode(w, "flagApply2", true);
    BoolNode(w, "flagG", true);
    ObjectRef_SchemaNodesTypeB(w, &a->refC, "refC");
    Node(w, "modeC", a->modeC);
    BoolNode(w, "flagH", true);
    BoolNode(w, "flagI", true);
}

void RenderSettingsAsset_BinaryRead(RenderSettingsAsset* a, BinaryStreamReader* r) {
    for (int slot : kRenderSettingsSlotOrder) {
        BinaryStreamReader_Read(r, &a->modeRefs[slot].refMode);
        BinaryStreamReader_ReadObjectRef(&a->modeRefs[slot].target, r);
    }
    int32_t mode = a->defaultMode;
    BinaryStreamReader_Read(r, &mode);
    a->defaultMode = mode;
    ObjectRefVector_BinaryRead(r, a->objectList);
    ObjectRefVector_BinaryRead(r, a->extraList);
    BinaryStreamReader_Read(r, &a->indexA);
    BinaryStreamReader_ReadObjectRef(&a->refA, r);
    BinaryStreamReader_ReadObjectRef(&a->refB, r);
    BinaryStreamReader_Read(r, &a->valueB);
    BinaryStreamReader_ReadInt32x3(r, a->vectorValue);
    for (LevelRecord& level : a->levels) LevelRecord_BinaryRead(r, &level);
    MaskSetVector_BinaryRead(r, a->maskSets);
    uint8_t apply = a->flagApply;
    ReadByte(r, &apply);
    RenderSettingsAsset_SetFlagApply(a, apply);
    uint8_t apply2 = a->flagApply2;
    ReadByte(r, &apply2);
    if (apply2 != a->flagApply2) {
        a->flagApply2 = apply2;
        if (ChangeTrackingEnabled) ChangeNotify_Fire(a);
        ClassInstances_ForEachApply(a->flagApply);
    }
    BinaryStreamReader_Align(r);
    ReadByte(r, &a->flagG);
    BinaryStreamReader_Align(r);
    BinaryStreamReader_ReadObjectRef(&a->refC, r);
    int32_t modeC = a->modeC;
    BinaryStreamReader_Read(r, &modeC);
    a->modeC = modeC;
    ReadByte(r, &a->flagH);
    BinaryStreamReader_Align(r);
    ReadByte(r, &a->flagI);
    BinaryStreamReader_Align(r);
}

void RenderSettingsAsset_RemapTransfer(RenderSettingsAsset* a, RemapContext* context) {
    for (int slot : kRenderSettingsSlotOrder) RemapContext_RemapObjectRef(&a->modeRefs[slot].target, context);
    for (int32_t& id : a->objectList) RemapContext_RemapObjectRef(&id, context);
    for (int32_t& id : a->extraList) RemapContext_RemapObjectRef(&id, context);
    RemapContext_RemapObjectRef(&a->refA, context);
    RemapContext_RemapObjectRef(&a->refB, context);
    RemapContext_RemapObjectRef(&a->refC, context);
}

const char* g_renderSettingsAssetTypeName = kRenderSettingsAssetTypeName;

namespace {
using Entries = ClassTransferEntries<RenderSettingsAsset, &g_renderSettingsAssetTypeName,
                                     RenderSettingsAsset_SchemaTransfer, nullptr,
                                     RenderSettingsAsset_BinaryRead, nullptr>;
}  // namespace

void RenderSettingsAsset_SchemaEntry(RenderSettingsAsset* a, SchemaTreeWriter* w) { Entries::Schema(a, w); }
void RenderSettingsAsset_BinaryReadEntry(RenderSettingsAsset* a, BinaryStreamReader* r) {
    Entries::BinaryRead(a, r);
}
void RenderSettingsAsset_RemapEntry(RenderSettingsAsset* a, RemapContext* context) {
    RenderSettingsAsset_RemapTransfer(a, context);
}

}  // namespace orrery
