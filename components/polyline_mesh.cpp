/*
 * Builds a ribbon of triangles along a list of points, with width, colour and texture coordinates
 * varying along it. BuildMesh carves one temporary block, Polyline_PreparePoints fills it with
 * transformed points, segment lengths, normals and corner offsets, and a PolylineWriter then emits
 * pairs, corner fans and end caps point by point. The writer moves the caller's vertex and index
 * cursors forward and joins new vertices to those written just before, so the order of emission
 * matters. The 16-bit and 32-bit entry points share this path and differ only in index type.
 */
#include "components/polyline_mesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/memory/memory_label.h"
#include "core/numeric/numeric_conversions.h"
#include "objects/entities/curve_evaluate.h"

namespace orrery {

namespace {

constexpr float kHalfWidthFactor = 0.5f;
// v of the two sides: kSideV[k].first + kSideV[k].second * vScale.
constexpr float kSideVBase = 0.5f;
constexpr float kSideVSlope = 0.5f;
constexpr float kTangentW = 1.0f;
constexpr float kPi = 3.14159265358979f;
// Mitre offset: the weight scale sets how far a corner may move towards the
// mitre point, the length scale and [lo, hi] limit its length relative to
// the segment, M clamps slopes.
constexpr float kMitreWeightScale = 100.0f;
constexpr float kMitreLengthScale = 2.0f;
constexpr float kMitreLo = 0.0f;
constexpr float kMitreHi = 4.0f;
// A normal with y near 0 belongs to a vertical edge, whose slope would be infinite without this
// clamp.
constexpr float kMitreSlopeLimit = 1e4f;
// Slopes closer than this count as parallel, and no crossing is computed for them.
constexpr float kMitreParallel = 1e-5f;
constexpr float kDirectionEpsilon = 1e-12f;

// Running size and alignment of one allocation carved into records and arrays.
struct LayoutBuilder {
    size_t size = 0;
    size_t alignment = 1;
    // Rounds the running size up to align, which must be a power of two, and returns that offset:
    // at size 20 with align 16 the array starts at 32. The offsets are aligned only if the block
    // itself is allocated with the final alignment, the largest one seen.
    size_t Add(size_t bytes, size_t align) {
        size = (size + align - 1) & ~(align - 1);
        const size_t offset = size;
        size += bytes;
        alignment = std::max(alignment, align);
        return offset;
    }
};

// Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5,
// cut to 255.
uint8_t ToByte(float channel) {
    return static_cast<uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Only r, g and b go through the linear conversion; alpha is stored as it is. The copy through a
// byte array fixes the memory order r, g, b, a whatever the byte order of the machine.
uint32_t PackColor(const GradientColor& c, bool linear) {
    auto rgb = [linear](float channel) {
        return linear ? ToByte(Srgb_ToLinear(std::clamp(channel, 0.0f, 1.0f))) : ToByte(channel);
    };
    const uint8_t bytes[4] = {rgb(c.r), rgb(c.g), rgb(c.b), ToByte(c.a)};
    uint32_t packed;
    std::memcpy(&packed, bytes, 4);
    return packed;
}

// m is column-major with the translation in m[12] to m[14]. out must not overlap p, because out[0]
// is written before p[0] is read for the next row.
void TransformPoint(const float* m, const float* p, float* out) {
    for (int r = 0; r < 3; ++r) out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
}

// Writes vertices and indices of one call; the vertex counter starts at 0.
template <class Index>
struct PolylineWriter {
    // Both cursors belong to the caller and are moved past everything written, so they end just
    // behind the mesh.
    uint8_t** vertexCursor;
    Index** indexCursor;
    const float* output;
    const PolylineWorkArea* area;
    bool withNormal;
    // Indices are derived from this counter, so they are relative to the first vertex of this call
    // and not to the start of the caller's buffer.
    uint32_t count = 0;
    // Per point.
    uint32_t color = 0;
    float u = 0.0f;
    float vFirst = 0.0f, vSecond = 0.0f;

    void Vertex(const float* position, float v, const float* direction) {
        float world[3];
        TransformPoint(output, position, world);
        if (withNormal) {
            PolylineVertexNT vertex;
            vertex.x = world[0];
            vertex.y = world[1];
            vertex.z = world[2];
            // The normal is the third column of output for each vertex. As direction is the 2-D
            // normal turned by 90 degrees, the tangent works out as output applied to that 2-D
            // normal, pointing across the line. Neither is normalised, so a scale in output stays
            // in them.
            for (int r = 0; r < 3; ++r) {
                vertex.normal[r] = output[8 + r];
                vertex.tangent[r] = output[r] * direction[1] - output[4 + r] * direction[0];
            }
            vertex.tangent[3] = kTangentW;
            vertex.color = color;
            vertex.u = u;
            vertex.v = v;
            // Copying bytes puts no alignment demand on the caller's cursor.
            std::memcpy(*vertexCursor, &vertex, sizeof(vertex));
            *vertexCursor += sizeof(vertex);
        } else {
            const PolylineVertex vertex{world[0], world[1], world[2], color, u, v};
            std::memcpy(*vertexCursor, &vertex, sizeof(vertex));
            *vertexCursor += sizeof(vertex);
        }
        ++count;
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        (*indexCursor)[0] = static_cast<Index>(a);
        (*indexCursor)[1] = static_cast<Index>(b);
        (*indexCursor)[2] = static_cast<Index>(c);
        *indexCursor += 3;
    }
    // The two triangles joining the previous pair to the one just written.
    void JoinPairs() {
        // Relies on the last four vertices being two pairs, each first side then second side. With
        // 4 vertices written the triangles are 0, 1, 2 and 1, 3, 2.
        const uint32_t c = count;
        Triangle(c - 4, c - 3, c - 2);
        Triangle(c - 3, c - 1, c - 2);
    }
    void Pair(const float* point, const float* offset, float h, const float* direction) {
        const float a[3] = {point[0] + offset[0] * h, point[1] + offset[1] * h, point[2]};
        const float b[3] = {point[0] - offset[0] * h, point[1] - offset[1] * h, point[2]};
        Vertex(a, vFirst, direction);
        Vertex(b, vSecond, direction);
    }

    // Half disc around an end point, from the first side to the second.
    void CapFan(const float* point, const float* normal, float h, bool endCap, const float* direction) {
        // The half disc has m slices: 3 subdivisions give m = 4, steps of 45 degrees, one centre,
        // 5 rim vertices and 4 triangles.
        const int32_t m = area->capSubdivisions + 1;
        // The start cap bulges backwards, the end cap forwards.
        const float turn = endCap ? 1.0f : -1.0f;
        const uint32_t centre = count;
        Vertex(point, 0.5f * (vFirst + vSecond), direction);
        for (int32_t k = 0; k <= m; ++k) {
            const float angle = turn * kPi * static_cast<float>(k) / static_cast<float>(m);
            const float c = std::cos(angle), s = std::sin(angle);
            // Turning the normal by +90 degrees gives the direction of travel, so a positive sweep
            // passes in front of the point and a negative one behind it. Angle 0 lies on the first
            // side and a half turn on the second.
            const float rotated[2] = {normal[0] * c - normal[1] * s, normal[0] * s + normal[1] * c};
            const float rim[3] = {point[0] + rotated[0] * h, point[1] + rotated[1] * h, point[2]};
            Vertex(rim, vFirst + (vSecond - vFirst) * static_cast<float>(k) / static_cast<float>(m),
                   direction);
            if (k == 0) continue;
            // The two caps sweep in opposite senses, so the order of the rim vertices is swapped
            // to keep the same winding as JoinPairs.
            if (endCap)
                Triangle(centre, count - 1, count - 2);
            else
                Triangle(centre, count - 2, count - 1);
        }
    }

    // Rounded corner at interior point i around its mitre point.
    void CornerFan(uint64_t i, const float* point, float h, const float* direction) {
        const float* nIn = area->normals + 2 * i;
        const float* nOut = area->normals + 2 * (i + 1);
        const float* offset = area->cornerOffsets + 2 * (i - 1);
        const float cross = nIn[0] * nOut[1] - nIn[1] * nOut[0];
        const bool positive = cross >= 0.0f;
        const float sign = positive ? 1.0f : -1.0f;
        const float mitre[3] = {point[0] + sign * offset[0] * h, point[1] + sign * offset[1] * h, point[2]};
        // Signed angle from the incoming to the outgoing normal, so the steps below run from one
        // to the other in either turning sense.
        const float total = std::atan2(cross, nIn[0] * nOut[0] + nIn[1] * nOut[1]);
        const int32_t k = area->cornerSubdivisions;
        const bool loopStart = area->loop != 0 && i == 1;
        // Names the vertex count before it exists: the loop's first step writes it next. Together
        // with the triangle of step 0 this forms the quad that JoinPairs would give.
        if (!loopStart) Triangle(count - 2, count - 1, count);
        // At the start of a loop there is no earlier pair to join, so only the last step is
        // written, without triangles. Each step writes a first-side vertex and then a second-side
        // one, which leaves a valid pair for whatever follows. The division by k holds because
        // EmitPoint calls this only for a positive subdivision count.
        for (int32_t s = loopStart ? k : 0; s <= k; ++s) {
            const float angle = total * static_cast<float>(s) / static_cast<float>(k);
            const float c = std::cos(angle), sn = std::sin(angle);
            const float n[2] = {nIn[0] * c - nIn[1] * sn, nIn[0] * sn + nIn[1] * c};
            const float outer[3] = {point[0] - sign * n[0] * h, point[1] - sign * n[1] * h, point[2]};
            if (positive) {
                Vertex(mitre, vFirst, direction);
                Vertex(outer, vSecond, direction);
            } else {
                Vertex(outer, vFirst, direction);
                Vertex(mitre, vSecond, direction);
            }
            if (loopStart) continue;
            const uint32_t cc = count;
            if (positive || s == 0)
                Triangle(cc - 3, cc - 1, cc - 2);
            else
                Triangle(cc - 4, cc - 1, cc - 2);
        }
    }

    void EmitPoint(uint64_t i, float width, float vScale) {
        const uint64_t n = area->n;
        const float h = width * kHalfWidthFactor;
        vFirst = kSideVBase + kSideVSlope * vScale;
        vSecond = kSideVBase - kSideVSlope * vScale;
        const float* point = area->points + 4 * i;
        // Uses the segment leaving the point; the last point has none and falls back to the one
        // arriving.
        const float* endNormal = area->normals + 2 * std::min(i + 1, n - 1);
        const float direction[2] = {-endNormal[1], endNormal[0]};
        if (i > 0 && i < n - 1) {
            if (area->cornerSubdivisions > 0) {
                CornerFan(i, point, h, direction);
                return;
            }
            Pair(point, area->cornerOffsets + 2 * (i - 1), h, direction);
            // An interior point of an open line has a pair before it. In a loop, point 1 is the
            // first one emitted, so it has nothing to join.
            if (i > area->loop) JoinPairs();
            return;
        }
        const bool caps = area->capSubdivisions > 0 && area->loop == 0;
        // The start cap comes before the first pair and the end cap after the last join, because
        // cap vertices between two pairs would break the last-four rule of JoinPairs.
        if (i == 0 && caps) CapFan(point, endNormal, h, false, direction);
        Pair(point, endNormal, h, direction);
        if (i > 0) JoinPairs();
        if (i == n - 1 && caps) CapFan(point, endNormal, h, true, direction);
    }
};

float EvaluateWidth(const PolylineSettings& s, float t) {
    if (s.widthProfile == nullptr || s.widthProfile->keys.count == 0)
        return kPolylineDefaultWidth * s.widthScale;
    return Curve_Evaluate(s.widthProfile, t, 0) * s.widthScale;
}

void EvaluateColor(const PolylineSettings& s, GradientColor* out, float t) {
    Gradient_EvaluateByMode(s.colorProfile, s.colorProfileMode, out, t);
}

float Distance3(const float* a, const float* b) {
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Index is deduced from the cursor type. The caller must provide the room: without fans or caps an
// open line takes 2 vertices per point and 6 indices per segment, and subdivisions add to both.
template <class Index>
void BuildMesh(uint8_t** vertexCursor, Index** indexCursor, const PolylineSettings& settings,
               const float* lineSpace, const float* output, const float* points, const float* widthFactors,
               int32_t count, bool loop, float laneOffsetFactor, bool linearColor, float startDistance) {
    // Too few points leave no segment (and give negative array sizes).
    if (points == nullptr || count < (loop ? 3 : 2)) return;
    // A loop does not read its last input point, taking it to repeat the first. A square passed as
    // 5 points uses 4 of them, n is 7, and slots 1 to 5 are emitted, slot 5 being a copy of slot 1
    // that closes the ring.
    const uint64_t n = static_cast<uint64_t>(count) + (loop ? 2 : 0);

    LayoutBuilder layout;
    layout.Add(sizeof(PolylineWorkArea), 8);
    const size_t pointsAt = layout.Add(n * 16, 16);
    const size_t lengthsAt = layout.Add(n * 4, 4);
    const size_t relativeAt = layout.Add(n * 4, 4);
    const size_t normalsAt = layout.Add(n * 8, 4);
    // Only interior points have a corner offset; with the minimum n of 2 this array is empty.
    const size_t cornersAt = layout.Add((n - 2) * 8, 4);
    auto* block = static_cast<uint8_t*>(
        MemoryLabel_Allocate(layout.size, layout.alignment, kMemoryLabelTemp, __FILE__, __LINE__));
    auto* area = reinterpret_cast<PolylineWorkArea*>(block);
    area->points = reinterpret_cast<float*>(block + pointsAt);
    area->segmentLengths = reinterpret_cast<float*>(block + lengthsAt);
    area->relativeLengths = reinterpret_cast<float*>(block + relativeAt);
    area->normals = reinterpret_cast<float*>(block + normalsAt);
    area->cornerOffsets = reinterpret_cast<float*>(block + cornersAt);
    area->cornerSubdivisions = settings.cornerSubdivisions;
    area->capSubdivisions = settings.capSubdivisions;
    area->n = n;
    area->alignment = settings.alignment;
    area->loop = loop ? 1 : 0;

    // The width has to be known first, since the preparation measures segment lengths against it.
    const float maxWidth = Polyline_MaxWidth(settings);
    const float length = Polyline_PreparePoints(area, lineSpace, points, count, maxWidth);

    const bool byIndex = settings.uMode == 2 || settings.uMode == 3;
    float uScale = settings.uScale;
    if (settings.uMode == 1) uScale *= length;
    // Cancels the division in t, so u grows by settings.uScale per point: with 5 points in an open
    // line and a scale of 2, uScale is 8, and point 3 has t = 0.75 and u = 6.
    if (settings.uMode == 3) uScale *= static_cast<float>(n - 1);
    // A line of total length 0 keeps t at 0 rather than dividing by zero.
    const float inverse = byIndex ? 1.0f / static_cast<float>(n - 1) : (length > 0.0f ? 1.0f / length : 0.0f);

    PolylineWriter<Index> writer{vertexCursor, indexCursor, output, area, settings.emitNormalAndTangent != 0};
    const uint64_t first = loop ? 1 : 0;
    const uint64_t last = loop ? n - 2 : n - 1;
    const uint64_t inputs = loop ? static_cast<uint64_t>(count) - 1 : static_cast<uint64_t>(count);
    float distance = 0.0f;
    float inputDistance = 0.0f;
    for (uint64_t i = first; i <= last; ++i) {
        float t;
        if (byIndex) {
            t = static_cast<float>(i) * inverse;
        } else {
            // The length stored for the first emitted point is 0, for open lines and loops alike,
            // so distance starts at 0.
            distance += area->segmentLengths[i];
            t = distance * inverse;
        }
        // Rounding in distance * inverse can land just past 1.
        t = std::clamp(t, 0.0f, 1.0f);
        // The closing point of a loop wraps to input 0, so it takes the same width factor as the
        // start.
        const uint64_t input = (i - first) % inputs;
        if (i > first)
            inputDistance += Distance3(points + 3 * input, points + 3 * ((i - first - 1) % inputs));
        // Mode 4 measures u along the untransformed input points, counted from startDistance; the
        // other modes scale t.
        writer.u = settings.uMode == 4 ? (inputDistance - startDistance) * settings.uScale : t * uScale;

        GradientColor color;
        EvaluateColor(settings, &color, t);
        writer.color = PackColor(color, linearColor);
        const float factor = widthFactors != nullptr ? widthFactors[input] : 1.0f;
        const float width = EvaluateWidth(settings, t) * factor;
        // Shifts z only after lengths, normals and corner offsets are computed, so the lane offset
        // does not influence them.
        area->points[4 * i + 2] += width * laneOffsetFactor;
        writer.EmitPoint(i, width, settings.vScale);
    }
    MemoryLabel_Release(block, kMemoryLabelTemp, __FILE__, __LINE__);
}

}  // namespace

// Looks at key values only, not at the curve between them, and leaves out the per-point width
// factors.
float Polyline_MaxWidth(const PolylineSettings& settings) {
    const FloatCurve* curve = settings.widthProfile;
    if (curve == nullptr || curve->keys.count == 0) return kPolylineDefaultWidth * settings.widthScale;
    float largest = curve->keys.data[0].value;
    for (uint64_t i = 1; i < curve->keys.count; ++i) largest = std::max(largest, curve->keys.data[i].value);
    return largest * settings.widthScale;
}

// Takes the unit normals as points on the two offset edges, writes each edge as y = slope * x + b
// and crosses them. For nA = (0, -1) and nB = (1, 0) the slopes are 0 and -10000, the crossing is
// about (1, -1), and a limit above 1.42 leaves it alone. The result is in units of half the line
// width.
void Polyline_CornerOffset(const float* nA, const float* nB, float limit, float* out) {
    auto slope = [](const float* n) { return std::clamp(n[0] / -n[1], -kMitreSlopeLimit, kMitreSlopeLimit); };
    const float s1 = slope(nA), s2 = slope(nB);
    out[0] = nA[0];
    out[1] = nA[1];
    // Written as a negated comparison so that NaN slopes also leave with nA as the result.
    if (!(std::fabs(s1 - s2) >= kMitreParallel)) return;
    const float b1 = nA[1] - s1 * nA[0];
    const float b2 = nB[1] - s2 * nB[0];
    const float x = (b2 - b1) / (s1 - s2);
    const float y = s1 * x + b1;
    const float dm[2] = {nA[0] - nB[0], nA[1] - nB[1]};
    const float dp[2] = {nA[0] + nB[0], nA[1] + nB[1]};
    // Fades from nA to the crossing. The weight drops to 0 when the normals coincide or oppose
    // each other, where the crossing is unstable, and reaches 1 once both their difference and
    // their sum are at least 0.1 long.
    const float weight = std::min({1.0f, std::max(0.0f, kMitreWeightScale * (dm[0] * dm[0] + dm[1] * dm[1])),
                                   std::max(0.0f, kMitreWeightScale * (dp[0] * dp[0] + dp[1] * dp[1]))});
    out[0] = nA[0] + (x - nA[0]) * weight;
    out[1] = nA[1] + (y - nA[1]) * weight;
    const float length = std::sqrt(out[0] * out[0] + out[1] * out[1]);
    if (length > limit) {
        out[0] *= limit / length;
        out[1] *= limit / length;
    }
}

// Fills all arrays of the work area and returns the line's length after the transform. The area's
// n, loop and alignment must be set before the call, with array sizes to match.
float Polyline_PreparePoints(PolylineWorkArea* area, const float* m, const float* input, int32_t count,
                             float maxWidth) {
    const uint64_t n = area->n;
    const bool loop = area->loop != 0;
    const uint64_t used = loop ? static_cast<uint64_t>(count) - 1 : static_cast<uint64_t>(count);
    float* points = area->points;
    for (uint64_t k = 0; k < used; ++k) {
        float* p = points + 4 * (k + (loop ? 1 : 0));
        TransformPoint(m, input + 3 * k, p);
        p[3] = 1.0f;
    }
    // Gives the start and the closing point neighbours on both sides. With 4 used points, slot 0
    // copies slot 4, slot 5 copies slot 1 and slot 6 copies slot 2.
    if (loop) {
        std::memcpy(points, points + 4 * used, 16);
        std::memcpy(points + 4 * (used + 1), points + 4, 16);
        std::memcpy(points + 4 * (used + 2), points + 8, 16);
    }

    // Directions of the segments ending at each point (from the point back to
    // the one before); zero-length ones are filled in below.
    float total = 0.0f;
    const float twiceWidth = 2.0f * maxWidth;
    float* directions = area->normals;  // directions first, turned into normals in place
    for (uint64_t i = 0; i < n; ++i) {
        // Point 0 has no segment before it and borrows the one ending at point 1.
        const uint64_t j = std::max<uint64_t>(i, 1);
        const float* a = points + 4 * j;
        const float* b = points + 4 * (j - 1);
        const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // In a loop the segments ending at slots 0, 1 and n - 1 are borrowed or repeated ones;
        // counting them would make the line longer than the ring.
        const bool counted = loop ? (i > 1 && i < n - 1) : i > 0;
        area->segmentLengths[i] = counted ? len : 0.0f;
        if (counted) total += len;
        // With no width, a segment counts as very long, so its normals are not blended below.
        area->relativeLengths[i] = twiceWidth > 0.0f ? len / twiceWidth : FLT_MAX;
        // Directions live in the xy plane while lengths are 3-D, so a segment running purely along
        // z has a length but no direction yet.
        const float planar = std::sqrt(d[0] * d[0] + d[1] * d[1]);
        if (planar > kDirectionEpsilon) {
            directions[2 * i] = d[0] / planar;
            directions[2 * i + 1] = d[1] / planar;
        } else {
            directions[2 * i] = directions[2 * i + 1] = 0.0f;
        }
    }
    // A zero-length segment takes the next segment's direction, else the last
    // non-zero one (else an arbitrary fixed one: every point coincides).
    float last[2] = {-1.0f, 0.0f};
    bool haveLast = false;
    for (uint64_t i = 0; i < n; ++i) {
        float* d = directions + 2 * i;
        if (d[0] != 0.0f || d[1] != 0.0f) {
            last[0] = d[0];
            last[1] = d[1];
            haveLast = true;
            continue;
        }
        uint64_t next = i + 1;
        while (next < n && directions[2 * next] == 0.0f && directions[2 * next + 1] == 0.0f) ++next;
        const float* source = next < n ? directions + 2 * next : last;
        if (next >= n && !haveLast) source = last;
        d[0] = source[0];
        d[1] = source[1];
    }
    const float quietNaN = std::nanf("");
    for (uint64_t i = 0; i < n; ++i) {
        float* d = directions + 2 * i;
        if (area->alignment == 0) {
            // The values are copied because the turn happens in place. Directions point backwards,
            // so travel along +x has direction (-1, 0) and normal (0, -1).
            const float x = d[0], y = d[1];
            d[0] = -y;
            d[1] = x;
        } else {
            d[0] = d[1] = quietNaN;
        }
    }
    // Short segments: bring the normals at both ends towards each other.
    if (area->alignment == 0) {
        for (uint64_t i = 1; i < n; ++i) {
            const float r = area->relativeLengths[i];
            if (!(r < 1.0f)) continue;
            float* a = area->normals + 2 * (i - 1);
            float* b = area->normals + 2 * i;
            // A segment of relative length 0 gives 0.5 and both normals meet at their average; 0.5
            // gives 0.25, and from 1 on nothing changes. Blending is in place, so the next segment
            // starts from the normal changed here.
            const float w = 0.5f * (1.0f - r);
            float na[2] = {a[0] + (b[0] - a[0]) * w, a[1] + (b[1] - a[1]) * w};
            float nb[2] = {b[0] + (a[0] - b[0]) * w, b[1] + (a[1] - b[1]) * w};
            const float la = std::sqrt(na[0] * na[0] + na[1] * na[1]);
            const float lb = std::sqrt(nb[0] * nb[0] + nb[1] * nb[1]);
            // Opposite normals can cancel out when averaged; the old normal is then kept instead
            // of dividing by nearly zero.
            if (la > kDirectionEpsilon) {
                a[0] = na[0] / la;
                a[1] = na[1] / la;
            }
            if (lb > kDirectionEpsilon) {
                b[0] = nb[0] / lb;
                b[1] = nb[1] / lb;
            }
        }
    }
    // Written as j + 2 < n because n - 2 on unsigned values must not wrap; each offset j belongs
    // to point j + 1.
    for (uint64_t j = 0; j + 2 < n; ++j) {
        // The limit stays between 1 and 8: a relative length of 0.25 gives 0.5, raised to 1, 3
        // gives 6, and 10 is first cut to 4 and gives 8.
        const float limit =
            std::max(1.0f, kMitreLengthScale * std::clamp(area->relativeLengths[j], kMitreLo, kMitreHi));
        Polyline_CornerOffset(area->normals + 2 * (j + 1), area->normals + 2 * (j + 2), limit,
                              area->cornerOffsets + 2 * j);
    }
    // The comparison is false for NaN, so the caller gets 0 for such a line.
    return total > 0.0f ? total : 0.0f;
}

// Vertex numbers must fit 16 bits, since the cast to the index type keeps only the low ones.
// Without fans or caps that allows 32768 points, at 2 vertices each.
void Polyline_BuildMesh16(uint8_t** vertexCursor, uint16_t** indexCursor, const PolylineSettings& settings,
                          const float* lineSpace, const float* output, const float* points,
                          const float* widthFactors, int32_t count, bool loop, float laneOffsetFactor,
                          bool linearColor, float startDistance) {
    BuildMesh(vertexCursor, indexCursor, settings, lineSpace, output, points, widthFactors, count, loop,
              laneOffsetFactor, linearColor, startDistance);
}

void Polyline_BuildMesh32(uint8_t** vertexCursor, uint32_t** indexCursor, const PolylineSettings& settings,
                          const float* lineSpace, const float* output, const float* points,
                          const float* widthFactors, int32_t count, bool loop, float laneOffsetFactor,
                          bool linearColor, float startDistance) {
    BuildMesh(vertexCursor, indexCursor, settings, lineSpace, output, points, widthFactors, count, loop,
              laneOffsetFactor, linearColor, startDistance);
}

}  // namespace orrery
