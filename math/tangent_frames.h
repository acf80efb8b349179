#pragma once

#include "math/vector_types.h"

namespace orrery {

// Running tangent and bitangent of one triangle corner or one vertex, in
// double so that large meshes sum without drift.
struct TangentAccumulator {
    double tangent[3];
    double bitangent[3];
};
static_assert(sizeof(TangentAccumulator) == 48);

// Contribution of one triangle to each of its corners: the unit texture-space
// tangent and bitangent, scaled by |UV determinant| and by the corner's angle.
// positions: 3 × (x, y, z); uvs: 3 × (u, v). A degenerate UV mapping
// contributes zero.
void Triangle_TangentContributions(const float positions[9], const float uvs[6], TangentAccumulator out[3]);

// Unit tangent orthogonalised against the normal, w = +1 for a right-handed
// frame and -1 otherwise. Degenerate sums take a frame built from fixed axes.
void Tangent_Finalize(const TangentAccumulator& sum, const Vector3f& normal, float outTangent[4]);

}  // namespace orrery
