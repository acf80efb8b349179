/*
 * Evaluates the nine lighting terms for one direction without normalising it: a vector of length 2
 * would double out[1] to out[3] and quadruple products such as x * y.
 */
#include "math/coefficient_basis.h"

namespace orrery {

void CoefficientBasis_Evaluate(const float direction[3], float out[kCoefficientBasisTerms]) {
    const float x = direction[0], y = direction[1], z = direction[2];
    out[0] = kCoefficientBasis0;
    out[1] = kCoefficientBasis1 * y;
    out[2] = kCoefficientBasis1 * z;
    out[3] = kCoefficientBasis1 * x;
    out[4] = kCoefficientBasis2 * x * y;
    out[5] = kCoefficientBasis2 * y * z;
    out[6] = kCoefficientBasis20 * (3 * z * z - 1);
    out[7] = kCoefficientBasis2 * x * z;
    out[8] = kCoefficientBasis22 * (x * x - y * y);
}

}  // namespace orrery
