// The one transfer of ProbeVolumeGrid: the base component, then 4-byte
// values and two three-float structs in stored order.
#include "components/probe_volume_grid.h"
#include "serialize/base_component_transfer.h"
#include "serialize/transfer.h"

namespace orrery {
namespace {

template <class T>
void ProbeVolumeGrid_Transfer(ProbeVolumeGrid& g, T& t) {
    BaseComponent_Transfer(g, t);
    t.Field("boundsMode", g.boundsMode, kProbeVolumeEnumNodeFlags);
    t.Field("gridSizeX", g.gridSizeX);
    t.Field("gridSizeY", g.gridSizeY);
    t.Field("gridSizeZ", g.gridSizeZ);
    t.Field("density", g.density);
    t.Field("customSize", g.customSize);
    t.Field("customCenter", g.customCenter);
    t.Field("resolutionMode", g.resolutionMode, kProbeVolumeEnumNodeFlags);
    t.Field("enumA", g.enumA, kProbeVolumeEnumNodeFlags);
    t.Field("refreshMode", g.refreshMode, kProbeVolumeEnumNodeFlags);
    t.Field("enumB", g.enumB, kProbeVolumeEnumNodeFlags);
    t.Field("enumC", g.enumC, kProbeVolumeEnumNodeFlags);
}

}  // namespace

void ProbeVolumeGrid_SchemaTransfer(ProbeVolumeGrid* g, SchemaTreeWriter* w) {
    SchemaTransfer t{w};
    ProbeVolumeGrid_Transfer(*g, t);
}
void ProbeVolumeGrid_BinaryRead(ProbeVolumeGrid* g, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    ProbeVolumeGrid_Transfer(*g, t);
}
void ProbeVolumeGrid_BinaryWrite(ProbeVolumeGrid* g, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    ProbeVolumeGrid_Transfer(*g, t);
}
void ProbeVolumeGrid_CheckedRead(ProbeVolumeGrid* g, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    ProbeVolumeGrid_Transfer(*g, t);
}

}  // namespace orrery
