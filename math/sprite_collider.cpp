/*
 * Builds the collider paths of a sliced or tiled sprite. The outline is cut along the slice lines
 * into pieces for nine cells, numbered column + 3 * row from the lower left, and each piece is
 * mapped into its cell's destination, once or once per tile. SpriteCollider_Build does the cutting
 * and schedules SpriteCollider_TileCell per emitted cell; each call reads inputs and writes
 * outputs at its cell's id. SpriteCollider_Complete then joins the outputs and destroys the job.
 * SpriteCollider_BuildBox instead sends the two corners of a box through the same cell step,
 * directly, and writes rectangles.
 */
#include "math/sprite_collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "math/geometry_constants.h"
#include "math/ray_tests.h"

namespace orrery {
namespace {

constexpr MemoryLabel kColliderLabel = 2;
// Marks an open side in kCellSides. IsOpen compares exactly, which works because the value is
// copied from the table and never computed.
constexpr float kOpen = rayDistanceLimit;

// Per cell id: left, bottom, right, top. Open sides lie on the sprite's outer
// boundary, closed ones on a slice line.
constexpr float kCellSides[9][4] = {{kOpen, kOpen, 0, 0}, {0, kOpen, 0, 0}, {0, kOpen, kOpen, 0},
                                    {kOpen, 0, 0, 0},     {0, 0, 0, 0},     {0, 0, kOpen, 0},
                                    {kOpen, 0, 0, kOpen}, {0, 0, 0, kOpen}, {0, 0, kOpen, kOpen}};

inline bool IsOpen(float side) { return side == kOpen; }

constexpr SpriteSliceParams kDefaultParams = {
    {0, 0, 0, 0}, {0.5f, 0.5f}, {1, 1}, {1, 1}, kSpriteDrawSliced, 0, 0.0f};
constexpr float kDefaultMergeTolerance = 0.0f;
// Fewer than three points enclose no area.
constexpr int32_t kDefaultMinPathPoints = 3;

inline float DistanceSquared(const Vector2f& a, const Vector2f& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

inline Vector2f Sub(const Vector2f& a, const Vector2f& b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2f Add(const Vector2f& a, const Vector2f& b) { return {a.x + b.x, a.y + b.y}; }

// All coordinates are relative to the pivot, in the units of the source sprite, not of the target
// size.
struct SliceLines {
    float x[2];          // left, right
    float y[2];          // bottom, top
    Vector2f spriteMin;  // the sprite's lower-left corner about the pivot
    Vector2f spriteMax;
};

// For a width of 10, pivot 0.5, left border 2 and right border 3, the sprite runs from -5 to 5 and
// the lines lie at -3 and 2.
SliceLines LinesOf(const SpriteSliceParams& p) {
    SliceLines s;
    const float ux = p.spriteSize[0], uy = p.spriteSize[1];
    s.spriteMin = {-ux * p.pivot[0], -uy * p.pivot[1]};
    s.spriteMax = {ux * (1.0f - p.pivot[0]), uy * (1.0f - p.pivot[1])};
    s.x[0] = s.spriteMin.x + p.border[0];
    s.x[1] = ux - p.border[2] - ux * p.pivot[0];
    s.y[0] = s.spriteMin.y + p.border[1];
    s.y[1] = uy - p.border[3] - uy * p.pivot[1];
    return s;
}

// A point on a line belongs to the cell above or to the right of it. With no left border the first
// line is the sprite's own edge, so column 0 gets just what lies outside it.
inline int ColumnOf(const SliceLines& s, float x) { return x >= s.x[1] ? 2 : (x >= s.x[0] ? 1 : 0); }
inline int RowOf(const SliceLines& s, float y) { return y >= s.y[1] ? 2 : (y >= s.y[0] ? 1 : 0); }

// Pieces are stored relative to this lower left corner, so the mapping can work from 0 to the
// cell's source size.
inline Vector2f CellOrigin(const SliceLines& s, int id) {
    const int column = id % 3, row = id / 3;
    return {column == 0 ? s.spriteMin.x : s.x[column - 1], row == 0 ? s.spriteMin.y : s.y[row - 1]};
}

void ClearList(PathList& list) {
    // Each path's points are released before the count drops to 0, since no later loop over the
    // list would reach them.
    for (Path2D& path : list) LabeledArray_Free(path);
    list.count = 0;
}

// Point appended to path `index` of the list unless it repeats the path's
// first or last point exactly.
void AppendPiecePoint(PathList& list, uint64_t index, const Vector2f& point) {
    // Growing to index + 1 may leave empty paths before it. That is intended: a piece keeps the
    // number of its source path in every cell, and TileCell skips the empty ones.
    if (index >= list.count) LabeledArrayOfArrays_Resize(list, index + 1);
    Path2D& path = list.data[index];
    if (path.count != 0 && (DistanceSquared(point, path.data[path.count - 1]) == 0.0f ||
                            DistanceSquared(point, path.data[0]) == 0.0f)) {
        return;
    }
    PointList_Push(path, point);
}

// Sorts a handful of elements by key (at most four here).
template <class T, class Key>
void SortSmall(T* items, int n, Key key) {
    // An insertion sort with a strict comparison, so elements with equal keys keep their order.
    for (int i = 1; i < n; ++i) {
        const T item = items[i];
        const float k = key(item);
        int j = i;
        for (; j > 0 && key(items[j - 1]) > k; --j) items[j] = items[j - 1];
        items[j] = item;
    }
}

struct Crossing {
    Vector2f point;
    float distanceSquared;
};

// Appends to the output list of a cell, through the path setter.
void AppendPath(PathList& list, const Path2D& path) {
    LabeledArrayOfArrays_Resize(list, list.count + 1);
    PathList_SetPath(list, static_cast<int32_t>(list.count - 1), path);
}

struct CellTiles {
    float tx, ty;  // tile counts, fractional in plain tiling
    Vector2f tile;
};

// The fraction of the ratio adds a tile once it exceeds the threshold: with source size 1 and
// threshold 0.5, 2.6 gives 3 tiles and 2.4 gives 2. The result is at least 1 because TilesOf
// divides by it.
inline float AdaptiveTileCount(float ratio, float threshold, float sourceSize) {
    const float whole = std::floor(ratio);
    const float tiles = whole + (threshold * sourceSize < ratio - whole ? 1.0f : 0.0f);
    return tiles > 1.0f ? tiles : 1.0f;
}

// A cell that is not tiled is one tile as large as the destination. Adaptive tiling has whole
// tiles stretched to fit, plain tiling keeps the source size and cuts the last one. For a
// destination of 5 and a source of 2, adaptive tiling that rounds up gives 3 tiles of 1.67, plain
// tiling 2.5 tiles of 2.
CellTiles TilesOf(const SpriteColliderJob& job, const SpriteSliceCell& cell) {
    const Vector2f dst{cell.destinationSize.x, cell.destinationSize.y};
    const Vector2f src{cell.sourceSize.x, cell.sourceSize.y};
    if (job.params.drawMode != kSpriteDrawTiled) return {1.0f, 1.0f, dst};
    if (job.params.adaptive) {
        const float tx = AdaptiveTileCount(dst.x / src.x, job.params.tileThreshold, src.x);
        const float ty = AdaptiveTileCount(dst.y / src.y, job.params.tileThreshold, src.y);
        return {tx, ty, {dst.x / tx, dst.y / ty}};
    }
    return {dst.x / src.x, dst.y / src.y, src};
}

// Mapping of one piece into one tile.
struct TileContext {
    const float* sides;
    // k is the scale from source to tile, half is half the source size, and offset is the lower
    // left corner of the current tile within the cell. shrink is zero or negative: how much
    // smaller the destination is than the source.
    Vector2f source, tile, k, destination, half, shrink, offset;
    float toleranceSquared;
    bool adaptive;
};

// The comparison includes equality, so a tolerance of 0 still merges exact repeats.
bool NearAny(const Vector2f& p, const Vector2f* points, uint64_t count, float toleranceSquared) {
    for (uint64_t i = 0; i < count; ++i)
        if (DistanceSquared(p, points[i]) <= toleranceSquared) return true;
    return false;
}

// Returns the position relative to the tile's centre. Points within the source scale by k; points
// beyond an open edge keep their distance from it unscaled, so an outline overhanging the sprite
// is not stretched. With size 10 and k = 2, 7 gives 4 and 12 gives 12, still 2 past the edge, now
// at 10. Below a closed low side the point scales like an inner one.
inline float MapFullAxis(float p, float size, float half, float k, bool lowClosed) {
    if ((p >= 0.0f && p <= size) || (p < 0.0f && lowClosed)) return (p - half) * k;
    const float s = p > 0.0f ? 1.0f : -1.0f;
    return s * (std::fabs(p - half) - half + half * k);
}

void MapPieceFull(const TileContext& c, const Path2D& piece, Path2D& out) {
    const bool leftClosed = !IsOpen(c.sides[0]);
    const bool bottomClosed = !IsOpen(c.sides[1]);
    for (const Vector2f& p : piece) {
        const float x = MapFullAxis(p.x, c.source.x, c.half.x, c.k.x, leftClosed);
        const float y = MapFullAxis(p.y, c.source.y, c.half.y, c.k.y, bottomClosed);
        const Vector2f mapped{c.destination.x + x + c.tile.x * 0.5f + c.offset.x,
                              c.destination.y + y + c.tile.y * 0.5f + c.offset.y};
        // Compared with all points placed so far, not just the last, so a path that returns to
        // within the tolerance of an earlier point loses the repeat.
        if (!NearAny(mapped, out.data, out.count, c.toleranceSquared)) PointList_Push(out, mapped);
    }
}

// Maps a piece into a tile of which just the fractions cx and cy are kept. It walks the closed
// path edge by edge, keeps the points inside the cut, and adds the points where edges meet the cut
// lines. Nothing is scaled here. The piece must not be empty, as its last point is read first.
void MapPieceCut(const TileContext& c, float cx, float cy, const Path2D& piece, Path2D& out) {
    const bool leftClosed = !IsOpen(c.sides[0]);
    const bool bottomClosed = !IsOpen(c.sides[1]);
    const bool rightOpen = IsOpen(c.sides[2]);
    const bool topOpen = IsOpen(c.sides[3]);
    const float bx = c.tile.x * cx, by = c.tile.y * cy;
    // The caller passes a tile equal to the source, so the centring term is 0 and base is the
    // tile's lower left corner.
    const Vector2f base{c.destination.x + (c.tile.x - c.source.x) * 0.5f + c.offset.x,
                        c.destination.y + (c.tile.y - c.source.y) * 0.5f + c.offset.y};
    Vector2f prev = piece.data[piece.count - 1];
    // Three at most are collected per point: the point itself and one crossing with each cut line.
    Vector2f collected[4];
    for (const Vector2f& p : piece) {
        int n = 0;
        auto collect = [&](const Vector2f& q) {
            const Vector2f at = Add(base, q);
            if (NearAny(at, out.data, out.count, c.toleranceSquared) ||
                NearAny(at, collected, static_cast<uint64_t>(n), c.toleranceSquared)) {
                return;
            }
            collected[n++] = at;
        };
        // Inside the cut the point stays. A closed low side borders another cell, so anything
        // below it is pulled back to 0.
        if (p.x <= bx && p.y <= by) {
            Vector2f q = p;
            if (leftClosed && q.x < 0.0f) q.x = 0.0f;
            if (bottomClosed && q.y < 0.0f) q.y = 0.0f;
            collect(q);
        } else if (rightOpen || topOpen) {
            // Beyond the cut, an overhang past the source edge follows the edge inwards: with
            // source 10 and destination 6, shrink is -4 and a point at 12 goes to 8, again 2 past
            // the edge. Points between the cut and the source edge are limited to the cut.
            const Vector2f q{p.x > c.source.x ? p.x + c.shrink.x : std::min(p.x, bx),
                             p.y > c.source.y ? p.y + c.shrink.y : std::min(p.y, by)};
            collect(q);
            // prev still holds the raw previous point, so it gets the same move before it is used
            // for the crossings and as the origin of the sorting.
            if (prev.x > bx) prev.x = prev.x > c.source.x ? prev.x + c.shrink.x : bx;
            if (prev.y > by) prev.y = prev.y > c.source.y ? prev.y + c.shrink.y : by;
        }
        Vector2f crossing;
        // An open side has no cut line to cross; its points were moved above instead.
        if (!rightOpen &&
            Segment2D_IntersectLine(p, prev, Vector2f{bx, 0.0f}, Vector2f{bx, 1.0f}, &crossing)) {
            // A closed side holds 0, so the limit is the cut itself. For an open side the limit is
            // at least kOpen.
            crossing.x = std::min(crossing.x, std::max(bx, c.sides[2]));
            crossing.y = std::min(crossing.y, std::max(by, c.sides[3]));
            collect(crossing);
        }
        if (!topOpen && Segment2D_IntersectLine(p, prev, Vector2f{0.0f, by}, Vector2f{1.0f, by}, &crossing)) {
            crossing.x = std::min(crossing.x, std::max(bx, c.sides[2]));
            crossing.y = std::min(crossing.y, std::max(by, c.sides[3]));
            collect(crossing);
        }
        const Vector2f from = Add(base, prev);
        // An edge can add several points; nearest to the previous one first keeps them in the
        // order of the walk, otherwise the path would cross itself.
        SortSmall(collected, n, [&](const Vector2f& q) { return DistanceSquared(q, from); });
        for (int i = 0; i < n; ++i) PointList_Push(out, collected[i]);
        prev = p;
    }
}

void DestroyLists(SpriteColliderJob* job) {
    for (PathList& list : job->inputs) PathList_Destroy(list);
    for (PathList& list : job->outputs) PathList_Destroy(list);
}

// Only the first cellCount cells are filled, so a cell's position in the array is not its id.
// TileCell takes the position, which index returns.
const SpriteSliceCell* EmittedCell(const SpriteColliderJob& job, int32_t id, int32_t* index) {
    for (int32_t i = 0; i < job.cellCount; ++i) {
        if (job.cells[i].id == id) {
            if (index) *index = i;
            return &job.cells[i];
        }
    }
    return nullptr;
}

// First emitted cell among the substitutes of an edge or the centre.
int32_t SubstituteCell(const SpriteColliderJob& job, int32_t id, int32_t otherCornerCell) {
    // Each row lists the neighbours that may stand in for an edge or the centre, ended by -1.
    // Corner rows are never read, since corners return otherCornerCell first.
    static const int32_t kSubstitutes[9][4] = {{-1},       {0, 2, -1}, {-1},       {0, 6, -1}, {1, 3, 5, 7},
                                               {2, 8, -1}, {-1},       {6, 8, -1}, {-1}};
    if (EmittedCell(job, id, nullptr)) return id;
    if (id == 0 || id == 2 || id == 6 || id == 8) return otherCornerCell;
    // The outer loop runs over the emitted cells, so when several substitutes exist the one
    // emitted first wins, not the first in the row.
    for (int32_t e = 0; e < job.cellCount; ++e) {
        for (int32_t s : kSubstitutes[id]) {
            if (s < 0) break;
            if (job.cells[e].id == s) return s;
        }
    }
    return -1;
}

}  // namespace

// The job is built by placement new in labelled memory, so it must be ended by
// SpriteCollider_DestroyJob, never by delete.
SpriteColliderJob* SpriteCollider_InitJob() {
    void* block = MemoryLabel_Allocate(sizeof(SpriteColliderJob), alignof(SpriteColliderJob), kColliderLabel,
                                       __FILE__, __LINE__);
    auto* job = new (block) SpriteColliderJob{};
    for (PathList& list : job->inputs) LabeledArray_Init(list, kColliderLabel);
    for (PathList& list : job->outputs) LabeledArray_Init(list, kColliderLabel);
    job->params = kDefaultParams;
    job->mergeTolerance = kDefaultMergeTolerance;
    job->minPathPoints = kDefaultMinPathPoints;
    return job;
}

// The lists go first, while the job still exists, then the destructor runs, then the block is
// released under the label it was allocated with.
void SpriteCollider_DestroyJob(SpriteColliderJob* job) {
    DestroyLists(job);
    job->~SpriteColliderJob();
    MemoryLabel_Release(job, kColliderLabel, __FILE__, __LINE__);
}

void SpriteCollider_SplitOutlines(const SpriteSliceParams& params, const PathList& source,
                                  PathList inputs[9]) {
    const SliceLines s = LinesOf(params);
    auto cellOf = [&](const Vector2f& p) { return ColumnOf(s, p.x) + 3 * RowOf(s, p.y); };
    for (uint64_t pathIndex = 0; pathIndex < source.count; ++pathIndex) {
        const Path2D& path = source.data[pathIndex];
        // A path of one or two points has no area and leaves no piece, though its number stays
        // reserved.
        if (path.count <= 2) continue;
        for (uint64_t e = 0; e < path.count; ++e) {
            // Edge 0 runs from the last point to the first, which closes the path.
            const Vector2f a = path.data[e == 0 ? path.count - 1 : e - 1];
            const Vector2f b = path.data[e];
            const int ca = cellOf(a);
            // Just the start of the edge is added; its end follows as the start of the next edge,
            // after the crossings between them.
            AppendPiecePoint(inputs[ca], pathIndex, Sub(a, CellOrigin(s, ca)));
            const int cb = cellOf(b);
            if (cb == ca) continue;
            // Crossings with the slice lines between the two cells, each going to
            // the cells on both sides of its line.
            Crossing perCell[9][4];
            // An edge can cross two vertical and two horizontal lines, so no cell receives more
            // than four crossings.
            int counts[9] = {};
            auto addTo = [&](int cell, const Vector2f& point) {
                if (counts[cell] < 4) perCell[cell][counts[cell]++] = {point, DistanceSquared(point, a)};
            };
            const int colA = ca % 3, colB = cb % 3, rowA = ca / 3, rowB = cb / 3;
            for (int line = std::min(colA, colB); line < std::max(colA, colB); ++line) {
                const float x = s.x[line];
                const float t = (x - a.x) / (b.x - a.x);
                if (!(t >= 0.0f && t <= 1.0f)) continue;
                const Vector2f c{x, a.y + (b.y - a.y) * t};
                // The row comes from the crossing itself, since a slanted edge may meet the line
                // in a row that holds neither of its ends.
                const int row = RowOf(s, c.y);
                addTo(line + 3 * row, c);
                addTo(line + 1 + 3 * row, c);
            }
            for (int line = std::min(rowA, rowB); line < std::max(rowA, rowB); ++line) {
                const float y = s.y[line];
                const float t = (y - a.y) / (b.y - a.y);
                if (!(t >= 0.0f && t <= 1.0f)) continue;
                const Vector2f c{a.x + (b.x - a.x) * t, y};
                const int column = ColumnOf(s, c.x);
                addTo(column + 3 * line, c);
                addTo(column + 3 * (line + 1), c);
            }
            for (int cell = 0; cell < 9; ++cell) {
                // Vertical and horizontal crossings were found separately; sorting by distance
                // from a puts them back in the order in which the edge meets them.
                SortSmall(perCell[cell], counts[cell], [](const Crossing& q) { return q.distanceSquared; });
                for (int i = 0; i < counts[cell]; ++i)
                    AppendPiecePoint(inputs[cell], pathIndex,
                                     Sub(perCell[cell][i].point, CellOrigin(s, cell)));
            }
        }
    }
    for (int cell = 0; cell < 9; ++cell) {
        bool any = false;
        // A cell in which no path has more than one point was merely touched. Its list is emptied
        // so that no tile work is spent on it.
        for (const Path2D& path : inputs[cell]) any = any || path.count > 1;
        if (!any) ClearList(inputs[cell]);
    }
}

void SpriteCollider_Build(JobSystem* jobs, const SpriteSliceParams& params, float mergeTolerance,
                          const void* /*unused*/, const PathList& outline, PathList* output) {
    SpriteColliderJob* job = SpriteCollider_InitJob();
    SpriteCollider_SplitOutlines(params, outline, job->inputs);
    // The lower left corner of the target about the pivot: a size of 20 with pivot 0.5 starts at
    // -10.
    const float origin[2] = {-(params.pivot[0] * params.targetSize[0]),
                             -(params.pivot[1] * params.targetSize[1])};
    SpriteSlice_ComputeCells(params.border, origin, params.targetSize, params.spriteSize, job->cells,
                             &job->cellCount);
    // Without cells nothing is scheduled, so Complete will not run and the job has to be destroyed
    // here. The output stays as it was.
    if (job->cellCount == 0) {
        SpriteCollider_DestroyJob(job);
        return;
    }
    job->params = params;
    job->output = output;
    job->mergeTolerance = mergeTolerance;
    job->minPathPoints = 3;
    job->clampOuterSides = 0;
    // From here the job belongs to the scheduled work and may already be gone when the call
    // returns, so it must not be touched afterwards. The output list has to live until Complete
    // has run.
    JobSystem_ScheduleParallel(jobs, SpriteCollider_TileCell, job, static_cast<uint32_t>(job->cellCount),
                               SpriteCollider_Complete);
}

// Takes the position in job->cells, not the cell id. Results are added to the cell's output list
// without clearing it, so a caller that reuses a cell clears the list first.
void SpriteCollider_TileCell(void* record, uint32_t cellIndex) {
    auto* job = static_cast<SpriteColliderJob*>(record);
    const SpriteSliceCell& cell = job->cells[cellIndex];
    const PathList& pieces = job->inputs[cell.id];
    PathList& results = job->outputs[cell.id];
    const CellTiles tiles = TilesOf(*job, cell);
    const bool adaptive = job->params.adaptive != 0;

    TileContext c;
    c.sides = kCellSides[cell.id];
    c.source = {cell.sourceSize.x, cell.sourceSize.y};
    c.tile = tiles.tile;
    c.k = {tiles.tile.x / c.source.x, tiles.tile.y / c.source.y};
    c.destination = {cell.destinationPosition.x, cell.destinationPosition.y};
    c.half = {c.source.x * 0.5f, c.source.y * 0.5f};
    // For a destination of 6 and a source of 10 this is -4; a destination at least as large as the
    // source gives 0.
    c.shrink = {cell.destinationSize.x < c.source.x ? cell.destinationSize.x - c.source.x : 0.0f,
                cell.destinationSize.y < c.source.y ? cell.destinationSize.y - c.source.y : 0.0f};
    c.toleranceSquared = job->mergeTolerance * job->mergeTolerance;
    c.adaptive = adaptive;

    // Bounded like the mesh fill: a cell tiled past the 16-bit mesh range has
    // no collider either.
    if (!(std::ceil(tiles.tx) * std::ceil(tiles.ty) <= static_cast<float>(kSpriteMeshVertexLimit))) return;

    // One buffer serves every piece and tile; it is emptied before each mapping and freed once at
    // the end.
    Path2D built;
    LabeledArray_Init(built, kColliderLabel);
    float remainingY = tiles.ty;
    float oy = 0.0f;
    while (remainingY > 0.0f) {
        // A count of 2.5 gives rows of 1, 1 and 0.5. Adaptive counts are whole, and taking 1 there
        // keeps each tile complete.
        const float cy = (remainingY > 1.0f || adaptive) ? 1.0f : remainingY;
        remainingY -= 1.0f;
        float remainingX = tiles.tx;
        float ox = 0.0f;
        while (remainingX > 0.0f) {
            const float cx = (remainingX > 1.0f || adaptive) ? 1.0f : remainingX;
            remainingX -= 1.0f;
            c.offset = {ox, oy};
            for (const Path2D& piece : pieces) {
                if (piece.count == 0) continue;
                built.count = 0;
                // Complete tiles are scaled to the tile size. A fraction arises in plain tiling
                // alone, where the tile has the source size, so the cut mapping runs with scale 1.
                if (cx == 1.0f && cy == 1.0f) {
                    MapPieceFull(c, piece, built);
                } else {
                    TileContext cut = c;
                    cut.k = {1.0f, 1.0f};
                    cut.tile = c.source;
                    MapPieceCut(cut, cx, cy, piece, built);
                }
                // A cut can leave a piece with too few points for a path; it is dropped.
                if (built.count >= static_cast<uint64_t>(job->minPathPoints)) AppendPath(results, built);
            }
            // Moves by the full tile size even after a cut tile, which is the last one in its row.
            ox += c.tile.x;
        }
        oy += c.tile.y;
    }
    LabeledArray_FreeAndReset(built);
}

void SpriteCollider_Complete(void* record) {
    auto* job = static_cast<SpriteColliderJob*>(record);
    // Runs over the cells in their array order, not in the order they finished, so the order of
    // the paths does not depend on job timing. Paths are added after those the output already
    // holds.
    for (int32_t i = 0; i < job->cellCount; ++i) {
        for (const Path2D& path : job->outputs[job->cells[i].id]) {
            if (path.count != 0) AppendPath(*job->output, path);
        }
    }
    SpriteCollider_DestroyJob(job);
}

int32_t SpriteSlice_ClassifyPoint(const Vector2f& point, const Vector2f& lower, const Vector2f& upper,
                                  const Vector2f& spriteMin, const Vector2f& spriteMax) {
    // Unlike ColumnOf, a band exists here only if its border has a width. Without borders
    // everything is band 0. With just a left border, from -5 to -3 in a sprite ending at 5, -4
    // gives 0, while 0 and 5 both give 1.
    auto band = [](float v, float lo, float hi, float min, float max) {
        const bool highKept = std::fabs(hi - max) > epsilonSmall;
        const bool lowKept = std::fabs(lo - min) > epsilonSmall;
        if (v >= hi && highKept) return 2;
        if (v >= lo && (highKept || lowKept)) return 1;
        return 0;
    };
    const int row = band(point.y, lower.y, upper.y, spriteMin.y, spriteMax.y);
    const int column = band(point.x, lower.x, upper.x, spriteMin.x, spriteMax.x);
    return column + 3 * row;
}

// Expects two opposite corners as the first two points of inputs[0], and the params, cells and
// output already set. With fewer points it leaves the output alone. The job stays alive for the
// caller.
void SpriteCollider_BuildBox(SpriteColliderJob* job) {
    if (job->inputs[0].count == 0 || job->inputs[0].data[0].count < 2) {
        ClearList(job->inputs[0]);
        return;
    }
    Vector2f corners[2] = {job->inputs[0].data[0].data[0], job->inputs[0].data[0].data[1]};
    // inputs[0] is also the input list of cell 0, so the corners are copied out and the list
    // emptied before any cell is run.
    ClearList(job->inputs[0]);
    const SliceLines s = LinesOf(job->params);
    const Vector2f lower{s.x[0], s.y[0]}, upper{s.x[1], s.y[1]};
    int32_t cellIds[2];
    for (int k = 0; k < 2; ++k)
        cellIds[k] = SpriteSlice_ClassifyPoint(corners[k], lower, upper, s.spriteMin, s.spriteMax);
    // Both corners are first looked up without a fallback, so that below each can borrow the cell
    // the other one found.
    const int32_t found[2] = {SubstituteCell(*job, cellIds[0], -1), SubstituteCell(*job, cellIds[1], -1)};
    for (int k = 0; k < 2; ++k) {
        int32_t id = found[k] >= 0 ? found[k] : SubstituteCell(*job, cellIds[k], found[1 - k]);
        if (id < 0 || !EmittedCell(*job, id, nullptr)) {
            // Neither the table nor the other corner gives a cell (a sprite
            // without borders on an axis): take the middle of the corner's row,
            // then of its column, then the centre, then any cell.
            const int32_t column = cellIds[k] % 3, row = cellIds[k] / 3;
            id = -1;
            for (int32_t candidate : {1 + 3 * row, column + 3, 4}) {
                if (EmittedCell(*job, candidate, nullptr)) {
                    id = candidate;
                    break;
                }
            }
            // The last resort is the first emitted cell. Without any cell the id stays -1 and the
            // corner is skipped.
            if (id < 0 && job->cellCount > 0) id = job->cells[0].id;
        }
        cellIds[k] = id;
    }

    Path2D kept[2];
    LabeledArray_Init(kept[0], kColliderLabel);
    LabeledArray_Init(kept[1], kColliderLabel);
    bool repeated = false;
    for (int k = 0; k < 2; ++k) {
        int32_t index = -1;
        if (cellIds[k] < 0 || !EmittedCell(*job, cellIds[k], &index)) continue;
        const int32_t id = cellIds[k];
        Vector2f p = corners[k];
        // A substitute cell may not contain the corner, so in a middle row or column the point is
        // pulled onto the nearest slice line.
        if (id / 3 == 1) p.y = std::clamp(p.y, s.y[0], s.y[1]);
        if (id % 3 == 1) p.x = std::clamp(p.x, s.x[0], s.x[1]);
        const Vector2f piece = Sub(p, CellOrigin(s, id));
        ClearList(job->inputs[id]);
        // Both corners may land in the same cell; results left from the first would be read as
        // those of the second.
        ClearList(job->outputs[id]);
        // The corner travels as a path of one point, which TileCell keeps only if minPathPoints
        // allows it, so such a job needs 1 there. With the default of 3 both kept lists stay empty
        // and the output is not changed.
        AppendPiecePoint(job->inputs[id], 0, piece);
        SpriteCollider_TileCell(job, static_cast<uint32_t>(index));
        for (const Path2D& path : job->outputs[id]) {
            if (path.count == 0) continue;
            // TileCell gives one path per tile, so kept[k] holds the corner's position in
            // successive tiles, row by row. Outside tiled mode the first is enough.
            PointList_Push(kept[k], path.data[0]);
            if (job->params.drawMode != kSpriteDrawTiled) break;
        }
        if (kept[k].count > 1) repeated = true;
        ClearList(job->inputs[id]);
        ClearList(job->outputs[id]);
    }
    PathList& out = *job->output;
    // Both corners are needed. If either has no point, the earlier output survives; otherwise it
    // is replaced, not added to.
    if (kept[0].count != 0 && kept[1].count != 0) {
        auto writeRect = [&out](uint64_t index, const Vector2f& a, const Vector2f& b) {
            // From a round to b by way of (a.x, b.y): corners (0, 0) and (2, 1) give (0, 0), (0,
            // 1), (2, 1), (2, 0).
            const Vector2f rect[4] = {{a.x, a.y}, {a.x, b.y}, {b.x, b.y}, {b.x, a.y}};
            LabeledArray_AssignRange(out.data[index], rect, rect + 4);
        };
        ClearList(out);
        if (!repeated) {
            LabeledArrayOfArrays_Resize(out, 1);
            writeRect(0, kept[0].data[0], kept[1].data[0]);
        } else {
            // One rectangle per tile of the repeated cell, row by row; a corner
            // outside that cell is replaced by the tile's own edge.
            const int k = kept[0].count > 1 ? 0 : 1;
            const SpriteSliceCell* cell = EmittedCell(*job, cellIds[k], nullptr);
            const CellTiles tiles = TilesOf(*job, *cell);
            // Rounded up so that a cut tile gets its own rectangle: 2.5 by 1 tiles make three.
            const uint64_t nx = static_cast<uint64_t>(std::ceil(tiles.tx));
            const uint64_t ny = static_cast<uint64_t>(std::ceil(tiles.ty));
            const Vector2f d{cell->destinationPosition.x, cell->destinationPosition.y};
            const Vector2f end{d.x + cell->destinationSize.x, d.y + cell->destinationSize.y};
            LabeledArrayOfArrays_Resize(out, nx * ny);
            for (uint64_t j = 0; j < ny; ++j) {
                for (uint64_t i = 0; i < nx; ++i) {
                    const uint64_t t = j * nx + i;
                    const Vector2f lowEdge{d.x + static_cast<float>(i) * tiles.tile.x,
                                           d.y + static_cast<float>(j) * tiles.tile.y};
                    // The last tile of a cut row or column ends at the destination's edge, not at
                    // its full size.
                    const Vector2f highEdge{std::min(d.x + static_cast<float>(i + 1) * tiles.tile.x, end.x),
                                            std::min(d.y + static_cast<float>(j + 1) * tiles.tile.y, end.y)};
                    // The corner's own positions are used if it lies in the repeated cell and has
                    // one for tile t; otherwise the tile's lower edge stands in, and its upper
                    // edge for b.
                    const Vector2f a =
                        cellIds[0] == cellIds[k] && t < kept[0].count ? kept[0].data[t] : lowEdge;
                    const Vector2f b =
                        cellIds[1] == cellIds[k] && t < kept[1].count ? kept[1].data[t] : highEdge;
                    writeRect(t, a, b);
                }
            }
        }
    }
    LabeledArray_FreeAndReset(kept[0]);
    LabeledArray_FreeAndReset(kept[1]);
}

// The job entry point for boxes: it takes over the job and destroys it even when BuildBox returned
// early, so the caller must not use the record again.
void SpriteCollider_BuildBoxJob(void* record) {
    auto* job = static_cast<SpriteColliderJob*>(record);
    SpriteCollider_BuildBox(job);
    SpriteCollider_DestroyJob(job);
}

}  // namespace orrery
