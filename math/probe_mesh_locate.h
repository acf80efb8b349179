// Finding the cell of a probe mesh that holds a point, and the point's four
// interpolation weights in it. The walk starts from the caller's last cell,
// so a point that moves a little is found in a step or two; it allocates
// nothing. Any thread, as long as the mesh does not change meanwhile.
#pragma once

#include <cstdint>

#include "serialize/classes/probe_mesh.h"

namespace orrery {

inline constexpr uint32_t kOuterCellWarningFlags = 0x40200;

// False when the walk meets a cell that refers to a position or a neighbour
// that does not exist; the weights then hold the last step's values.
bool TetraMesh_FindContainingCell(const ProbeMesh* mesh, const float p[3], int32_t* index, float w[4]);
void ProbeMesh_OuterCellWeights(const ProbePosition* p0, const ProbePosition* p1, const ProbePosition* p2,
                                const LabeledArray<ProbePosition>& hullVectors, const float p[3],
                                const ProbeCell& cell, float w[4]);
// Real roots of t^3 + a t^2 + b t + c = 0: 1 or 3.
int SolveCubic(double a, double b, double c, double* r0, double* r1, double* r2);
// Real roots of a t^2 + b t + c = 0: 0, 1 or 2.
int SolveQuadratic(float a, float b, float c, float* r0, float* r1);

}  // namespace orrery
