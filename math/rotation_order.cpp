/*
 * Reorders a three-component vector through a table of index triples chosen by the order; the
 * second table holds the inverses, so Unswizzle undoes Swizzle.
 */
#include "math/rotation_order.h"

namespace orrery {
namespace {

struct Permutation {
    int i0, i1, i2;
};

// Entry k names the input component that lands in output k: order 3, {1, 2, 0}, turns (1, 2, 3)
// into (2, 3, 1), and its inverse {2, 0, 1} turns that back.
constexpr Permutation kSwizzle[6] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
// The inverses: only the two three-cycles differ from their own.
constexpr Permutation kUnswizzle[6] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {2, 0, 1}, {1, 2, 0}, {2, 1, 0}};

void Apply(const Permutation (&table)[6], int32_t order, const float in[3], float out[3]) {
    const Permutation p = order >= 0 && order < 6 ? table[order] : table[0];
    // All three are read before the first write, so in and out may be the same vector.
    const float a = in[p.i0], b = in[p.i1], c = in[p.i2];
    out[0] = a;
    out[1] = b;
    out[2] = c;
}

}  // namespace

void RotationOrder_Swizzle(int32_t order, const float in[3], float out[3]) { Apply(kSwizzle, order, in, out); }
void RotationOrder_Unswizzle(int32_t order, const float in[3], float out[3]) { Apply(kUnswizzle, order, in, out); }

}  // namespace orrery
