/*
 * Replaces each border texel of six cube faces with the mean of itself and the texels just across
 * its edges. The texel's centre is moved one texel off the face, turned into a direction by
 * FaceDirection, and mapped by Project to the face and texel which that direction hits, so no
 * table of face adjacency is needed. The means are collected first and stored after the last face
 * has been read.
 */
#include "image/cube_face_filter.h"

#include <cmath>
#include <vector>

namespace orrery {

namespace {

struct Dir {
    double x, y, z;
};

// Direction of face coordinates (u, v) in [-1, 1], u to the right, v down.
Dir FaceDirection(int face, double u, double v) {
    switch (face) {
        case 0:
            return {1, -v, -u};
        case 1:
            return {-1, -v, u};
        case 2:
            return {u, 1, v};
        case 3:
            return {u, -1, -v};
        case 4:
            return {u, -v, 1};
        default:
            return {-u, -v, -1};
    }
}

struct Texel {
    int face;
    int32_t x, y;
};

// Maps [-1, 1] to a texel index. The clamp catches c = 1, which with size 4 floors to 4 and
// becomes 3.
int32_t ToTexel(double c, int32_t size) {
    const int32_t t = static_cast<int32_t>(std::floor((c + 1.0) * 0.5 * size));
    return t < 0 ? 0 : (t >= size ? size - 1 : t);
}

// The texel whose centre lies in the direction of d.
Texel Project(const Dir& d, int32_t size) {
    // Inverse of FaceDirection: the largest component picks the face, and dividing by it gives the
    // coordinates. With size 4, stepping left from texel (0, 1) of face 0 gives u = -1.25 and
    // direction (1, 0.25, 1.25), hence face 4 with u = 0.8, v = -0.2, which is texel (3, 1).
    const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    int face;
    double u, v;
    if (ax >= ay && ax >= az) {
        face = d.x > 0 ? 0 : 1;
        u = d.x > 0 ? -d.z / ax : d.z / ax;
        v = -d.y / ax;
    } else if (ay >= az) {
        face = d.y > 0 ? 2 : 3;
        u = d.x / ay;
        v = d.y > 0 ? d.z / ay : -d.z / ay;
    } else {
        face = d.z > 0 ? 4 : 5;
        u = d.z > 0 ? d.x / az : -d.x / az;
        v = -d.y / az;
    }
    return {face, ToTexel(u, size), ToTexel(v, size)};
}

}  // namespace

void CubeFaces_FilterSeams(ColorF* const faces[6], int32_t size) {
    if (size < 1) return;
    const double step = 2.0 / size;
    struct Result {
        Texel at;
        ColorF value;
    };
    std::vector<Result> results;
    for (int face = 0; face < 6; ++face) {
        for (int32_t y = 0; y < size; ++y) {
            for (int32_t x = 0; x < size; ++x) {
                const bool left = x == 0, right = x == size - 1, top = y == 0, bottom = y == size - 1;
                if (!left && !right && !top && !bottom) continue;
                const double u = -1.0 + (x + 0.5) * step, v = -1.0 + (y + 0.5) * step;
                // The centres one texel beyond each border this texel lies on.
                const double outside[4][2] = {{u - step, v}, {u + step, v}, {u, v - step}, {u, v + step}};
                const bool crosses[4] = {left, right, top, bottom};
                ColorF sum = faces[face][int64_t(y) * size + x];
                int n = 1;
                // An edge texel gains one neighbour and a corner two; at size 1 all four flags are
                // set and n reaches 5.
                for (int k = 0; k < 4; ++k) {
                    if (!crosses[k]) continue;
                    const Texel t = Project(FaceDirection(face, outside[k][0], outside[k][1]), size);
                    const ColorF& c = faces[t.face][int64_t(t.y) * size + t.x];
                    sum.r += c.r;
                    sum.g += c.g;
                    sum.b += c.b;
                    sum.a += c.a;
                    ++n;
                }
                const float inv = 1.0f / float(n);
                results.push_back({{face, x, y}, {sum.r * inv, sum.g * inv, sum.b * inv, sum.a * inv}});
            }
        }
    }
    // Storing a mean earlier would feed it into the means of neighbouring texels and make the
    // result depend on face order.
    for (const Result& r : results) faces[r.at.face][int64_t(r.at.y) * size + r.at.x] = r.value;
}

}  // namespace orrery
