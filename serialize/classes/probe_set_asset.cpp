#include "serialize/classes/probe_set_asset.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "objects/scenes/probe_data_build.h"
#include "serialize/base_component_transfer.h"
#include "serialize/classes/probe_change_event.h"
#include "serialize/string_field_transfer.h"
#include "serialize/transfer.h"
#include "serialize/transfer_array_helpers.h"
#include "serialize/value_type_transfer.h"
#include "objects/types/class_declaration.h"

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

constexpr const char* kCoefficientNames[27] = {
    "c0",  "c1",  "c2",  "c3",  "c4",  "c5",  "c6",  "c7",  "c8",  "c9",  "c10", "c11", "c12", "c13",
    "c14", "c15", "c16", "c17", "c18", "c19", "c20", "c21", "c22", "c23", "c24", "c25", "c26",
};
const char* CoefficientName(int i) { return kCoefficientNames[i]; }

void RaiseProbeChange() { CallbackList_InvokeAll(ProbeChangeEvent_List()); }

// A counted fixed array of four: at most four values are kept, the rest of a
// longer stored array is consumed. The binary form pads nothing after it.
template <class T>
struct FixedArrayCodec {
    using V = T[kFixed];
    // No alignment mark: a stored array of three bytes is followed at once
    // by the next field, as the binary reader reads it.
    static void Schema(SchemaTreeWriter* w, const V&, const char* name, uint32_t) {
        SchemaTree_ArrayField(w, name, kFixedArrayTypeName, nullptr, SchemaTree_PlainElement<T>, 0, false);
    }
    static void Checked(CheckedFieldReader* r, V* values, const char* name) {
        T scratch{};
        CheckedFieldReader_ReadArrayWith(
            r, name, kFixedArrayTypeName, SchemaTypeName<T>(), 0, kFixed, [](int32_t) {},
            [&](int32_t i) { return i < kFixed ? &(*values)[i] : &scratch; },
            CheckedFieldReader_ReadDirect<sizeof(T)>);
    }
    static void Read(BinaryStreamReader* r, V* values) {
        const int64_t n = BinaryStreamReader_ReadCount(r, sizeof(T));
        for (int64_t i = 0; i < n && !r->cache.failed; ++i) {
            T scratch;
            BinaryStreamReader_Read(r, &scratch);
            if (i < kFixed) (*values)[i] = scratch;
        }
    }
    static void Write(BinaryStreamWriter* w, const V& values) {
        BinaryStreamWriter_Write(w, int32_t{kFixed});
        for (const T& v : values) BinaryStreamWriter_Write(w, v);
    }
};

const auto kPointRecordElement =
    MakeRecordElement<PointRecord>(kPointRecordTypeName, 12, [](PointRecord& p, auto& t) {
        t.template With<FixedArrayCodec<int32_t>>("index", p.index);
        t.template With<FixedArrayCodec<float>>("factor", p.factor);
        t.template With<FixedArrayCodec<uint8_t>>("channel", p.channel);
    });

// Point records grow with the default record.
struct PointRecordElements {
    LabeledArray<PointRecord>& array;
    size_t Count() const { return array.count; }
    void Resize(size_t n) {
        if (n > array.Capacity()) LabeledArray_SetCapacity(array, n);
        for (uint64_t i = array.count; i < n; ++i) array.data[i] = kDefaultPointRecord;
        array.count = n;
    }
    PointRecord& At(size_t i) { return array.data[i]; }
};

template <class T>
void CoefficientSet_Transfer(CoefficientSet& set, T& t) {
    for (int i = 0; i < 27; ++i) t.Field(CoefficientName(i), set.values[i]);
}

const auto kCoefficientElement =
    MakeRecordElement<CoefficientSet>(kCoefficientTypeName, sizeof(CoefficientSet),
                                      [](CoefficientSet& set, auto& t) { CoefficientSet_Transfer(set, t); });

struct MeshCodec {
    static void Schema(SchemaTreeWriter* w, const ProbeMesh& mesh, const char* name, uint32_t) {
        Stream_BeginNode(w, name, kProbeMeshTypeName, &mesh, 0);
        ProbeMesh_SchemaTransfer(const_cast<ProbeMesh*>(&mesh), w);
        Stream_EndNode(w);
    }
    static void Checked(CheckedFieldReader* r, ProbeMesh* mesh, const char* name) {
        CheckedFieldReader_ReadNamedStruct(r, name, kProbeMeshTypeName, mesh,
                                           [](void* value, CheckedFieldReader* cr) {
                                               ProbeMesh_CheckedRead(static_cast<ProbeMesh*>(value), cr);
                                           });
    }
    static void Read(BinaryStreamReader* r, ProbeMesh* mesh) { ProbeMesh_BinaryRead(mesh, r); }
    static void Write(BinaryStreamWriter* w, const ProbeMesh& mesh) {
        ProbeMesh_BinaryWrite(const_cast<ProbeMesh*>(&mesh), w);
    }
};

// The fields inside the class root; the version is that of the class node.
template <class T>
void ProbeSetAsset_Transfer(ProbeSetAsset& a, T& t) {
    t.template With<RefStringFieldCodec>("name", a.name, kNameNodeFlags);
    const int16_t stored = t.Version(kProbeSetAssetVersion);
    t.template With<MeshCodec>("mesh", a.mesh);
    t.Array("coefficients", schema_type::kVector, LabeledArrayElements<CoefficientSet>{a.coefficients},
            kCoefficientElement);
    t.Array("pointRecords", schema_type::kVector, PointRecordElements{a.pointRecords}, kPointRecordElement);
    t.Align();
    t.Bool("flag", a.flag);
    // Version 1 stored a flag of another meaning.
    if (stored <= 1) a.flag = 0;
}

}  // namespace

// ---- coefficient sets ------------------------------------------------------------------

void CoefficientSet_SchemaNodes(SchemaTreeWriter* w, const char* fieldName) {
    SchemaTransfer t{w};
    CoefficientSet scratch{};
    t.Struct(fieldName, kCoefficientTypeName, scratch, [&] { CoefficientSet_Transfer(scratch, t); });
}
void CoefficientSet_CheckedRead(CoefficientSet* set, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    CoefficientSet_Transfer(*set, t);
}
void CoefficientSet_BinaryRead(CoefficientSet* set, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    CoefficientSet_Transfer(*set, t);
}
void CoefficientSet_BinaryWrite(const CoefficientSet& set, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    CoefficientSet_Transfer(const_cast<CoefficientSet&>(set), t);
}

// ---- the asset -------------------------------------------------------------------------

ProbeSetAsset::ProbeSetAsset(uint16_t label) : EngineObject(label), name{nullptr}, unstored(0), flag(0) {
    ProbeMesh_Construct(&mesh, 0);
    LabeledArray_Init(coefficients, kProbeViewLabel);
    LabeledArray_Init(pointRecords, kProbeViewLabel);
}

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
    SchemaTree_ClassRoot(w, kProbeSetAssetTypeName, a, [&] {
        SchemaTransfer t{w};
        ProbeSetAsset_Transfer(*a, t);
        RaiseProbeChange();
    });
}

void ProbeSetAsset_BinaryRead(ProbeSetAsset* a, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    ProbeSetAsset_Transfer(*a, t);
    RaiseProbeChange();
}
void ProbeSetAsset_BinaryWrite(ProbeSetAsset* a, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    ProbeSetAsset_Transfer(*a, t);
    RaiseProbeChange();
}

// Listeners hear of every read that found the asset's node.
void ProbeSetAsset_CheckedRead(ProbeSetAsset* a, CheckedFieldReader* r) {
    ConversionRoutine conversion = nullptr;
    const int32_t status =
        Stream_BeginNamedField(r, kClassRootFieldName, kProbeSetAssetTypeName, &conversion, 1);
    if (status == 0) return;
    if (status > 0) {
        CheckedReadTransfer t{r};
        ProbeSetAsset_Transfer(*a, t);
    } else if (conversion != nullptr) {
        conversion(a, r);
    }
    Stream_AlignAfterField(r);
    RaiseProbeChange();
}

void ProbeSetAsset_RefreshBounds(ProbeSetAsset* a, RemapContext* context) {
    ProbeMesh_ComputeBounds(&a->mesh.bounds, a->mesh.cells, &a->mesh);
    context->touched = 0;
    RaiseProbeChange();
}

void ProbeSetAsset_SetKeys(ProbeSetAsset* a, const LabeledArray<ProbeKeyEntry>& source) {
    KeyList& keys = a->mesh.keys;
    keys.end = keys.begin;
    if (source.count > keys.Capacity()) KeyList_Allocate(&keys, source.count);
    for (const ProbeKeyEntry& e : source) *keys.end++ = ProbeKeyEntry{e.first, e.second, e.value, 0};
    std::sort(keys.begin, keys.end, ProbeKey_Less);
}

void ProbeSetAsset_Attach(ProbeSetAsset* asset) {
    ProbeDataHolder_AttachObject(ProbeDataHolder_Global(), asset, 1);
}

ORRERY_ENGINE_CLASS_NAMED(ProbeSetAsset, kProbeSetAssetTypeName, ::orrery::RootClassDescriptor_Get(), 3503,
                          kClassStored)

}  // namespace orrery
