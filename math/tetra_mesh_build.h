// Tetrahedral cells over a set of probe positions: the Delaunay cells of the
// points (from TetGen) plus one outer cell per hull face that extends the hull
// to infinity along per-position hull vectors, with neighbours linked both
// ways and each cell's interpolation matrix filled in. Any thread; touches
// only what it is given.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/scenes/probe_contribution_store.h"
#include "objects/scenes/probe_data_build.h"

namespace orrery {

// vertex[3] of an outer cell: the extrusion equation is a cubic (-1) or,
// when the three hull vectors are nearly coplanar, a quadratic (-2).
inline constexpr int32_t kOuterCellCubic = -1;
inline constexpr int32_t kOuterCellQuadratic = -2;

// Replaces cells and hullVectors (one per position). Fewer than four
// positions, or positions all in one plane, give no cells and no hull
// vectors. Returns false when the points could not be tetrahedralised.
bool TetraMesh_BuildCells(const ProbePosition* positions, uint64_t count, LabeledArray<ProbeCell>* cells,
                          LabeledArray<ProbePosition>* hullVectors);

// Per-cell data of cells whose first tetrahedronCount entries are
// tetrahedra and the rest outer cells (three face vertices, the tetrahedron
// behind in neighbour slot 3): the tetrahedra's matrices and orientation
// bytes (unstored: 1 for a non-negative triple product of the normalised
// edges), the outer cells' winding and edge neighbours, every tetrahedron's
// neighbours opposite the vertex they lack, the angle-weighted vertex normals
// (hullVectors) and the outer cells' coefficients. False for cells that do
// not fit that shape.
bool TetraMesh_ComputeCellData(const ProbePosition* positions, uint64_t count, LabeledArray<ProbeCell>* cells,
                               LabeledArray<ProbePosition>* hullVectors, int32_t tetrahedronCount);
// Swaps the cell that holds the positions' centroid (found from cell 0) into
// place 0, exchanging 0 and its old index in every neighbour slot.
void TetraMesh_MoveCentreCellFirst(const ProbePosition* positions, uint64_t count,
                                   LabeledArray<ProbeCell>* cells, LabeledArray<ProbePosition>* hullVectors);

// The builder the probe data build is given (g_tetraMeshHooks): the
// cells and hull vectors of the set's combined positions.
void TetraMesh_BuildCombinedSet(ProbeCombinedSet* set);

}  // namespace orrery
