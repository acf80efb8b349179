/*
 * Builds and destroys the probe set asset and transfers it in four ways: as a schema tree, by
 * plain binary read and write, and by a read checked against a stored tree. All four go through
 * name, mesh, coefficients, point records and flag in that order; order and type names must stay
 * in step, because the checked read uses the tree to find its way through the binary bytes. A
 * completed transfer or a bounds refresh calls the probe change listeners; replacing the keys does
 * not do so here.
 */
#include "serialize/probe_set_asset.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/memory_label.h"
#include "objects/probe_data_build.h"
#include "serialize/base_component_transfer.h"
#include "serialize/checked_array_read.h"
#include "serialize/probe_change_event.h"
#include "serialize/string_field_transfer.h"
#include "serialize/transfer_array_helpers.h"
#include "serialize/value_type_transfer.h"

namespace orrery {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(ProbeSetAsset) == 296);
static_assert(offsetof(ProbeSetAsset, mesh) == 40);
#pragma GCC diagnostic pop

namespace {

constexpr const char* kCoefficientTypeName = "CoefficientSet";
constexpr const char* kPointRecordTypeName = "PointRecord";
constexpr const char* kFixedArrayTypeName = "FixedArray4";
constexpr uint32_t kNameNodeFlags = 0x80001;
constexpr int kFixed = 4;

// Entry i names values[i]. The schema nodes and the checked read take their names from here while
// the binary form moves the 27 floats by position, so this order must match the order in the set.
constexpr const char* kCoefficientNames[27] = {
    "c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8",
    "c9", "c10", "c11", "c12", "c13", "c14", "c15", "c16", "c17",
    "c18", "c19", "c20", "c21", "c22", "c23", "c24", "c25", "c26",
};
const char* CoefficientName(int i) { return kCoefficientNames[i]; }

void RaiseProbeChange() { CallbackList_InvokeAll(ProbeChangeEvent_List()); }

// Point records grow with the default record.
void PointRecords_Resize(LabeledArray<PointRecord>& array, int64_t n) {
    const uint64_t count = n > 0 ? static_cast<uint64_t>(n) : 0;
    if (count > array.Capacity()) LabeledArray_SetCapacity(array, count);
    // Only slots past the old count get the default record: growing from 3 to 5 fills slots 3 and
    // 4. A read may leave parts of a record untouched, and in a new slot those parts then hold
    // defaults. Shrinking keeps the storage.
    for (uint64_t i = array.count; i < count; ++i) array.data[i] = kDefaultPointRecord;
    array.count = count;
}

// A counted fixed array of four: at most four values are kept, the rest of a
// longer stored array is consumed.
template <class T>
void FixedArray_BinaryRead(BinaryStreamReader* r, T (&values)[kFixed]) {
    const int64_t n = BinaryStreamReader_ReadCount(r, sizeof(T));
    // With a stored count of 2, values 2 and 3 keep what they held before. The failure check stops
    // a large count from running on after the stream has failed.
    for (int64_t i = 0; i < n && !r->cache.failed; ++i) {
        T scratch;
        BinaryStreamReader_Read(r, &scratch);
        if (i < kFixed) values[i] = scratch;
    }
}

template <class T>
void FixedArray_BinaryWrite(BinaryStreamWriter* w, const T (&values)[kFixed]) {
    BinaryStreamWriter_Write(w, int32_t{kFixed});
    for (const T& v : values) BinaryStreamWriter_Write(w, v);
}

template <class T>
void FixedArray_CheckedRead(CheckedFieldReader* r, const char* name, T (&values)[kFixed]) {
    T scratch{};
    CheckedFieldReader_ReadArrayWith(
        r, name, kFixedArrayTypeName, SchemaTypeName<T>(), 0, kFixed, [](int32_t) {},
        [&](int32_t i) { return i < kFixed ? &values[i] : &scratch; }, CheckedFieldReader_ReadDirect<sizeof(T)>);
}

void PointRecord_BinaryRead(PointRecord* p, BinaryStreamReader* r) {
    FixedArray_BinaryRead(r, p->index);
    FixedArray_BinaryRead(r, p->factor);
    FixedArray_BinaryRead(r, p->channel);
}

void PointRecord_BinaryWrite(const PointRecord& p, BinaryStreamWriter* w) {
    FixedArray_BinaryWrite(w, p.index);
    FixedArray_BinaryWrite(w, p.factor);
    FixedArray_BinaryWrite(w, p.channel);
}

void PointRecord_CheckedRead(PointRecord* p, CheckedFieldReader* r) {
    FixedArray_CheckedRead(r, "index", p->index);
    FixedArray_CheckedRead(r, "factor", p->factor);
    FixedArray_CheckedRead(r, "channel", p->channel);
}

template <class T>
void FixedArrayNodes(SchemaTreeWriter* w, const char* name) {
    SchemaTree_ArrayField(w, name, kFixedArrayTypeName, nullptr, SchemaTree_PlainElement<T>);
}

void MeshCheckedRead(void* value, CheckedFieldReader* r) { ProbeMesh_CheckedRead(static_cast<ProbeMesh*>(value), r); }

void Fields_CheckedRead(ProbeSetAsset* a, CheckedFieldReader* r) {
    CheckedFieldReader_ReadRefStringMember(r, "name", &a->name);
    const int16_t stored = CheckedFieldReader_StoredVersion(r);
    r->treeCursor->expectedVersion = kProbeSetAssetVersion;
    CheckedFieldReader_ReadNamedStruct(r, "mesh", kProbeMeshTypeName, &a->mesh, MeshCheckedRead);
    CheckedFieldReader_ReadResizedArray(r, "coefficients", kCoefficientTypeName, a->coefficients, CoefficientSet_CheckedRead);
    CheckedFieldReader_ReadArrayWith(
        r, "pointRecords", schema_type::kVector, kPointRecordTypeName, 1, static_cast<int32_t>(a->pointRecords.count),
        [&](int32_t n) { PointRecords_Resize(a->pointRecords, n); }, [&](int32_t i) { return a->pointRecords.data + i; },
        PointRecord_CheckedRead);
    value_transfer_detail::ReadNamed(r, &a->flag, "flag", schema_type::kBool, 0, CheckedFieldReader_ReadDirect1);
    // An asset stored at version 1 or lower ends with flag 0. This has to come after the read of
    // flag, which could otherwise set it again.
    if (stored <= 1) a->flag = 0;
}

}  // namespace

// ---- coefficient sets ------------------------------------------------------------------

void CoefficientSet_SchemaNodes(SchemaTreeWriter* w, const char* fieldName) {
    Stream_BeginNode(w, fieldName, kCoefficientTypeName, nullptr, 0);
    for (int i = 0; i < 27; ++i) SchemaTree_ValueNode(w, CoefficientName(i), 0.0f, 0);
    Stream_EndNode(w);
}

void CoefficientSet_CheckedRead(CoefficientSet* set, CheckedFieldReader* r) {
    for (int i = 0; i < 27; ++i) CheckedFieldReader_ReadValue(r, CoefficientName(i), &set->values[i]);
}

void CoefficientSet_BinaryRead(CoefficientSet* set, BinaryStreamReader* r) {
    for (float& v : set->values) BinaryStreamReader_Read(r, &v);
}

void CoefficientSet_BinaryWrite(const CoefficientSet& set, BinaryStreamWriter* w) {
    for (float v : set.values) BinaryStreamWriter_Write(w, v);
}

// ---- the asset -------------------------------------------------------------------------

ProbeSetAsset::ProbeSetAsset(uint16_t label) : EngineObject(label), name{nullptr}, unstored(0), flag(0) {
    ProbeMesh_Construct(&mesh, 0);
    LabeledArray_Init(coefficients, kProbeViewLabel);
    LabeledArray_Init(pointRecords, kProbeViewLabel);
}

// The mesh needs ProbeMesh_Destroy here; ProbeMesh_Clear would leave the key list storage
// allocated.
ProbeSetAsset::~ProbeSetAsset() {
    LabeledArray_FreeAndReset(pointRecords);
    LabeledArray_FreeAndReset(coefficients);
    ProbeMesh_Destroy(&mesh);
    RefString_Release(&name);
}

void ProbeSetAsset_Construct(void* memory, uint16_t label) { new (memory) ProbeSetAsset(label); }

ProbeSetAsset* ProbeSetAsset_Create(uint16_t label) {
    void* memory = MemoryLabel_Allocate(sizeof(ProbeSetAsset), 8, label, __FILE__, __LINE__);
    ProbeSetAsset_Construct(memory, label);
    return static_cast<ProbeSetAsset*>(memory);
}

void ProbeSetAsset_SchemaTransfer(ProbeSetAsset* a, SchemaTreeWriter* w) {
    static const char kScratchChar = 0;
    Stream_BeginNode(w, kClassRootFieldName, kProbeSetAssetTypeName, a, 0);
    // The index is taken as soon as the class node opens, so the version set below lands on this
    // node and not on one of the children added in between.
    const int64_t classNode = w->currentIndex;
    Stream_BeginNode(w, "name", schema_type::kString, &a->name, kNameNodeFlags);
    SchemaTree_StringNodes(w, &kScratchChar, 1);
    Stream_MarkAligned(w);
    Stream_EndNode(w);
    (*w->nodes)[static_cast<size_t>(classNode)].version = kProbeSetAssetVersion;
    Stream_BeginNode(w, "mesh", kProbeMeshTypeName, &a->mesh, 0);
    ProbeMesh_SchemaTransfer(&a->mesh, w);
    Stream_EndNode(w);
    SchemaTree_ArrayField(w, "coefficients", schema_type::kVector, &a->coefficients,
                          [](SchemaTreeWriter* sw) { CoefficientSet_SchemaNodes(sw, kSchemaArrayDataName); });
    SchemaTree_ArrayField(w, "pointRecords", schema_type::kVector, &a->pointRecords, [](SchemaTreeWriter* sw) {
        Stream_BeginNode(sw, kSchemaArrayDataName, kPointRecordTypeName, nullptr, 0);
        FixedArrayNodes<int32_t>(sw, "index");
        FixedArrayNodes<float>(sw, "factor");
        FixedArrayNodes<uint8_t>(sw, "channel");
        Stream_EndNode(sw);
    });
    SchemaTree_ValueNode(w, "flag", false, 0);
    RaiseProbeChange();
    Stream_EndNode(w);
}

// Reads by position alone, without names or a version, so the bytes must be in the present layout;
// other layouts need the checked read. The listeners are called even if the stream failed part
// way.
void ProbeSetAsset_BinaryRead(ProbeSetAsset* a, BinaryStreamReader* r) {
    BinaryStreamReader_ReadRefString(r, &a->name);
    ProbeMesh_BinaryRead(&a->mesh, r);
    BinaryStreamReader_ReadArrayWith(
        r, sizeof(CoefficientSet), [&](size_t n) { TransferArray_Resize(a->coefficients, static_cast<int32_t>(n)); },
        [&](size_t i) { return a->coefficients.data + i; }, CoefficientSet_BinaryRead);
    // A record's stored size varies because its three fixed arrays carry their own counts. 12 is
    // the least it can take, three four-byte counts with no elements; a full record takes 20 + 20
    // + 8 = 48 bytes.
    BinaryStreamReader_ReadArrayWith(
        r, 12, [&](size_t n) { PointRecords_Resize(a->pointRecords, static_cast<int64_t>(n)); },
        [&](size_t i) { return a->pointRecords.data + i; }, PointRecord_BinaryRead);
    BinaryStreamReader_Align(r);
    BinaryStreamReader_Read(r, &a->flag);
    RaiseProbeChange();
}

void ProbeSetAsset_BinaryWrite(ProbeSetAsset* a, BinaryStreamWriter* w) {
    BinaryStreamWriter_WriteRefString(w, &a->name);
    ProbeMesh_BinaryWrite(&a->mesh, w);
    BinaryStreamWriter_WriteArrayWith<CoefficientSet>(
        w, std::span<const CoefficientSet>(a->coefficients.data, a->coefficients.count), CoefficientSet_BinaryWrite);
    BinaryStreamWriter_WriteArrayWith<PointRecord>(
        w, std::span<const PointRecord>(a->pointRecords.data, a->pointRecords.count), PointRecord_BinaryWrite);
    // Pairs with the align before flag in ProbeSetAsset_BinaryRead. If only one side aligned, flag
    // would be looked for at the wrong byte whenever the records end off the boundary.
    BinaryStreamWriter_Align(w);
    BinaryStreamWriter_Write(w, a->flag);
    RaiseProbeChange();
}

void ProbeSetAsset_CheckedRead(ProbeSetAsset* a, CheckedFieldReader* r) {
    ConversionRoutine conversion = nullptr;
    const int32_t status = Stream_BeginNamedField(r, kClassRootFieldName, kProbeSetAssetTypeName, &conversion, 1);
    // Status 0 leaves the asset as it was and calls no listeners. A positive status reads field by
    // field; a negative one hands the asset to the conversion routine, if one was found. Both then
    // align and call the listeners, even when there was no conversion to run.
    if (status == 0) return;
    if (status > 0) Fields_CheckedRead(a, r);
    else if (conversion != nullptr) conversion(a, r);
    Stream_AlignAfterField(r);
    RaiseProbeChange();
}

// For use when cells or positions change outside a transfer; the transfers recompute the bounds
// themselves.
void ProbeSetAsset_RefreshBounds(ProbeSetAsset* a, RemapContext* context) {
    ProbeMesh_ComputeBounds(&a->mesh.bounds, a->mesh.cells, &a->mesh);
    context->touched = 0;
    RaiseProbeChange();
}

void ProbeSetAsset_SetKeys(ProbeSetAsset* a, const LabeledArray<ProbeKeyEntry>& source) {
    KeyList& keys = a->mesh.keys;
    // Drops the old entries but keeps their storage, which is reused when the new entries fit. An
    // empty source therefore leaves an empty list with its capacity intact.
    keys.end = keys.begin;
    if (source.count > keys.Capacity()) KeyList_Allocate(&keys, source.count);
    for (const ProbeKeyEntry& e : source) *keys.end++ = ProbeKeyEntry{e.first, e.second, e.value, 0};
    // Source entries may come in any order. Duplicate keys are all kept, and std::sort is not
    // stable, so entries that compare equal can end up in either order.
    std::sort(keys.begin, keys.end, ProbeKey_Less);
}

void ProbeSetAsset_Attach(ProbeSetAsset* asset) { ProbeDataHolder_AttachObject(ProbeDataHolder_Global(), asset, 1); }

}  // namespace orrery
