#include "components/polygon_clip_bridge.h"

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "image/outline/alpha_outline.h"

namespace orrery {

namespace {

using OperatorDelete = void (*)(void*);

// The operator delete the clipping library binds to. Inside the loaded engine
// library our replacement operator new is hidden, so the clipping library
// allocates with whichever one the process exports; in a program that exports
// ours, this finds ours.
OperatorDelete ClipLibraryDelete() {
    static const OperatorDelete release = [] {
        void* symbol = dlsym(RTLD_DEFAULT, "_ZdlPv");
        return symbol != nullptr ? reinterpret_cast<OperatorDelete>(symbol)
                                 : static_cast<OperatorDelete>(&::operator delete);
    }();
    return release;
}

// A result the clipping library fills. Its buffers are made by the library's
// operator new, so engine code never runs the container's destructor (which
// would hand them to ours): they go back through the library's delete.
class ClipLibraryPaths {
public:
    ClipLibraryPaths() { new (m_storage) ClipperLib::Paths(); }
    ~ClipLibraryPaths() {
        ClipperLib::Paths& paths = Get();
        const OperatorDelete release = ClipLibraryDelete();
        for (ClipperLib::Path& path : paths)
            if (path.capacity() != 0) release(path.data());
        if (paths.capacity() != 0) release(paths.data());
    }
    ClipLibraryPaths(const ClipLibraryPaths&) = delete;
    ClipLibraryPaths& operator=(const ClipLibraryPaths&) = delete;

    ClipperLib::Paths& Get() { return *std::launder(reinterpret_cast<ClipperLib::Paths*>(m_storage)); }

private:
    alignas(ClipperLib::Paths) unsigned char m_storage[sizeof(ClipperLib::Paths)];
};

// The library rejects coordinates beyond this magnitude by throwing.
constexpr double kClipCoordinateLimit = static_cast<double>(ClipperLib::hiRange);

void SetFailure(PolygonClipResult* out) { *out = PolygonClipResult{}; }

// Counts must be non-negative and fit in the point array, and every point
// that the counts cover must scale into the library's range.
bool PointRunsAreSound(const float* points, int32_t totalPointCount, const int32_t* pathCounts,
                       int32_t pathCount, double scale) {
    if (pathCount < 0 || totalPointCount < 0) return false;
    if (!std::isfinite(scale) || scale == 0.0) return false;
    if (pathCount > 0 && pathCounts == nullptr) return false;
    int64_t used = 0;
    for (int32_t i = 0; i < pathCount; ++i) {
        if (pathCounts[i] < 0) return false;
        used += pathCounts[i];
        if (used > totalPointCount) return false;
    }
    if (used > 0 && points == nullptr) return false;
    for (int64_t i = 0; i < 2 * used; ++i)
        if (!PolygonClip_CoordinateInRange(points[i], scale)) return false;
    return true;
}

// Checks the script-supplied arrays before any of them is read past its
// first element.
bool InputIsSound(const float* points, int32_t totalPointCount, const int32_t* pathCounts,
                  const ClipPathRecord* pathTypes, int32_t pathCount, const ClipSettings& settings,
                  double scale) {
    if (settings.clipType > 3 || settings.subjectFillType > 3 || settings.clipFillType > 3) return false;
    if (pathCount > 0 && pathTypes == nullptr) return false;
    for (int32_t i = 0; i < pathCount; ++i)
        if (pathTypes[i].polygonType > 1) return false;
    return PointRunsAreSound(points, totalPointCount, pathCounts, pathCount, scale);
}

// The library turns every offset point into integers unchecked: a miter
// reaches at most delta x limit from its point and a square join 1.5 x
// delta, so bounding delta x limit² / 2 (with the input's range) keeps the
// conversion defined; the library's own range check refuses what is left.
// A round join or end takes as many steps per circle as the tolerance asks
// of the delta, so a huge delta with a fine tolerance is refused too, before
// it makes millions of points per corner.
constexpr double kMaxArcStepsPerCircle = 65536.0;
constexpr double kDefaultArcTolerance = 0.25;  // the library's own

bool OffsetSettingsAreSound(const OffsetSettings& settings, double delta, bool rounds) {
    if (!std::isfinite(delta) || !std::isfinite(settings.miterLimit) || !std::isfinite(settings.arcTolerance) ||
        !std::isfinite(settings.arcToleranceOverride))
        return false;
    const double limit = settings.miterLimit > 2.0f ? settings.miterLimit : 2.0;
    const double reach = std::fabs(delta);
    if (reach * limit * limit / 2.0 > kClipCoordinateLimit) return false;
    if (!rounds || reach == 0.0) return true;
    // The library's step count: the tolerance as it clamps it, then the
    // steps of a full circle.
    double tolerance = settings.arcToleranceOverride;
    if (tolerance <= 0.0)
        tolerance = kDefaultArcTolerance;
    else if (tolerance > reach * kDefaultArcTolerance)
        tolerance = reach * kDefaultArcTolerance;
    const double steps = 3.141592653589793 / std::acos(1.0 - tolerance / reach);
    return steps <= kMaxArcStepsPerCircle;
}

}  // namespace

bool PolygonClip_CoordinateInRange(float value, double scale) {
    const double scaled = static_cast<double>(value) * scale;
    // Rounding may move a value up by one half; keep that inside the range too.
    return std::isfinite(scaled) && std::fabs(scaled) + 1.0 <= kClipCoordinateLimit;
}

void PathsFromFloatPoints(ClipperLib::Path& destination, const float* points, int64_t count, double scale,
                          bool round) {
    ClipperLib::IntPoint* out = destination.data();
    if (round) {
        for (int64_t i = 0; i < count; ++i) {
            out[i].X = static_cast<ClipperLib::cInt>(std::round(static_cast<double>(points[2 * i]) * scale));
            out[i].Y =
                static_cast<ClipperLib::cInt>(std::round(static_cast<double>(points[2 * i + 1]) * scale));
        }
        return;
    }
    for (int64_t i = 0; i < count; ++i) {
        out[i].X = static_cast<ClipperLib::cInt>(static_cast<double>(points[2 * i]) * scale);
        out[i].Y = static_cast<ClipperLib::cInt>(static_cast<double>(points[2 * i + 1]) * scale);
    }
}

namespace {

// A result array the caller (a script) holds by address until it frees it
// with ShapeGeometry_FreeResult.
void* ResultArray_Allocate(size_t bytes, size_t alignment) {
    void* array = MemoryLabel_Allocate(bytes, alignment, kPolygonClipLabel, __FILE__, __LINE__);
    HeldObjects_Enter(array, &kShapeResultArrayHeld);
    return array;
}

}  // namespace

void PathIndexArrays(PolygonClipResult* out, const ClipperLib::Paths& paths, double scale) {
    *out = PolygonClipResult{};
    if (paths.empty()) return;
    uint64_t total = 0;
    for (const ClipperLib::Path& path : paths) total += path.size();
    out->pathCount = static_cast<int32_t>(paths.size());
    out->totalPointCount = static_cast<int32_t>(total);
    out->pathCounts =
        static_cast<int32_t*>(ResultArray_Allocate(paths.size() * sizeof(int32_t), alignof(int32_t)));
    if (total > 0)
        out->points = static_cast<float*>(ResultArray_Allocate(total * 2 * sizeof(float), alignof(float)));
    const double inverse = 1.0 / scale;
    float* cursor = out->points;
    for (size_t i = 0; i < paths.size(); ++i) {
        out->pathCounts[i] = static_cast<int32_t>(paths[i].size());
        for (const ClipperLib::IntPoint& point : paths[i]) {
            *cursor++ = static_cast<float>(static_cast<double>(point.X) * inverse);
            *cursor++ = static_cast<float>(static_cast<double>(point.Y) * inverse);
        }
    }
}

RectF Polygon_Clip(PolygonClipResult* out, const float* points, int32_t totalPointCount,
                   const int32_t* pathCounts, const ClipPathRecord* pathTypes, int32_t pathCount,
                   const ClipSettings& settings, float scale, bool round) {
    RectF bounds{0.0f, 0.0f, 0.0f, 0.0f};
    SetFailure(out);
    const double wideScale = scale;
    if (!InputIsSound(points, totalPointCount, pathCounts, pathTypes, pathCount, settings, wideScale))
        return bounds;

    ClipLibraryPaths result;
    ClipperLib::Paths& solution = result.Get();
    // The clipper keeps working buffers the library makes; the implicit
    // destructor a stack object would run here is our copy, so it is destroyed
    // through its virtual destructor, which resolves to the library's.
    void* memory = MemoryLabel_Allocate(sizeof(ClipperLib::Clipper), alignof(ClipperLib::Clipper),
                                        kPolygonClipLabel, __FILE__, __LINE__);
    auto* clipper = new (memory) ClipperLib::Clipper(static_cast<int>(settings.initOptions));
    bool done = false;
    try {
        ClipperLib::Path path;
        const float* run = points;
        for (int32_t i = 0; i < pathCount; ++i) {
            path.resize(static_cast<size_t>(pathCounts[i]));
            PathsFromFloatPoints(path, run, pathCounts[i], wideScale, round);
            run += 2 * static_cast<int64_t>(pathCounts[i]);
            clipper->AddPath(path, static_cast<ClipperLib::PolyType>(pathTypes[i].polygonType),
                             pathTypes[i].closed != 0);
        }
        clipper->ReverseSolution(settings.reverseSolution != 0);
        clipper->StrictlySimple(settings.strictlySimple != 0);
        clipper->PreserveCollinear(settings.preserveCollinear != 0);
        done = clipper->Execute(static_cast<ClipperLib::ClipType>(settings.clipType), solution,
                                static_cast<ClipperLib::PolyFillType>(settings.subjectFillType),
                                static_cast<ClipperLib::PolyFillType>(settings.clipFillType));
    } catch (const std::exception&) {
        // Open clip paths, open paths into a flat result, ranges: all failures.
        done = false;
    }
    static_cast<ClipperLib::ClipperBase*>(clipper)->~ClipperBase();
    MemoryLabel_Release(memory, kPolygonClipLabel, __FILE__, __LINE__);
    if (!done) return bounds;

    // The bounds are kept in 64 bits: coordinates past 32 bits (large shapes at
    // a fine scale) would otherwise give a wrapped rectangle.
    int64_t minX = std::numeric_limits<int64_t>::max(), minY = minX;
    int64_t maxX = std::numeric_limits<int64_t>::min(), maxY = maxX;
    bool any = false;
    for (const ClipperLib::Path& resultPath : solution)
        for (const ClipperLib::IntPoint& point : resultPath) {
            any = true;
            if (point.X < minX) minX = point.X;
            if (point.Y < minY) minY = point.Y;
            if (point.X > maxX) maxX = point.X;
            if (point.Y > maxY) maxY = point.Y;
        }
    if (any) {
        const double inverse = 1.0 / wideScale;
        bounds.x = static_cast<float>(static_cast<double>(minX) * inverse);
        bounds.y = static_cast<float>(static_cast<double>(minY) * inverse);
        bounds.width = static_cast<float>(static_cast<double>(maxX - minX) * inverse);
        bounds.height = static_cast<float>(static_cast<double>(maxY - minY) * inverse);
    }
    PathIndexArrays(out, solution, wideScale);
    return bounds;
}

void PolygonClipResult_Free(PolygonClipResult* result) {
    ShapeGeometry_FreeResult(result->points, result->pathCounts);
    *result = PolygonClipResult{};
}

void ShapeGeometry_FreeResult(void* points, void* pathCounts) {
    for (void* array : {points, pathCounts}) {
        if (array == nullptr) continue;
        HeldObjects_Leave(array);
        MemoryLabel_Release(array, kPolygonClipLabel, __FILE__, __LINE__);
    }
}

bool ShapeGeometry_IsResultArray(const void* array) {
    return HeldObjects_IsLive(array, &kShapeResultArrayHeld);
}

bool ShapeGeometry_OffsetPaths(PolygonClipResult* out, const float* points, int32_t totalPointCount,
                               const int32_t* pathCounts, const OffsetPathRecord* pathTypes, int32_t pathCount,
                               const OffsetSettings& settings) {
    SetFailure(out);
    const double scale = settings.scale;
    const double delta = static_cast<double>(settings.delta) * scale;
    if (!PointRunsAreSound(points, totalPointCount, pathCounts, pathCount, scale)) return false;
    if (pathCount > 0 && pathTypes == nullptr) return false;
    bool rounds = false;
    for (int32_t i = 0; i < pathCount; ++i) {
        if (pathTypes[i].joinType > ClipperLib::jtMiter || pathTypes[i].endType > ClipperLib::etOpenRound)
            return false;
        rounds |= pathTypes[i].joinType == ClipperLib::jtRound || pathTypes[i].endType == ClipperLib::etOpenRound;
    }
    if (!OffsetSettingsAreSound(settings, delta, rounds)) return false;

    void* memory = MemoryLabel_Allocate(sizeof(ClipperLib::ClipperOffset), alignof(ClipperLib::ClipperOffset),
                                        kPolygonClipLabel, __FILE__, __LINE__);
    auto* offset = new (memory) ClipperLib::ClipperOffset(settings.miterLimit, settings.arcTolerance);
    offset->ArcTolerance = settings.arcToleranceOverride;
    ClipLibraryPaths result;
    ClipperLib::Paths& solution = result.Get();
    bool done = true;
    try {
        ClipperLib::Path path;
        const float* run = points;
        for (int32_t i = 0; i < pathCount; ++i) {
            path.resize(static_cast<size_t>(pathCounts[i]));
            PathsFromFloatPoints(path, run, pathCounts[i], scale, settings.round != 0);
            run += 2 * static_cast<int64_t>(pathCounts[i]);
            offset->AddPath(path, static_cast<ClipperLib::JoinType>(pathTypes[i].joinType),
                            static_cast<ClipperLib::EndType>(pathTypes[i].endType));
        }
        offset->Execute(solution, delta);
    } catch (const std::exception&) {
        // A result outside the library's range.
        done = false;
    }
    offset->~ClipperOffset();
    MemoryLabel_Release(memory, kPolygonClipLabel, __FILE__, __LINE__);
    if (done) PathIndexArrays(out, solution, scale);
    return done;
}

bool ClipperResultToMesh(ShapeMeshResult* out, ShapeMeshCounts* counts, const float* points,
                         int32_t totalPointCount, const int32_t* pathCounts, int32_t pathCount) {
    *out = ShapeMeshResult{nullptr, nullptr};
    *counts = ShapeMeshCounts{0, 0};
    if (!PointRunsAreSound(points, totalPointCount, pathCounts, pathCount, 1.0)) return false;
    std::vector<Outline> outlines;
    int64_t next = 0;
    for (int32_t i = 0; i < pathCount; ++i) {
        Outline outline;
        for (int32_t k = 0; k < pathCounts[i]; ++k, ++next) {
            OutlinePoint point;
            point.x = points[2 * next];
            point.y = points[2 * next + 1];
            outline.points.push_back(point);
        }
        // The paths keep their own winding: the kind the triangulation
        // orients by is the one the winding already says.
        double area = 0;
        for (size_t k = 0, n = outline.points.size(); k < n; ++k) {
            const OutlinePoint& a = outline.points[k];
            const OutlinePoint& b = outline.points[(k + 1) % n];
            area += double{a.x} * b.y - double{b.x} * a.y;
        }
        outline.kind = area > 0 ? kOutlineOuter : kOutlineHole;
        if (outline.points.size() >= 3) outlines.push_back(std::move(outline));
    }
    std::vector<float> vertices;
    std::vector<uint16_t> indices;
    if (outlines.empty()) return true;
    if (!Outlines_Triangulate(outlines, &vertices, &indices)) return false;
    const size_t vertexCount = vertices.size() / 2;
    if (vertexCount > 0x10000) return false;
    if (indices.empty()) return true;
    out->vertices =
        static_cast<float*>(ResultArray_Allocate(vertices.size() * sizeof(float), alignof(float)));
    out->indices =
        static_cast<uint16_t*>(ResultArray_Allocate(indices.size() * sizeof(uint16_t), alignof(uint16_t)));
    std::memcpy(out->vertices, vertices.data(), vertices.size() * sizeof(float));
    std::memcpy(out->indices, indices.data(), indices.size() * sizeof(uint16_t));
    counts->vertexCount = static_cast<int32_t>(vertexCount);
    counts->indexCount = static_cast<int32_t>(indices.size());
    return true;
}

}  // namespace orrery
