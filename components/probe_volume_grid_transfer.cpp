// The one transfer of ProbeGridVolume: the base component, then 4-byte
// values and two three-float structs in stored order.
#include "components/probe_grid_volume.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/transfer.h"
#include "serialize/json/json_transfer.h"

namespace orrery {
namespace {

// A single field list serves five directions: describing the schema, reading binary, writing
// binary, checked reading and writing JSON. Each entry point at the end instantiates the template
// with its own transfer type, and the order of the Field calls sets the order of the stored
// values. Reordering, adding or removing a call therefore changes every direction at once, and
// bytes written earlier no longer line up for the plain binary read.
template <class T>
void ProbeGridVolume_Transfer(ProbeGridVolume& g, T& t) {
    BaseComponent_Transfer(g, t);
    t.Field("boundsMode", g.boundsMode, kProbeVolumeEnumNodeFlags);
    t.Field("gridSizeX", g.customGridResolution[0]);
    t.Field("gridSizeY", g.customGridResolution[1]);
    t.Field("gridSizeZ", g.customGridResolution[2]);
    t.Field("density", g.density);
    t.Field("customSize", g.customSize);
    t.Field("customCenter", g.customCenter);
    t.Field("resolutionMode", g.resolutionMode, kProbeVolumeEnumNodeFlags);
    // The key need not match the member: samplePlacement, renderMode and preferHalfFormat go out
    // as enumA, enumB and enumC, so renaming a member leaves the stored names alone.
    t.Field("enumA", g.samplePlacement, kProbeVolumeEnumNodeFlags);
    t.Field("refreshMode", g.refreshMode, kProbeVolumeEnumNodeFlags);
    t.Field("enumB", g.renderMode, kProbeVolumeEnumNodeFlags);
    t.Field("enumC", g.preferHalfFormat, kProbeVolumeEnumNodeFlags);
}

}  // namespace

void ProbeGridVolume_SchemaTransfer(ProbeGridVolume* g, SchemaTreeWriter* w) {
    SchemaTransfer t{w};
    ProbeGridVolume_Transfer(*g, t);
}
void ProbeGridVolume_BinaryRead(ProbeGridVolume* g, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    ProbeGridVolume_Transfer(*g, t);
}
void ProbeGridVolume_BinaryWrite(ProbeGridVolume* g, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    ProbeGridVolume_Transfer(*g, t);
}
void ProbeGridVolume_CheckedRead(ProbeGridVolume* g, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    ProbeGridVolume_Transfer(*g, t);
}

void ProbeGridVolume_JsonWrite(ProbeGridVolume& object, JsonWriteTransfer& t) {
    ProbeGridVolume_Transfer(object, t);
}

}  // namespace orrery
