// ProbeMesh: probe positions with a tetrahedral cell structure over them
// (inner cells, and outer cells that extend the hull to infinity), their
// ranges and sorted keys, and the transfers in every back end. The bounds
// are never stored: every transfer, the writer included, recomputes them
// from the cells.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/scenes/probe_contribution_store.h"
#include "serialize/binary_stream_reader.h"
#include "serialize/binary_stream_writer.h"
#include "serialize/checked_field_reader.h"
#include "serialize/schema_tree_writer.h"

namespace orrery {

inline constexpr const char* kProbeMeshTypeName = "ProbeMesh";

struct ProbeMesh {
    LabeledArray<ProbeCell> cells;            // label 77
    LabeledArray<ProbePosition> hullVectors;  // label 77, one per position
    ProbeBounds bounds;
    LabeledArray<ProbeRange> ranges;        // label 92
    LabeledArray<ProbePosition> positions;  // label 92
    KeyList keys;
};

// The box of nothing: centre at the empty-box vector, extent its negation.
ProbeBounds ProbeBounds_Empty();

void ProbeMesh_Construct(ProbeMesh* mesh, uint8_t allocatorTag);
// Frees everything but the key list.
void ProbeMesh_Clear(ProbeMesh* mesh);
// Frees everything.
void ProbeMesh_Destroy(ProbeMesh* mesh);
// The box of the positions the cells use; cells with a missing position
// count for nothing.
ProbeBounds* ProbeMesh_ComputeBounds(ProbeBounds* out, const LabeledArray<ProbeCell>& cells,
                                     const ProbeMesh* mesh);

void ProbeMesh_SchemaTransfer(ProbeMesh* mesh, SchemaTreeWriter* writer);
void ProbeMesh_BinaryRead(ProbeMesh* mesh, BinaryStreamReader* reader);
void ProbeMesh_BinaryWrite(ProbeMesh* mesh, BinaryStreamWriter* writer);
void ProbeMesh_CheckedRead(ProbeMesh* mesh, CheckedFieldReader* reader);

}  // namespace orrery
