// ProbeSetAsset: the stored form of one set of lighting probes: a probe mesh
// with one coefficient set and one point record per probe. Every transfer
// ends by raising the probe-change list, so that users of the merged probe
// data rebuild. Main thread.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/ref_string.h"
#include "objects/identity/engine_object.h"
#include "objects/scenes/probe_contribution_store.h"
#include "serialize/object_reference_transfer.h"
#include "serialize/classes/probe_mesh.h"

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

// Coefficient sets: 27 floats, 108 bytes in binary form.
void CoefficientSet_SchemaNodes(SchemaTreeWriter* writer, const char* fieldName);
void CoefficientSet_CheckedRead(CoefficientSet* set, CheckedFieldReader* reader);
void CoefficientSet_BinaryRead(CoefficientSet* set, BinaryStreamReader* reader);
void CoefficientSet_BinaryWrite(const CoefficientSet& set, BinaryStreamWriter* writer);

}  // namespace orrery
