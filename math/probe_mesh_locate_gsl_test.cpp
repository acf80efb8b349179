// The polynomial solvers against GSL's over random coefficients.
#include <gsl/gsl_poly.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "math/probe_mesh_locate.h"

namespace orrery {
namespace {

// Relative for |b| above 1 and absolute below it, so roots close to 0 are not held to a vanishing
// tolerance: at 1e-9 a root of 20 may differ by 2e-8.
bool Near(double a, double b, double relative) {
    return std::fabs(a - b) <= relative * std::max(1.0, std::fabs(b));
}

TEST(SolversAgainstGsl, CubicRootsAgree) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> coefficient(-10.0, 10.0);
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        const double a = coefficient(random), b = coefficient(random), c = coefficient(random);
        double ours[3], theirs[3];
        const int n = SolveCubic(a, b, c, &ours[0], &ours[1], &ours[2]);
        const int m = gsl_poly_solve_cubic(a, b, c, &theirs[0], &theirs[1], &theirs[2]);
        // Near a double root the two may split the count differently.
        const double q = b / 3.0 - a * a / 9.0, h = a * a * a / 27.0 - a * b / 6.0 + c / 2.0;
        // This is SolveCubic's D computed again; it is 0 where two roots meet, and rounding then
        // decides between one root and three.
        if (std::fabs(h * h + q * q * q) < 1e-9) continue;
        ASSERT_EQ(n, m) << a << " " << b << " " << c;
        // SolveCubic returns three roots by angle, not by size, so they are sorted before being
        // paired.
        std::sort(ours, ours + (n == 3 ? 3 : 1));
        std::sort(theirs, theirs + (m == 3 ? 3 : 1));
        for (int k = 0; k < n; ++k)
            EXPECT_TRUE(Near(ours[k], theirs[k], 1e-9)) << ours[k] << " " << theirs[k];
        ++compared;
    }
    // Keeps the skip above from quietly emptying the test.
    EXPECT_GT(compared, 19000);
}

TEST(SolversAgainstGsl, QuadraticRootsAgree) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<float> coefficient(-10.0f, 10.0f);
    for (int i = 0; i < 20000; ++i) {
        const float a = coefficient(random), b = coefficient(random), c = coefficient(random);
        float ours[2] = {0, 0};
        double theirs[2] = {0, 0};
        const int n = SolveQuadratic(a, b, c, &ours[0], &ours[1]);
        const int m = gsl_poly_solve_quadratic(a, b, c, &theirs[0], &theirs[1]);
        const float disc = b * b - 4 * a * c;
        if (std::fabs(disc) < 1e-3f || std::fabs(a) < 1e-3f) continue;  // the edge of the two counts
        ASSERT_EQ(n, m) << a << " " << b << " " << c;
        // A negative a makes r0 the smaller root, so the order is settled before the roots are
        // paired.
        if (n == 2 && ours[0] > ours[1]) std::swap(ours[0], ours[1]);
        if (m == 2 && theirs[0] > theirs[1]) std::swap(theirs[0], theirs[1]);
        // SolveQuadratic rounds its roots to float, which rules out the 1e-9 used for the cubic.
        for (int k = 0; k < n; ++k)
            EXPECT_TRUE(Near(ours[k], theirs[k], 1e-5)) << ours[k] << " " << theirs[k];
    }
}

}  // namespace
}  // namespace orrery
