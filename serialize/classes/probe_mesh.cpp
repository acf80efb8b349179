/*
 * Manages the storage of a probe mesh, derives its bounds and starts its transfers. Construct
 * comes first and Destroy last; Clear in between drops the arrays but leaves the keys. The four
 * transfer functions each wrap their stream and run the same template, so stored order is decided
 * in one place, and each run ends by recomputing the bounds.
 */
#include "serialize/classes/probe_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace orrery {
namespace {

constexpr float kEmptyBoxValue = INFINITY;

}  // namespace

ProbeBounds ProbeBounds_Empty() {
    return {{kEmptyBoxValue, kEmptyBoxValue, kEmptyBoxValue},
            {-kEmptyBoxValue, -kEmptyBoxValue, -kEmptyBoxValue}};
}

// Overwrites the key list without freeing it, so a mesh that already holds keys must be destroyed
// first.
void ProbeMesh_Construct(ProbeMesh* mesh, uint8_t allocatorTag) {
    LabeledArray_Init(mesh->cells, kProbeViewLabel);
    LabeledArray_Init(mesh->hullVectors, kProbeViewLabel);
    mesh->bounds = ProbeBounds_Empty();
    LabeledArray_Init(mesh->ranges, kProbeDataLabel);
    LabeledArray_Init(mesh->positions, kProbeDataLabel);
    mesh->keys = KeyList{};
    mesh->keys.allocatorTag = allocatorTag;
}

void ProbeMesh_Clear(ProbeMesh* mesh) {
    LabeledArray_FreeAndReset(mesh->hullVectors);
    LabeledArray_FreeAndReset(mesh->cells);
    LabeledArray_FreeAndReset(mesh->ranges);
    LabeledArray_FreeAndReset(mesh->positions);
    mesh->bounds = ProbeBounds_Empty();
}

void ProbeMesh_Destroy(ProbeMesh* mesh) {
    PodVector_FreeStorage(&mesh->keys);
    ProbeMesh_Clear(mesh);
}

// out may be the mesh's own bounds, as in RefreshBounds, since only the cells and positions are
// read.
ProbeBounds* ProbeMesh_ComputeBounds(ProbeBounds* out, const LabeledArray<ProbeCell>& cells,
                                     const ProbeMesh* mesh) {
    *out = ProbeBounds_Empty();
    // With no cells, the sums below would add infinity to minus infinity and give NaN instead of
    // the empty box.
    if (cells.count == 0) return out;
    float lo[3] = {kEmptyBoxValue, kEmptyBoxValue, kEmptyBoxValue};
    float hi[3] = {-kEmptyBoxValue, -kEmptyBoxValue, -kEmptyBoxValue};
    const uint64_t n = mesh->positions.count;
    for (const ProbeCell& c : cells) {
        // A negative fourth vertex marks a cell with only three positions.
        const int used = c.vertex[3] >= 0 ? 4 : 3;
        bool present = true;
        // As unsigned, -1 becomes 4294967295, so one comparison rejects negative and too large
        // indices alike.
        for (int i = 0; i < used; ++i) present = present && static_cast<uint32_t>(c.vertex[i]) < n;
        if (!present) continue;
        for (int i = 0; i < used; ++i) {
            const ProbePosition& p = mesh->positions[static_cast<uint32_t>(c.vertex[i])];
            const float v[3] = {p.x, p.y, p.z};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], v[a]);
                hi[a] = std::max(hi[a], v[a]);
            }
        }
    }
    // Corners become centre and half size: 0 to 6 on an axis gives centre 3 and extent 3.
    for (int a = 0; a < 3; ++a) {
        out->center[a] = (lo[a] + hi[a]) * 0.5f;
        out->extent[a] = (hi[a] - lo[a]) * 0.5f;
    }
    return out;
}

void ProbeMesh_SchemaTransfer(ProbeMesh* mesh, SchemaTreeWriter* w) {
    SchemaTransfer t{w};
    ProbeMesh_Transfer(*mesh, t);
}
void ProbeMesh_BinaryRead(ProbeMesh* mesh, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    ProbeMesh_Transfer(*mesh, t);
}
void ProbeMesh_BinaryWrite(ProbeMesh* mesh, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    ProbeMesh_Transfer(*mesh, t);
}
void ProbeMesh_CheckedRead(ProbeMesh* mesh, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    ProbeMesh_Transfer(*mesh, t);
}

}  // namespace orrery
