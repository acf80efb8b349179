#include "image/outline/alpha_outline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <map>
#include <unordered_map>
#include <utility>

#include <tess2/tess2.h>

#include "image/outline_generator.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

// Eight neighbours clockwise on screen (y down), starting east.
constexpr int kStepX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kStepY[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr float kAreaFactor = 0.5f;
constexpr float kRunTolerance = 0.5f;
constexpr float kSmallHoleFraction = 0.001f;
constexpr float kAutoDetailBase = 0.6f, kAutoDetailAreaWeight = 0.25f, kAutoLow = 0.1f, kAutoHigh = 1.0f;
// A point goes when it lies within this fraction of the outline's size of
// the line through its neighbours: relative, so a small outline keeps the
// corners a fixed distance would take from it.
constexpr float kCollinearTolerance = 1e-3f;
constexpr float kMergeTolerance = 1e-4f;
constexpr int kRunDirections = 2;

void InitMask(AlphaMask* m, int32_t w, int32_t h) {
    m->width = w;
    m->height = h;
    m->bits.assign((static_cast<size_t>(w) * static_cast<size_t>(h) + 31) >> 5, 0u);
}

int Direction(int dx, int dy) {
    for (int d = 0; d < 8; ++d)
        if (kStepX[d] == (dx > 0) - (dx < 0) && kStepY[d] == (dy > 0) - (dy < 0)) return d;
    return 0;
}

float Cross(const OutlinePoint& a, const OutlinePoint& b, const OutlinePoint& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool SegmentsCross(const OutlinePoint& a, const OutlinePoint& b, const OutlinePoint& c,
                   const OutlinePoint& d) {
    const float d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

float SignedArea(const std::vector<OutlinePoint>& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const OutlinePoint& u = p[i];
        const OutlinePoint& v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return a * kAreaFactor;
}

// Keeps the end points of a run, splitting it where a point lies too far
// from the line through its ends.
void ReduceRun(const std::vector<OutlinePoint>& p, size_t first, size_t last,
               std::vector<OutlinePoint>* out) {
    const float a = p[last].y - p[first].y, b = p[first].x - p[last].x;
    const float c = -(a * p[first].x + b * p[first].y);
    float worst = 0;
    size_t at = first;
    for (size_t i = first + 1; i < last; ++i) {
        const float d = std::fabs(a * p[i].x + b * p[i].y + c);
        if (d > worst) {
            worst = d;
            at = i;
        }
    }
    if (at != first && worst > kRunTolerance * std::max(std::fabs(a), std::fabs(b))) {
        ReduceRun(p, first, at, out);
        ReduceRun(p, at, last, out);
    } else {
        out->push_back(p[last]);
    }
}

std::vector<OutlinePoint> ReduceToRuns(const std::vector<OutlinePoint>& traced) {
    const size_t n = traced.size();
    std::vector<OutlinePoint> closed(traced);
    closed.push_back(traced[0]);
    std::vector<OutlinePoint> out;
    size_t runStart = 0;
    int firstDir = -1;
    int used = 0;
    int lastDir = -1;
    for (size_t i = 0; i < n; ++i) {
        const int d = Direction(static_cast<int>(closed[i + 1].x - closed[i].x),
                                static_cast<int>(closed[i + 1].y - closed[i].y));
        if (firstDir < 0) {
            firstDir = d;
            used = 1;
            lastDir = d;
            continue;
        }
        const int turn = std::min((d - firstDir + 8) % 8, (firstDir - d + 8) % 8);
        if (d != lastDir) ++used;
        if (turn > 1 || used > kRunDirections) {
            ReduceRun(closed, runStart, i, &out);
            runStart = i;
            firstDir = d;
            used = 1;
        }
        lastDir = d;
    }
    ReduceRun(closed, runStart, n, &out);
    // The last kept point closes the loop at point 0: rotate so the outline
    // starts there.
    if (!out.empty()) std::rotate(out.begin(), out.end() - 1, out.end());
    return out;
}

// Follows the boundary of the set corners from (sx, sy), the first set bit
// in row-major order: from each corner the eight neighbours are searched in
// turn, starting from the step that led there, for the first set one; the
// walk ends back at the start or where no neighbour is set.
void WalkBoundary(const AlphaMask& grid, int32_t sx, int32_t sy, std::vector<OutlinePoint>* points) {
    const int32_t w = grid.width, h = grid.height;
    points->clear();
    points->push_back(OutlinePoint{static_cast<float>(sx), static_cast<float>(sy)});
    int32_t cx = sx, cy = sy, dir = 0;
    const size_t limit = static_cast<size_t>(w) * static_cast<size_t>(h) * 4 + 8;
    for (size_t steps = 0; steps < limit; ++steps) {
        bool moved = false;
        for (int k = 0; k < 8; ++k) {
            const int d = (dir + 6 + k) % 8;
            const int32_t nx = cx + kStepX[d], ny = cy + kStepY[d];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || !grid.Get(nx, ny)) continue;
            cx = nx;
            cy = ny;
            dir = d;
            moved = true;
            break;
        }
        if (!moved || (cx == sx && cy == sy)) break;
        points->push_back(OutlinePoint{static_cast<float>(cx), static_cast<float>(cy)});
    }
}

void ComputeNormalsAndConvexity(std::vector<OutlinePoint>& p) {
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        const OutlinePoint& a = p[(i + n - 1) % n];
        const OutlinePoint& c = p[(i + 1) % n];
        OutlinePoint& b = p[i];
        float ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
        const float lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
        if (lu > 0) ux /= lu, uy /= lu;
        if (lv > 0) vx /= lv, vy /= lv;
        float nx = uy + vy, ny = -(ux + vx);
        const float ln = std::hypot(nx, ny);
        if (ln > 0) {
            b.normalX = nx / ln;
            b.normalY = ny / ln;
        } else {
            b.normalX = 0;
            b.normalY = 1;
        }
        b.convexity = Cross(a, b, c) > 0 ? 1 : -1;
    }
}

}  // namespace

void AlphaMask_BuildFromAlpha(AlphaMask* mask, AlphaMask* corners, const uint8_t* alpha, int32_t pixelStride,
                              int64_t rowStride, int32_t width, int32_t height, uint8_t threshold,
                              int32_t dilation) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    InitMask(mask, width, height);
    InitMask(corners, width + 1, height + 1);
    if (alpha == nullptr || width == 0 || height == 0) return;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (alpha[y * rowStride + int64_t{x} * pixelStride] > threshold) mask->Set(x, y);
    if (dilation != 0) {
        const uint32_t far = static_cast<uint32_t>(width + height);
        std::vector<uint32_t> field(static_cast<size_t>(width) * static_cast<size_t>(height));
        auto at = [&](int32_t x, int32_t y) -> uint32_t& {
            return field[static_cast<size_t>(y) * width + x];
        };
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                uint32_t v = mask->Get(x, y) ? 0 : far;
                if (y > 0) v = std::min(v, at(x, y - 1) + 1);
                if (x > 0) v = std::min(v, at(x - 1, y) + 1);
                at(x, y) = v;
            }
        for (int32_t y = height - 1; y >= 0; --y)
            for (int32_t x = width - 1; x >= 0; --x) {
                uint32_t v = at(x, y);
                if (y + 1 < height) v = std::min(v, at(x, y + 1) + 1);
                if (x + 1 < width) v = std::min(v, at(x + 1, y) + 1);
                at(x, y) = v;
                if (v <= static_cast<uint32_t>(std::abs(dilation))) mask->Set(x, y);
            }
    }
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (mask->Get(x, y)) {
                corners->Set(x, y);
                corners->Set(x + 1, y);
                corners->Set(x, y + 1);
                corners->Set(x + 1, y + 1);
            }
}

void AlphaMask_Build(AlphaMask* mask, AlphaMask* corners, const uint8_t* rgba, int32_t width, int32_t height,
                     uint8_t threshold, int32_t dilation) {
    AlphaMask_BuildFromAlpha(mask, corners, rgba == nullptr ? nullptr : rgba + 3, 4, int64_t{width} * 4,
                             width, height, threshold, dilation);
}

bool OutlineTracer_Next(OutlineTracer* tracer, std::vector<OutlinePoint>* points, int32_t* kind,
                        float* area) {
    AlphaMask& work = tracer->working;
    const int32_t w = work.width, h = work.height;
    size_t word = 0;
    while (word < work.bits.size() && work.bits[word] == 0) ++word;  // skip empty words
    if (word >= work.bits.size()) return false;
    const uint32_t index =
        static_cast<uint32_t>(word * 32 + static_cast<size_t>(__builtin_ctz(work.bits[word])));
    const int32_t sx = static_cast<int32_t>(index % static_cast<uint32_t>(w)),
                  sy = static_cast<int32_t>(index / static_cast<uint32_t>(w));
    *kind = tracer->corners.Get(sx, sy) ? kOutlineOuter : kOutlineHole;
    WalkBoundary(work, sx, sy, points);
    // A hole shows up as the corners that no set pixel touches, one step
    // inside the transparent pixels; its outline runs through the corners
    // around them, so even a 2 x 2 pixel hole (one such corner) keeps its
    // square.
    std::vector<OutlinePoint> holePoints;
    if (*kind == kOutlineHole) {
        AlphaMask grown;
        InitMask(&grown, w, h);
        std::vector<std::pair<int32_t, int32_t>> stack = {{sx, sy}};
        AlphaMask seen;
        InitMask(&seen, w, h);
        seen.Set(sx, sy);
        while (!stack.empty()) {
            const auto [x, y] = stack.back();
            stack.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int32_t nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    grown.Set(nx, ny);
                    if (seen.Get(nx, ny) || !work.Get(nx, ny) || tracer->corners.Get(nx, ny)) continue;
                    seen.Set(nx, ny);
                    stack.emplace_back(nx, ny);
                }
        }
        size_t first = 0;
        while (first < grown.bits.size() && grown.bits[first] == 0) ++first;
        const uint32_t at =
            static_cast<uint32_t>(first * 32 + static_cast<size_t>(__builtin_ctz(grown.bits[first])));
        WalkBoundary(grown, static_cast<int32_t>(at % static_cast<uint32_t>(w)),
                     static_cast<int32_t>(at / static_cast<uint32_t>(w)), &holePoints);
    }
    *area = SignedArea(*points);

    // Remove the outline: everything it encloses is toggled (the filled inside
    // disappears, its holes and the islands in them stay as set bits), then
    // its own points are cleared. Enclosed = not reachable from outside the
    // grid without crossing an outline point (4-connected, which an
    // 8-connected outline cannot leak through).
    AlphaMask on;
    InitMask(&on, w, h);
    for (const OutlinePoint& p : *points) on.Set(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y));
    const int32_t ew = w + 2, eh = h + 2;
    std::vector<uint8_t> outside(static_cast<size_t>(ew) * static_cast<size_t>(eh), 0);
    std::vector<std::pair<int32_t, int32_t>> stack = {{0, 0}};
    outside[0] = 1;
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
            const int32_t nx = x + dx[k], ny = y + dy[k];
            if (nx < 0 || ny < 0 || nx >= ew || ny >= eh) continue;
            uint8_t& seen = outside[static_cast<size_t>(ny) * ew + nx];
            if (seen) continue;
            if (nx >= 1 && ny >= 1 && nx <= w && ny <= h && on.Get(nx - 1, ny - 1)) continue;
            seen = 1;
            stack.emplace_back(nx, ny);
        }
    }
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (on.Get(x, y))
                work.Clear(x, y);
            else if (!outside[static_cast<size_t>(y + 1) * ew + (x + 1)])
                work.Toggle(x, y);
        }
    if (*kind == kOutlineHole) {
        *points = std::move(holePoints);
        *area = SignedArea(*points);
    }
    return true;
}

void Outline_ComputeBounds(Outline* outline) {
    float b[4] = {INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const OutlinePoint& p : outline->points) {
        b[0] = std::min(b[0], p.x);
        b[1] = std::min(b[1], p.y);
        b[2] = std::max(b[2], p.x);
        b[3] = std::max(b[3], p.y);
    }
    if (outline->points.empty()) std::fill(b, b + 4, 0.0f);
    std::copy(b, b + 4, outline->bounds);
}

bool Outlines_Bounds(const OutlineSet& set, float out[4]) {
    bool any = false;
    float b[4] = {INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const Outline& o : set.outlines) {
        if (o.points.empty()) continue;
        any = true;
        b[0] = std::min(b[0], o.bounds[0]);
        b[1] = std::min(b[1], o.bounds[1]);
        b[2] = std::max(b[2], o.bounds[2]);
        b[3] = std::max(b[3], o.bounds[3]);
    }
    if (!any) return false;
    out[0] = b[0];
    out[1] = b[1];
    out[2] = b[2] - b[0];
    out[3] = b[3] - b[1];
    return true;
}

namespace {

constexpr float kMinNormalDot = 0.25f;  // neighbours whose normals lean this little cannot carry a corner out
constexpr int kConcaveTries = 4;

bool CrossesAny(const std::vector<OutlinePoint>& p, const OutlinePoint& a, const OutlinePoint& b,
                std::initializer_list<size_t> skip) {
    const size_t n = p.size();
    for (size_t j = 0; j < n; ++j) {
        const size_t k = (j + 1) % n;
        bool skipped = false;
        for (size_t s : skip) skipped = skipped || s == j || s == k;
        if (!skipped && SegmentsCross(a, b, p[j], p[k])) return true;
    }
    return false;
}

float TriangleArea(const OutlinePoint& a, const OutlinePoint& b, const OutlinePoint& c) {
    return 0.5f * std::fabs(Cross(a, b, c));
}

// The replacement for a vertex whose removal would cut into the outline:
// its two neighbours move outward along their normals until the segment
// between them passes on the outer side of the vertex, so the outline only
// grows. False when the neighbours' normals cannot carry the corner out.
bool ConcaveReplacement(const std::vector<OutlinePoint>& p, size_t i, OutlinePoint* movedA,
                        OutlinePoint* movedC, float* cost) {
    const size_t n = p.size();
    const size_t ia = (i + n - 1) % n, ic = (i + 1) % n;
    const OutlinePoint &a = p[ia], &b = p[i], &c = p[ic];
    float ex = c.x - a.x, ey = c.y - a.y;
    const float len = std::hypot(ex, ey);
    if (len <= 0) return false;
    ex /= len;
    ey /= len;
    float nx = -ey, ny = ex;  // perpendicular of a -> c, turned toward b
    float d = (b.x - a.x) * nx + (b.y - a.y) * ny;
    if (d < 0) nx = -nx, ny = -ny, d = -d;
    if (d <= 0) return false;
    // Vertex normals share one orientation along the outline; b's own normal
    // tells which way is out.
    const float g = b.normalX * nx + b.normalY * ny >= 0 ? 1.0f : -1.0f;
    const float da = g * (a.normalX * nx + a.normalY * ny), dc = g * (c.normalX * nx + c.normalY * ny);
    if (da < kMinNormalDot || dc < kMinNormalDot) return false;
    const float s = std::clamp(((b.x - a.x) * ex + (b.y - a.y) * ey) / len, 0.0f, 1.0f);
    float t = d / ((1 - s) * da + s * dc);
    for (int tries = 0; tries < kConcaveTries; ++tries, t *= 2) {
        OutlinePoint a2 = a, c2 = c;
        a2.x += g * t * a.normalX;
        a2.y += g * t * a.normalY;
        c2.x += g * t * c.normalX;
        c2.y += g * t * c.normalY;
        // b must lie on the inner side of (or on) the new segment: on the same
        // side as a point one step inward from it.
        const OutlinePoint inward{a2.x - nx, a2.y - ny};
        if (Cross(a2, c2, b) * Cross(a2, c2, inward) < 0) continue;
        *movedA = a2;
        *movedC = c2;
        *cost = std::fabs(Cross(a, a2, c2)) * 0.5f + std::fabs(Cross(a, c2, c)) * 0.5f -
                TriangleArea(a, b, c) + TriangleArea(p[(ia + n - 1) % n], a, a2) +
                TriangleArea(c, c2, p[(ic + 1) % n]);
        return true;
    }
    return false;
}

// Sutherland-Hodgman against one side: keeps points with sign * (v - limit) <= 0.
void ClipSide(std::vector<OutlinePoint>& p, bool alongX, float limit, float sign) {
    if (p.empty()) return;
    std::vector<OutlinePoint> out;
    out.reserve(p.size() + 4);
    auto value = [&](const OutlinePoint& q) { return sign * ((alongX ? q.x : q.y) - limit); };
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const OutlinePoint& u = p[i];
        const OutlinePoint& v = p[(i + 1) % n];
        const float fu = value(u), fv = value(v);
        if (fu <= 0) out.push_back(u);
        if ((fu < 0 && fv > 0) || (fu > 0 && fv < 0)) {
            const float t = fu / (fu - fv);
            out.push_back(OutlinePoint{u.x + (v.x - u.x) * t, u.y + (v.y - u.y) * t});
        }
    }
    p = std::move(out);
}

}  // namespace

void Outline_Simplify(Outline* outline, float detail) {
    outline->points = outline->traced;
    std::vector<OutlinePoint>& p = outline->points;
    if (p.size() <= 4) {
        Outline_ComputeBounds(outline);
        return;
    }
    float tracedBounds[4];
    Outline_ComputeBounds(outline);
    std::copy(outline->bounds, outline->bounds + 4, tracedBounds);
    const size_t budget = std::max<size_t>(
        5, static_cast<size_t>(std::clamp(detail, 0.0f, 1.0f) * static_cast<float>(p.size())));
    // Outlines run clockwise on screen, so the traversal orientation's sign
    // says which vertices may go as they are: on outer outlines those whose
    // removal adds area, on holes those whose removal shrinks the hole. The
    // others (convexity -1 below) are replaced by the concave step, which
    // moves their neighbours outward; either way no set pixel is cut off.
    const float orientation = SignedArea(p) >= 0 ? 1.0f : -1.0f;
    const float side = outline->kind == kOutlineOuter ? -orientation : orientation;
    while (p.size() > budget) {
        ComputeNormalsAndConvexity(p);
        const size_t n = p.size();
        size_t best = n;
        float bestCost = INFINITY;
        OutlinePoint bestA, bestC;
        bool bestMoves = false;
        for (size_t i = 0; i < n; ++i) {
            const size_t ia = (i + n - 1) % n, ic = (i + 1) % n;
            const OutlinePoint& a = p[ia];
            const OutlinePoint& c = p[ic];
            const float cross = side * Cross(a, p[i], c);
            p[i].convexity = cross >= 0 ? 1 : -1;
            OutlinePoint movedA = a, movedC = c;
            float cost = -1.0f;
            bool moves = false;
            if (p[i].convexity >= 1) {
                cost = cross;
                if (cost < bestCost && CrossesAny(p, a, c, {ia, i, ic})) cost = -1.0f;
            } else if (n >= 5 && ConcaveReplacement(p, i, &movedA, &movedC, &cost) && cost >= 0) {
                moves = true;
                const size_t iaa = (ia + n - 1) % n, icc = (ic + 1) % n;
                if (cost < bestCost && (CrossesAny(p, p[iaa], movedA, {iaa, ia, i}) ||
                                        CrossesAny(p, movedA, movedC, {ia, i, ic}) ||
                                        CrossesAny(p, movedC, p[icc], {i, ic, icc})))
                    cost = -1.0f;
            } else {
                cost = -1.0f;
            }
            p[i].cost = cost;
            if (cost < 0 || cost >= bestCost) continue;
            best = i;
            bestCost = cost;
            bestA = movedA;
            bestC = movedC;
            bestMoves = moves;
        }
        if (best == n) break;
        if (bestMoves) {
            p[(best + n - 1) % n].x = bestA.x, p[(best + n - 1) % n].y = bestA.y;
            p[(best + 1) % n].x = bestC.x, p[(best + 1) % n].y = bestC.y;
        }
        p.erase(p.begin() + static_cast<std::ptrdiff_t>(best));
    }
    if (outline->kind == kOutlineOuter) {
        ClipSide(p, true, tracedBounds[0], -1.0f);
        ClipSide(p, true, tracedBounds[2], 1.0f);
        ClipSide(p, false, tracedBounds[1], -1.0f);
        ClipSide(p, false, tracedBounds[3], 1.0f);
    }
    ComputeNormalsAndConvexity(p);
    Outline_ComputeBounds(outline);
}

namespace {

void GenerateFromMask(OutlineSet* set, float detail, bool keepHoles, float offset) {
    const int32_t width = set->width, height = set->height;
    set->tracer.working = set->tracer.corners;
    const bool automatic = detail < 0.0f;
    std::vector<OutlinePoint> traced;
    int32_t kind = 0;
    float area = 0, areaSum = 0;
    const float imageArea = static_cast<float>(width) * static_cast<float>(height);
    while (OutlineTracer_Next(&set->tracer, &traced, &kind, &area)) {
        if (traced.size() < 3) continue;
        if (kind == kOutlineHole && !keepHoles) continue;
        if (kind == kOutlineHole && automatic && std::fabs(area) < kSmallHoleFraction * imageArea) continue;
        Outline outline;
        outline.traced = ReduceToRuns(traced);
        if (outline.traced.size() < 3) continue;
        outline.imageWidth = width;
        outline.imageHeight = height;
        outline.kind = kind;
        outline.area = kind == kOutlineOuter ? std::fabs(area) : -std::fabs(area);
        areaSum += outline.area;
        set->outlines.push_back(std::move(outline));
    }
    if (automatic) {
        float t = 0;
        for (const Outline& o : set->outlines)
            t += o.kind == kOutlineOuter ? static_cast<float>(o.traced.size()) - 2 : 2;
        detail = t > 0 ? std::clamp(kAutoDetailBase - (areaSum / std::max(imageArea, 1.0f)) *
                                                          kAutoDetailAreaWeight / std::max(t / 64.0f, 1.0f),
                                    kAutoLow, kAutoHigh)
                       : kAutoHigh;
    }
    for (Outline& o : set->outlines) {
        Outline_Simplify(&o, detail);
        for (OutlinePoint& p : o.points) {
            p.x = std::round(p.x + offset);
            p.y = std::round(p.y + offset);
        }
        Outline_ComputeBounds(&o);
    }
}

}  // namespace

void OutlineSet_Generate(OutlineSet* set, const uint8_t* rgba, int32_t width, int32_t height, float detail,
                         uint8_t threshold, bool keepHoles, int32_t dilation, float offset) {
    set->outlines.clear();
    set->width = std::max(width, 0);
    set->height = std::max(height, 0);
    AlphaMask mask;
    AlphaMask_Build(&mask, &set->tracer.corners, rgba, width, height, threshold, dilation);
    GenerateFromMask(set, detail, keepHoles, offset);
}

void OutlineSet_GenerateFromAlpha(OutlineSet* set, const uint8_t* alpha, int32_t width, int32_t height,
                                  float detail, uint8_t threshold, bool keepHoles, int32_t dilation,
                                  float offset) {
    set->outlines.clear();
    set->width = std::max(width, 0);
    set->height = std::max(height, 0);
    AlphaMask mask;
    AlphaMask_BuildFromAlpha(&mask, &set->tracer.corners, alpha, 1, width, width, height, threshold,
                             dilation);
    GenerateFromMask(set, detail, keepHoles, offset);
}

std::vector<OutlinePoint> Outline_CopyWithoutCollinear(const OutlineSet& set, size_t index) {
    if (index >= set.outlines.size()) return {};
    const std::vector<OutlinePoint>& p = set.outlines[index].points;
    const size_t total = p.size();
    if (total <= 3) return p;
    // The points as a ring, so that a point taken out is unlinked rather than
    // moved over: an outline of many points (a fine round offset) would
    // otherwise take time in the square of its size for every pass.
    std::vector<size_t> next(total), prev(total);
    for (size_t i = 0; i < total; ++i) {
        next[i] = (i + 1) % total;
        prev[i] = (i + total - 1) % total;
    }
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const OutlinePoint& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    const float tolerance = kCollinearTolerance * std::max(maxX - minX, maxY - minY);
    size_t head = 0, count = total;
    bool removed = true;
    while (removed && count > 3) {
        removed = false;
        // One pass from the first point to the last; the point after one
        // that goes is judged against its new neighbour.
        for (size_t at = head; count > 3; at = next[at]) {
            const bool last = next[at] == head;
            const OutlinePoint& a = p[prev[at]];
            const OutlinePoint& c = p[next[at]];
            // |cross| is the distance from the line times the neighbours' span.
            const float span = std::hypot(c.x - a.x, c.y - a.y);
            if (std::fabs(Cross(a, p[at], c)) <= tolerance * span) {
                next[prev[at]] = next[at];
                prev[next[at]] = prev[at];
                if (at == head) head = next[at];
                --count;
                removed = true;
            }
            if (last) break;
        }
    }
    std::vector<OutlinePoint> out;
    out.reserve(count);
    for (size_t at = head, k = 0; k < count; ++k, at = next[at]) out.push_back(p[at]);
    return out;
}

namespace {

// The tessellator computes in single precision with no guard of its own.
// Where products of coordinate differences underflow (tiny or denormal
// coordinates beside ordinary ones) its orientation tests disagree with each
// other, and it then crashes walking the mesh it has left inconsistent or
// never returns; an infinity or NaN crashes it outright. Coordinates are
// brought onto a grid of 2^-40, exact for every float of magnitude 2^-17 or
// more, so ordinary outlines reach it unchanged and no product of two
// differences falls below 2^-80. Beyond 2^40 they are refused: that keeps
// those products far from overflow and the merge key of the output inside
// 64 bits.
constexpr double kTessellatorGrid = 0x1p40;
constexpr float kTessellatorMaxCoordinate = 0x1p40f;

bool TessellatorCoordinate(float* value) {
    if (!(std::fabs(*value) <= kTessellatorMaxCoordinate)) return false;  // NaN too
    *value = static_cast<float>(std::round(static_cast<double>(*value) * kTessellatorGrid) / kTessellatorGrid);
    return true;
}

// Points on the grid with repeats that follow each other folded into one;
// false when a coordinate is out of range.
bool TessellatorPoints(const std::vector<OutlinePoint>& points, std::vector<OutlinePoint>* out) {
    out->clear();
    for (OutlinePoint p : points) {
        if (!TessellatorCoordinate(&p.x) || !TessellatorCoordinate(&p.y)) return false;
        if (out->empty() || p.x != out->back().x || p.y != out->back().y) out->push_back(p);
    }
    while (out->size() > 1 && out->front().x == out->back().x && out->front().y == out->back().y) out->pop_back();
    return true;
}

// A contour whose points all lie on one line covers nothing under any
// winding rule; it only gives the tessellator degenerate edges to merge.
bool CoversNothing(const std::vector<OutlinePoint>& p) {
    if (p.size() < 3) return true;
    for (size_t i = 2; i < p.size(); ++i) {
        const double cross = (double{p[1].x} - p[0].x) * (double{p[i].y} - p[0].y) -
                             (double{p[1].y} - p[0].y) * (double{p[i].x} - p[0].x);
        if (cross != 0.0) return false;
    }
    return true;
}

}  // namespace

bool Outlines_Triangulate(const std::vector<Outline>& outlines, std::vector<float>* vertices,
                          std::vector<uint16_t>* indices) {
    vertices->clear();
    indices->clear();
    OutlineSet view;
    view.outlines.resize(outlines.size());
    for (size_t i = 0; i < outlines.size(); ++i) {
        view.outlines[i].kind = outlines[i].kind;
        if (!TessellatorPoints(outlines[i].points, &view.outlines[i].points)) return false;
    }
    TESStesselator* tess = tessNewTess(nullptr);
    if (tess == nullptr) return false;
    bool any = false;
    for (size_t i = 0; i < view.outlines.size(); ++i) {
        std::vector<OutlinePoint> contour = Outline_CopyWithoutCollinear(view, i);
        if (CoversNothing(contour)) continue;
        any = true;
        // Non-zero winding leaves holes open only when they wind against their
        // outer outline.
        if ((SignedArea(contour) > 0) != (outlines[i].kind == kOutlineOuter))
            std::reverse(contour.begin(), contour.end());
        // The tessellator copies the points it is given.
        tessAddContour(tess, 2, contour.data(), static_cast<int>(sizeof(OutlinePoint)),
                       static_cast<int>(contour.size()));
    }
    // With no outline at all there is nothing to triangulate, as the
    // tessellator itself answers; outlines that all cover nothing give an
    // empty mesh.
    if (!any) {
        tessDeleteTess(tess);
        return !outlines.empty();
    }
    if (!tessTesselate(tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 3, 2, nullptr)) {
        tessDeleteTess(tess);
        return false;
    }
    const TESSreal* v = tessGetVertices(tess);
    const TESSindex* e = tessGetElements(tess);
    const int count = tessGetElementCount(tess);
    const int vertexCount = tessGetVertexCount(tess);
    std::map<std::pair<int64_t, int64_t>, uint16_t> seen;
    bool ok = true;
    for (int t = 0; t < count && ok; ++t)
        for (int k = 0; k < 3; ++k) {
            const TESSindex vi = e[t * 3 + k];
            if (vi == TESS_UNDEF) continue;
            // Degenerate input can leave the tessellator's output unsound:
            // an index outside its vertices fails the mesh instead of
            // reading past them.
            if (vi < 0 || vi >= vertexCount) {
                ok = false;
                break;
            }
            const float x = v[static_cast<size_t>(vi) * 2], y = v[static_cast<size_t>(vi) * 2 + 1];
            const std::pair<int64_t, int64_t> key{std::llround(x / kMergeTolerance),
                                                  std::llround(y / kMergeTolerance)};
            auto it = seen.find(key);
            if (it == seen.end()) {
                if (vertices->size() / 2 >= 0xFFFF) {
                    ok = false;
                    break;
                }
                it = seen.emplace(key, static_cast<uint16_t>(vertices->size() / 2)).first;
                vertices->push_back(x);
                vertices->push_back(y);
            }
            indices->push_back(it->second);
        }
    tessDeleteTess(tess);
    return ok;
}

bool MeshBoundary_ToOutline(const uint16_t* indices, int32_t indexCount, const uint8_t* positions,
                            int32_t vertexCount, int32_t stride, std::vector<OutlinePoint>* points) {
    points->clear();
    if (indices == nullptr || positions == nullptr || indexCount < 3 || stride < 8) return false;
    std::unordered_map<uint32_t, int> uses;
    std::vector<std::pair<uint16_t, uint16_t>> directed;
    for (int32_t t = 0; t + 2 < indexCount; t += 3)
        for (int k = 0; k < 3; ++k) {
            const uint16_t a = indices[t + k], b = indices[t + (k + 1) % 3];
            if (a >= vertexCount || b >= vertexCount) return false;
            const uint32_t key = static_cast<uint32_t>(std::min(a, b)) << 16 | std::max(a, b);
            ++uses[key];
            directed.emplace_back(a, b);
        }
    std::vector<std::pair<uint16_t, uint16_t>> edges;
    for (const auto& [a, b] : directed)
        if (uses[static_cast<uint32_t>(std::min(a, b)) << 16 | std::max(a, b)] == 1) edges.emplace_back(a, b);
    if (edges.empty()) return false;
    for (size_t i = 1; i < edges.size(); ++i)
        for (size_t j = i; j < edges.size(); ++j)
            if (edges[j].first == edges[i - 1].second) {
                std::swap(edges[i], edges[j]);
                break;
            }
    for (const auto& edge : edges) {
        float xy[2];
        std::memcpy(xy, positions + static_cast<size_t>(edge.first) * static_cast<size_t>(stride), 8);
        points->push_back(OutlinePoint{xy[0], xy[1]});
    }
    return true;
}

bool Sprite_GenerateOutlineFromPixels(const uint8_t* rgba, int32_t imageWidth, int32_t imageHeight,
                                      const int32_t rect[4], const float pivot[2], float pixelsPerUnit,
                                      float detail, uint8_t threshold, bool keepHoles,
                                      std::vector<Outline>* outlines, SpriteOutlineMesh* mesh) {
    outlines->clear();
    if (mesh != nullptr) *mesh = SpriteOutlineMesh{};
    const int32_t x = rect[0], y = rect[1], w = rect[2], h = rect[3];
    if (rgba == nullptr || x < 0 || y < 0 || w <= 0 || h <= 0 || int64_t{x} + w > imageWidth ||
        int64_t{y} + h > imageHeight)
        return false;
    std::vector<uint8_t> crop(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int32_t row = 0; row < h; ++row)
        std::memcpy(&crop[static_cast<size_t>(row) * w * 4], rgba + (int64_t{y + row} * imageWidth + x) * 4,
                    static_cast<size_t>(w) * 4);
    OutlineSet set;
    OutlineSet_Generate(&set, crop.data(), w, h, detail, threshold, keepHoles, 0, 0.0f);
    const float ox = pivot[0] * static_cast<float>(w), oy = pivot[1] * static_cast<float>(h);
    if (mesh != nullptr && !set.outlines.empty()) {
        std::vector<float> vertices;
        if (!Outlines_Triangulate(set.outlines, &vertices, &mesh->indices)) return false;
        const float f = pixelsPerUnit > 0.0f ? 1.0f / pixelsPerUnit : 1.0f;
        for (size_t i = 0; i + 1 < vertices.size(); i += 2)
            mesh->positions.insert(mesh->positions.end(),
                                   {(vertices[i] - ox) * f, (vertices[i + 1] - oy) * f, 0.0f});
        mesh->indexCount = static_cast<int32_t>(mesh->indices.size());
        mesh->vertexCount = static_cast<int32_t>(vertices.size() / 2);
    }
    for (Outline& o : set.outlines) {
        for (OutlinePoint& p : o.points) {
            p.x -= ox;
            p.y -= oy;
        }
        Outline_ComputeBounds(&o);
    }
    *outlines = std::move(set.outlines);
    return !outlines->empty();
}

bool Sprite_GenerateOutlineFromTexture(const OutlineTexture& texture, float pixelsPerUnit,
                                       const int32_t rect[4], const float pivot[2], float detail,
                                       uint8_t threshold, bool keepHoles, std::vector<Outline>* outlines,
                                       SpriteOutlineMesh* mesh) {
    outlines->clear();
    if (mesh != nullptr) *mesh = SpriteOutlineMesh{};
    const int32_t width = texture.Width(), height = texture.Height();
    if (width <= 0 || height <= 0 || rect[0] < 0 || rect[1] < 0 || rect[2] <= 0 || rect[3] <= 0 ||
        int64_t{rect[0]} + rect[2] > width || int64_t{rect[1]} + rect[3] > height)
        return false;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (!texture.ReadPixelsRGBA32(pixels.data())) {
        LogReport_Simple("Generating a sprite outline: the texture's pixels could not be read", __FILE__,
                         __LINE__);
        return false;
    }
    return Sprite_GenerateOutlineFromPixels(pixels.data(), width, height, rect, pivot, pixelsPerUnit, detail,
                                            threshold, keepHoles, outlines, mesh);
}

void OutlinePoints_MapToTexture(OutlinePoint* first, OutlinePoint* last, const OutlineTexture& texture,
                                const float rect[4], const float pivot[2], const float offsets[2],
                                int32_t mode, bool toTexture) {
    const float tw = static_cast<float>(texture.Width()), th = static_cast<float>(texture.Height());
    if (tw <= 0 || th <= 0 || first == nullptr) return;
    const float ox = pivot[0] * rect[2], oy = pivot[1] * rect[3];
    const bool mirrorX = (mode & 1) != 0, mirrorY = (mode & 2) != 0;
    // Mirroring inside the rectangle about its middle, in pivot-relative terms.
    auto mirror = [&](OutlinePoint& p) {
        if (mirrorX) p.x = rect[2] - 2 * ox - p.x;
        if (mirrorY) p.y = rect[3] - 2 * oy - p.y;
    };
    for (OutlinePoint* p = first; p != last; ++p) {
        if (toTexture) {
            mirror(*p);
            p->x = (rect[0] + ox + p->x + offsets[0]) / tw;
            p->y = (rect[1] + oy + p->y + offsets[1]) / th;
        } else {
            p->x = p->x * tw - rect[0] - ox - offsets[0];
            p->y = p->y * th - rect[1] - oy - offsets[1];
            mirror(*p);
        }
    }
}

bool AlphaOutline_TraceShape(const OutlineShape& shape, float detail, float alphaTolerance,
                             float holeDetection, PathList& out, int32_t pathCount) {
    if (shape.alpha == nullptr || shape.width <= 0 || shape.height <= 0) return false;
    OutlineSet set;
    const auto threshold = static_cast<uint8_t>(std::clamp(alphaTolerance, 0.0f, 1.0f) * 255.0f);
    OutlineSet_GenerateFromAlpha(&set, shape.alpha, shape.width, shape.height, detail > 0 ? detail : -1.0f,
                                 threshold, holeDetection > 0, 0, 0.0f);
    if (set.outlines.empty()) return false;
    const float f = shape.pixelsPerUnit > 0.0f ? 1.0f / shape.pixelsPerUnit : 1.0f;
    const float cx = static_cast<float>(shape.width) * 0.5f, cy = static_cast<float>(shape.height) * 0.5f;
    for (const Outline& o : set.outlines) {
        if (pathCount >= 0 && static_cast<int64_t>(out.count) >= pathCount) break;
        LabeledArrayOfArrays_Resize(out, out.count + 1);
        Path2D& path = out.data[out.count - 1];
        LabeledArray_Resize(path, o.points.size());
        for (size_t i = 0; i < o.points.size(); ++i)
            path.data[i] = Vector2f{(o.points[i].x - cx) * f, (o.points[i].y - cy) * f};
    }
    return true;
}

}  // namespace orrery
