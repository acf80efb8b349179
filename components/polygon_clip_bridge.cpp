#include "components/polygon_clip_bridge.h"

#include <cmath>
#include <limits>

namespace orrery {

namespace {

// The library rejects coordinates beyond this magnitude by throwing.
constexpr double kClipCoordinateLimit = static_cast<double>(ClipperLib::hiRange);

void SetFailure(PolygonClipResult* out) { *out = PolygonClipResult{}; }

// Checks the script-supplied arrays before any of them is read past its
// first element: counts must be non-negative and fit in the point array.
bool InputIsSound(const float* points, int32_t totalPointCount, const int32_t* pathCounts,
                  const ClipPathRecord* pathTypes, int32_t pathCount, const ClipSettings& settings,
                  double scale) {
    if (pathCount < 0 || totalPointCount < 0) return false;
    if (!std::isfinite(scale) || scale == 0.0) return false;
    if (settings.clipType > 3 || settings.subjectFillType > 3 || settings.clipFillType > 3) return false;
    if (pathCount > 0 && (pathCounts == nullptr || pathTypes == nullptr)) return false;
    int64_t used = 0;
    for (int32_t i = 0; i < pathCount; ++i) {
        if (pathCounts[i] < 0 || pathTypes[i].polygonType > 1) return false;
        used += pathCounts[i];
        if (used > totalPointCount) return false;
    }
    if (used > 0 && points == nullptr) return false;
    for (int64_t i = 0; i < 2 * used; ++i)
        if (!PolygonClip_CoordinateInRange(points[i], scale)) return false;
    return true;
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

void PathsToFloatArrays(PolygonClipResult* out, const ClipperLib::Paths& paths, double scale) {
    *out = PolygonClipResult{};
    if (paths.empty()) return;
    uint64_t total = 0;
    for (const ClipperLib::Path& path : paths) total += path.size();
    out->pathCount = static_cast<int32_t>(paths.size());
    out->totalPointCount = static_cast<int32_t>(total);
    out->pathCounts = static_cast<int32_t*>(MemoryLabel_Allocate(
        paths.size() * sizeof(int32_t), alignof(int32_t), kPolygonClipLabel, __FILE__, __LINE__));
    if (total > 0)
        out->points = static_cast<float*>(MemoryLabel_Allocate(total * 2 * sizeof(float), alignof(float),
                                                               kPolygonClipLabel, __FILE__, __LINE__));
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

    ClipperLib::Paths solution;
    try {
        ClipperLib::Clipper clipper(static_cast<int>(settings.initOptions));
        ClipperLib::Path path;
        const float* run = points;
        for (int32_t i = 0; i < pathCount; ++i) {
            path.resize(static_cast<size_t>(pathCounts[i]));
            PathsFromFloatPoints(path, run, pathCounts[i], wideScale, round);
            run += 2 * static_cast<int64_t>(pathCounts[i]);
            clipper.AddPath(path, static_cast<ClipperLib::PolyType>(pathTypes[i].polygonType),
                            pathTypes[i].closed != 0);
        }
        clipper.ReverseSolution(settings.reverseSolution != 0);
        clipper.StrictlySimple(settings.strictlySimple != 0);
        clipper.PreserveCollinear(settings.preserveCollinear != 0);
        if (!clipper.Execute(static_cast<ClipperLib::ClipType>(settings.clipType), solution,
                             static_cast<ClipperLib::PolyFillType>(settings.subjectFillType),
                             static_cast<ClipperLib::PolyFillType>(settings.clipFillType)))
            return bounds;
    } catch (const std::exception&) {
        // Open clip paths, open paths into a flat result, ranges: all failures.
        return bounds;
    }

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
    PathsToFloatArrays(out, solution, wideScale);
    return bounds;
}

void PolygonClipResult_Free(PolygonClipResult* result) {
    if (result->points != nullptr) MemoryLabel_Release(result->points, kPolygonClipLabel, __FILE__, __LINE__);
    if (result->pathCounts != nullptr)
        MemoryLabel_Release(result->pathCounts, kPolygonClipLabel, __FILE__, __LINE__);
    *result = PolygonClipResult{};
}

}  // namespace orrery
