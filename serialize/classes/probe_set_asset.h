// ProbeSetAsset: the stored form of one set of lighting probes: a probe mesh
// with one coefficient set and one point record per probe. Every transfer
// ends by raising the probe-change list, so that users of the merged probe
// data rebuild. The one transfer is defined here, so that every back end
// runs it. Main thread.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/ref_string.h"
#include "objects/identity/engine_object.h"
#include "objects/scenes/probe_contribution_store.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "serialize/classes/probe_mesh.h"
#include "serialize/transfer/string_field_transfer.h"
#include "serialize/transfer/transfer.h"
#include "serialize/transfer/transfer_array_helpers.h"
#include "serialize/transfer/value_type_transfer.h"

namespace orrery {

inline constexpr int16_t kProbeSetAssetVersion = 2;
inline constexpr const char* kProbeSetAssetTypeName = "ProbeSet";

class ProbeSetAsset : public EngineObject {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit ProbeSetAsset(uint16_t label);
    ~ProbeSetAsset() override;

    RefString name;
    ProbeMesh mesh;
    LabeledArray<CoefficientSet> coefficients;  // label 77
    LabeledArray<PointRecord> pointRecords;     // label 77
    uint8_t unstored;
    uint8_t flag;
};

ClassRecord* ProbeSetAsset_Class();

ProbeSetAsset* ProbeSetAsset_Create(uint16_t label);
void ProbeSetAsset_Construct(void* memory, uint16_t label);

namespace probe_set_transfer_detail {

inline constexpr const char* kCoefficientTypeName = "CoefficientSet";
inline constexpr const char* kPointRecordTypeName = "PointRecord";
inline constexpr const char* kFixedArrayTypeName = "FixedArray4";
inline constexpr uint32_t kNameNodeFlags = 0x80001;
inline constexpr int kFixed = 4;

inline constexpr const char* kCoefficientNames[27] = {
    "c0",  "c1",  "c2",  "c3",  "c4",  "c5",  "c6",  "c7",  "c8",  "c9",  "c10", "c11", "c12", "c13",
    "c14", "c15", "c16", "c17", "c18", "c19", "c20", "c21", "c22", "c23", "c24", "c25", "c26",
};
inline const char* CoefficientName(int i) { return kCoefficientNames[i]; }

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
            T scratch{};
            BinaryStreamReader_Read(r, &scratch);
            // A failed read leaves the element as it was.
            if (i < kFixed && !r->cache.failed) (*values)[i] = scratch;
        }
    }
    static void Write(BinaryStreamWriter* w, const V& values) {
        BinaryStreamWriter_Write(w, int32_t{kFixed});
        for (const T& v : values) BinaryStreamWriter_Write(w, v);
    }
};

inline const auto kPointRecordElement =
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

inline const auto kCoefficientElement =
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
    // The mesh's fields for the back ends that write them as a record.
    template <class T>
    static void Fields(ProbeMesh& mesh, T& t) {
        ProbeMesh_Transfer(mesh, t);
    }
};

}  // namespace probe_set_transfer_detail

// The fields inside the class root; the version is that of the class node.
template <class T>
void ProbeSetAsset_Transfer(ProbeSetAsset& a, T& t) {
    using namespace probe_set_transfer_detail;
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

void ProbeSetAsset_SchemaTransfer(ProbeSetAsset* asset, SchemaTreeWriter* writer);
void ProbeSetAsset_BinaryRead(ProbeSetAsset* asset, BinaryStreamReader* reader);
void ProbeSetAsset_BinaryWrite(ProbeSetAsset* asset, BinaryStreamWriter* writer);
// Looks the asset up as the class node by name, then reads its fields.
void ProbeSetAsset_CheckedRead(ProbeSetAsset* asset, CheckedFieldReader* reader);
// The remap pass: the asset holds no references, so it refreshes the bounds.
void ProbeSetAsset_RefreshBounds(ProbeSetAsset* asset, RemapContext* context);
// Replaces the mesh's keys and sorts them.
void ProbeSetAsset_SetKeys(ProbeSetAsset* asset, const LabeledArray<ProbeKeyEntry>& source);

// One user fewer of the asset's contribution in the global holder.
void ProbeSetAsset_Attach(ProbeSetAsset* asset);

// The contribution a probe set asset gives the global holder when a scene
// that uses it loads: copies of its coefficient sets, point records, ranges,
// positions, keys and bounds, and its cells when the mesh has any. False for
// any other object. The serialize module installs it as the holder's source.
bool ProbeSetAsset_ContributionOf(const EngineObject* object, ProbeContribution* out);

// Coefficient sets: 27 floats, 108 bytes in binary form.
void CoefficientSet_SchemaNodes(SchemaTreeWriter* writer, const char* fieldName);
void CoefficientSet_CheckedRead(CoefficientSet* set, CheckedFieldReader* reader);
void CoefficientSet_BinaryRead(CoefficientSet* set, BinaryStreamReader* reader);
void CoefficientSet_BinaryWrite(const CoefficientSet& set, BinaryStreamWriter* writer);

}  // namespace orrery
