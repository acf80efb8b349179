/*
 * Gives ProbeSetAsset its lifetime, its stream back ends, key replacement and the copy it hands to
 * the global probe holder. Each back end wraps its stream in a transfer object and passes it to
 * the one field list, ProbeSetAsset_Transfer, so names and order are set in one place. Those
 * entries and the bounds refresh finish by invoking the probe-change list, which tells users of
 * the merged data to rebuild. ProbeSetAsset_SetKeys and ProbeSetAsset_Attach do not invoke it
 * themselves.
 */
#include "serialize/classes/probe_set_asset.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "objects/scenes/probe_data_build.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/classes/probe_change_event.h"
#include "objects/types/class_declaration.h"

namespace orrery {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// A member change that alters the size or moves the mesh stops the build here, so both numbers
// must be updated with the layout.
static_assert(sizeof(ProbeSetAsset) == 296);
static_assert(offsetof(ProbeSetAsset, mesh) == 40);
#pragma GCC diagnostic pop

namespace {

using probe_set_transfer_detail::CoefficientSet_Transfer;

void RaiseProbeChange() { CallbackList_InvokeAll(ProbeChangeEvent_List()); }

}  // namespace

// ---- coefficient sets ------------------------------------------------------------------

void CoefficientSet_SchemaNodes(SchemaTreeWriter* w, const char* fieldName) {
    SchemaTransfer t{w};
    // The field list needs an object to walk, so a zeroed set stands in for a real one.
    CoefficientSet scratch{};
    t.Struct(fieldName, probe_set_transfer_detail::kCoefficientTypeName, scratch,
             [&] { CoefficientSet_Transfer(scratch, t); });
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
    // The shared field list takes a mutable set because the readers fill it through the same code.
    CoefficientSet_Transfer(const_cast<CoefficientSet&>(set), t);
}

// ---- the asset -------------------------------------------------------------------------

ProbeSetAsset::ProbeSetAsset(uint16_t label) : EngineObject(label), name{nullptr}, unstored(0), flag(0) {
    ProbeMesh_Construct(&mesh, 0);
    LabeledArray_Init(coefficients, kProbeViewLabel);
    LabeledArray_Init(pointRecords, kProbeViewLabel);
}

ProbeSetAsset::~ProbeSetAsset() {
    // Members are released in the reverse of the order in which the constructor set them up.
    LabeledArray_FreeAndReset(pointRecords);
    LabeledArray_FreeAndReset(coefficients);
    ProbeMesh_Destroy(&mesh);
    RefString_Release(&name);
}

void ProbeSetAsset_Construct(void* memory, uint16_t label) { new (memory) ProbeSetAsset(label); }

ProbeSetAsset* ProbeSetAsset_Create(uint16_t label) {
    // The object is built in place in labelled memory, so its owner runs the destructor and then
    // releases the memory under the same label instead of using delete.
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
// Writing raises the list as reading does, so a listener cannot take a call as proof that the
// asset's content changed.
void ProbeSetAsset_BinaryWrite(ProbeSetAsset* a, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    ProbeSetAsset_Transfer(*a, t);
    RaiseProbeChange();
}

// Listeners hear of every read that found the asset's node.
void ProbeSetAsset_CheckedRead(ProbeSetAsset* a, CheckedFieldReader* r) {
    ConversionRoutine conversion = nullptr;
    // Status 0 leaves the asset alone and raises nothing. A positive status reads the fields
    // directly. A negative one runs the conversion if there is one; with none the fields stay as
    // they were, but the stream is still aligned and the listeners called.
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
    // Emptying the list this way keeps its storage, so a new allocation is needed only when the
    // source outgrows the capacity.
    keys.end = keys.begin;
    if (source.count > keys.Capacity()) KeyList_Allocate(&keys, source.count);
    // The fourth member is reset to 0 whatever the source holds there.
    for (const ProbeKeyEntry& e : source) *keys.end++ = ProbeKeyEntry{e.first, e.second, e.value, 0};
    // Entries were appended in source order and must be sorted again. Equal keys are all kept,
    // since nothing here removes duplicates.
    std::sort(keys.begin, keys.end, ProbeKey_Less);
}

void ProbeSetAsset_Attach(ProbeSetAsset* asset) {
    ProbeDataHolder_AttachObject(ProbeDataHolder_Global(), asset, 1);
}

bool ProbeSetAsset_ContributionOf(const EngineObject* object, ProbeContribution* out) {
    // The cast also yields null for a null object, so both that and another class return false
    // with the output untouched.
    const auto* asset = dynamic_cast<const ProbeSetAsset*>(object);
    if (asset == nullptr) return false;
    const ProbeMesh& mesh = asset->mesh;
    LabeledArray_AssignRange(out->coefficients, asset->coefficients.begin(), asset->coefficients.end());
    LabeledArray_AssignRange(out->pointRecords, asset->pointRecords.begin(), asset->pointRecords.end());
    LabeledArray_AssignRange(out->ranges, mesh.ranges.begin(), mesh.ranges.end());
    LabeledArray_AssignRange(out->positions, mesh.positions.begin(), mesh.positions.end());
    // The old key storage is freed first because the next call constructs the list anew instead of
    // assigning to it.
    PodVector_FreeStorage(&out->keys);
    KeyList_CopyConstruct(&out->keys, &mesh.keys);
    out->bounds = mesh.bounds;
    // The asset's own tetrahedra spare the holder a rebuild of them when it
    // is the only contribution.
    if (mesh.cells.count != 0) {
        LabeledArray_AssignRange(out->cells.cells, mesh.cells.begin(), mesh.cells.end());
        LabeledArray_AssignRange(out->cells.hullVectors, mesh.hullVectors.begin(), mesh.hullVectors.end());
        // The flag is only set, not cleared, so for a mesh without cells the caller's value
        // stands.
        out->hasCells = 1;
    }
    return true;
}

// The schema and checked read use this same type name constant, so the declared and stored names
// cannot drift apart.
ORRERY_ENGINE_CLASS_NAMED(ProbeSetAsset, kProbeSetAssetTypeName, ::orrery::RootClassDescriptor_Get(), 3503,
                          kClassStored)

}  // namespace orrery
