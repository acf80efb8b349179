// Components: the polygon clipping bridge against the library's own clip on
// prepared integer paths, and its shape offset against the library's own
// offset of the same paths; the light's property lookup by name against a
// hash map of strings; a grid data object's cell mask read into a managed
// bool array against a memcpy of the same rows.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstddef>
#include <random>

#include <clipper.hpp>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_pair.h"
#include "bench/bench_registered_objects.h"
#include "components/light_property_table.h"
#include "components/polygon_clip_bridge.h"
#include "components/animation_binding_service.h"
#include "components/properties/command_recorder.h"
#include "components/properties/property_lookup.h"
#include "bindings/components/grid/cell_grid_array_bindings.h"
#include "bindings/components/grid/grid_data_bindings.h"
#include "components/grid/cell_grid.h"
#include "components/grid/grid_data.h"
#include "objects/identity/engine_object.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

// Times component operations in pairs, one struct calling this library and the other doing
// matching work by a standard or Clipper route, both driven by one template. Scenes, tables and
// grids are built before the timed loop, and results go to DoNotOptimize so that the work is kept.
// The clipping and offset scenes hold their paths twice, as floats for the library and as integers
// for Clipper, and this scale ties the two forms together. The name lookup depends on an installed
// service and the mask read on a live runtime, so setup order matters there.
constexpr double kClipScale = 1000.0;

// Two overlapping star-shaped rings of n points each.
struct ClipScene {
    // Both rings lie end to end as x, y pairs, and counts tells where one stops and the next
    // begins.
    std::vector<float> points;
    std::vector<int32_t> counts;
    std::vector<ClipPathRecord> types;
    ClipperLib::Paths subject, clip;

    explicit ClipScene(int n) {
        for (int ring = 0; ring < 2; ++ring) {
            ClipperLib::Path path;
            for (int i = 0; i < n; ++i) {
                const double angle = 6.283185307179586 * i / n;
                // Even points lie at radius 11 and odd ones at 9, which makes the star. The second
                // ring is moved 5 along x, less than either radius, so the outlines must cross.
                const double radius = 10.0 + (i % 2 == 0 ? 1.0 : -1.0);
                const float x = static_cast<float>(radius * std::cos(angle) + ring * 5.0);
                const float y = static_cast<float>(radius * std::sin(angle));
                points.push_back(x);
                points.push_back(y);
                // Scaled from the rounded float, not from the double it came from, so Clipper gets
                // the coordinates the bridge is given. The first point of ring 0 is (11, 0) and
                // becomes (11000, 0).
                path.push_back({static_cast<ClipperLib::cInt>(x * kClipScale),
                                static_cast<ClipperLib::cInt>(y * kClipScale)});
            }
            counts.push_back(n);
            // The first field is the ring number, 0 or 1, in step with the choice of subject or
            // clip path just below.
            types.push_back({static_cast<uint32_t>(ring), 1});
            (ring == 0 ? subject : clip).push_back(path);
        }
    }
};

struct PolygonClipOps {
    static size_t Union(const ClipScene& scene) {
        ClipSettings settings{};
        // 1 is the value of ClipperLib::ctUnion, the operation the baseline asks for by name. The
        // two must stay the same for the pair to be comparable.
        settings.clipType = 1;
        PolygonClipResult out;
        // The array holds two floats per point, so its size is halved: two rings of 1000 points
        // are 4000 floats and 2000 points.
        Polygon_Clip(&out, scene.points.data(), static_cast<int32_t>(scene.points.size() / 2),
                     scene.counts.data(), scene.types.data(), 2, settings, static_cast<float>(kClipScale),
                     false);
        // Copied out first, because the result is freed before the function returns.
        const size_t points = static_cast<size_t>(out.totalPointCount);
        PolygonClipResult_Free(&out);
        return points;
    }
};

struct ClipperExecuteOps {
    static size_t Union(const ClipScene& scene) {
        // A new Clipper for each run, so adding the paths is timed along with the clip. The float
        // to integer conversion is not, since the scene did it beforehand.
        ClipperLib::Clipper clipper;
        clipper.AddPaths(scene.subject, ClipperLib::ptSubject, true);
        clipper.AddPaths(scene.clip, ClipperLib::ptClip, true);
        ClipperLib::Paths solution;
        clipper.Execute(ClipperLib::ctUnion, solution);
        // The size of the first output path, or 0 for an empty solution, which must not be
        // indexed. It serves only to give the result a use.
        return solution.empty() ? 0 : solution[0].size();
    }
};

template <class Ops>
void Union(benchmark::State& state) {
    // Built once per benchmark run and const, so an iteration cannot change what the next one
    // sees.
    const ClipScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Ops::Union(scene));
}
ORRERY_BENCH_PAIR(Union, PolygonClip, ClipperExecute, ->Arg(1000));

// Ten closed rings of n / 10 points each, side by side.
struct OffsetScene {
    std::vector<float> points;
    std::vector<int32_t> counts;
    std::vector<OffsetPathRecord> types;
    ClipperLib::Paths paths;

    explicit OffsetScene(int n) {
        // Integer division, so a remainder is dropped: 1000 gives ten rings of 100 points, and so
        // would 1009.
        const int perPath = n / 10;
        for (int ring = 0; ring < 10; ++ring) {
            ClipperLib::Path path;
            for (int i = 0; i < perPath; ++i) {
                const double angle = 6.283185307179586 * i / perPath;
                // Radii alternate between 4.5 and 3.5 while centres are 10 apart, so neighbouring
                // rings do not touch before the offset: at least 10 - 2 * 4.5 = 1 lies between
                // them.
                const double radius = 4.0 + (i % 2 == 0 ? 0.5 : -0.5);
                const float x = static_cast<float>(radius * std::cos(angle) + ring * 10.0);
                const float y = static_cast<float>(radius * std::sin(angle));
                points.push_back(x);
                points.push_back(y);
                path.push_back({static_cast<ClipperLib::cInt>(static_cast<double>(x) * kClipScale),
                                static_cast<ClipperLib::cInt>(static_cast<double>(y) * kClipScale)});
            }
            counts.push_back(perPath);
            // One record per ring, naming the same join and end type that the baseline passes once
            // for all its paths.
            types.push_back({ClipperLib::jtMiter, ClipperLib::etClosedPolygon});
            paths.push_back(path);
        }
    }
};
// Shared by both sides, so that a changed setting reaches the library and the baseline together.
constexpr OffsetSettings kBenchOffset{0.25f, 2.0f, 0.25f, 0.25f, static_cast<float>(kClipScale), 0};

struct ShapeGeometryOps {
    static size_t Offset(const OffsetScene& scene) {
        PolygonClipResult out;
        ShapeGeometry_OffsetPaths(&out, scene.points.data(), static_cast<int32_t>(scene.points.size() / 2),
                                  scene.counts.data(), scene.types.data(), static_cast<int32_t>(scene.counts.size()),
                                  kBenchOffset);
        // The total is read before the free call, which takes the two buffers of the result rather
        // than the struct itself.
        const size_t points = static_cast<size_t>(out.totalPointCount);
        ShapeGeometry_FreeResult(out.points, out.pathCounts);
        return points;
    }
};

struct ClipperOffsetOps {
    static size_t Offset(const OffsetScene& scene) {
        ClipperLib::ClipperOffset offset(kBenchOffset.miterLimit, kBenchOffset.arcTolerance);
        // Replaces the tolerance given to the constructor. It has to be set before Execute, which
        // reads it while building the offset.
        offset.ArcTolerance = kBenchOffset.arcToleranceOverride;
        offset.AddPaths(scene.paths, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        ClipperLib::Paths solution;
        // The paths are in scaled integers, so the distance must be scaled as well: a delta of
        // 0.25 would be 250 units.
        offset.Execute(solution, static_cast<double>(kBenchOffset.delta) * kClipScale);
        size_t points = 0;
        // Ten input rings can give several output paths, so the sizes are summed to match the
        // total point count the library reports.
        for (const ClipperLib::Path& path : solution) points += path.size();
        return points;
    }
};

template <class Ops>
void Offset(benchmark::State& state) {
    const OffsetScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Ops::Offset(scene));
}
ORRERY_BENCH_PAIR(Offset, ShapeGeometry, ClipperOffset, ->Arg(1000));

// The table exists only for a service.
struct NullBindingService : AnimationBindingService {
    void RegisterBindingTable(const char*, void*, int32_t) override {}
    void UnregisterBindingTable(const char*, void*) override {}
};

// Each of the 17 light names, looked up by name.
struct PropertyBindingTableOps {
    // The installed pointer refers to this member, so the object must stay where it is until its
    // destructor has taken the service out again.
    NullBindingService service;
    PropertyBindingTable* table = nullptr;
    std::vector<ShortString> names;
    PropertyBindingTableOps() {
        // Has to come before the table is created, which needs an installed service.
        AnimationBindingService_Install(&service);
        table = PropertyBindingTable_Create();
        for (uint32_t i = 0; i < table->count; ++i) {
            // The reference is good only until the next emplace_back, which may move the vector's
            // storage, so each name is finished within its own pass.
            ShortString& name = names.emplace_back();
            ShortString_InitWithLabel(name, 2);
            ShortString_Assign(name, table->names[i], std::strlen(table->names[i]));
        }
    }
    ~PropertyBindingTableOps() {
        for (ShortString& name : names) ShortString_Destroy(name);
        // The table goes while the service is still installed, the reverse of the order in the
        // constructor.
        PropertyBindingTable_Destroy();
        AnimationBindingService_Install(nullptr);
    }
    // Counts the hits of one pass over the names, so 17 means that none was missed. One timed
    // iteration is such a whole pass, not a single lookup.
    uint32_t FindAll() {
        uint32_t found = 0;
        for (const ShortString& name : names) {
            PropertyBinding binding{};
            found += PropertyBindingTable_Find(table, name, false, &binding) ? 1 : 0;
        }
        return found;
    }
};
struct StdUnorderedMapOps {
    std::unordered_map<std::string, uint32_t> map;
    std::vector<std::string> names;
    StdUnorderedMapOps() {
        // A temporary table, made only to read the names from. It is torn down when this
        // constructor ends, so the strings must be copies and no table or service is left behind
        // for the timed part.
        PropertyBindingTableOps table;
        for (uint32_t i = 0; i < table.table->count; ++i) {
            names.emplace_back(table.table->names[i]);
            map.emplace(names.back(), i);
        }
    }
    uint32_t FindAll() {
        uint32_t found = 0;
        for (const std::string& name : names) found += map.find(name) != map.end() ? 1 : 0;
        return found;
    }
};

template <class Ops>
void Find(benchmark::State& state) {
    Ops ops;
    for (auto _ : state) benchmark::DoNotOptimize(ops.FindAll());
}
ORRERY_BENCH_PAIR(Find, PropertyBindingTable, StdUnorderedMap, );

// Property sheets: a float found by id among 64 properties (a linear scan by
// design, kind checked), against a map from id to the same floats; and
// 12-byte float commands appended to a sheet's stream, against appending the
// same records to a byte vector.
namespace sheet_bench {

constexpr int32_t kFirstId = 1000;

// The ids in a fixed shuffled order, so every position is asked for.
std::vector<int32_t> ShuffledIds(int64_t count) {
    std::vector<int32_t> ids;
    // Ids step by 7 from 1000, so 64 of them end at 1441. The constructors of both ops structs use
    // the same formula, and it must match here or the lookups miss.
    for (int64_t i = 0; i < count; ++i) ids.push_back(kFirstId + static_cast<int32_t>(i) * 7);
    // A fixed seed gives both sides of the pair the same order within one build.
    std::mt19937 random(12345);
    std::shuffle(ids.begin(), ids.end(), random);
    return ids;
}

struct PropertySheetOps {
    PropertySheetComponent sheet{kPropertySheetLabel};
    explicit PropertySheetOps(int64_t count) {
        for (int64_t i = 0; i < count; ++i) {
            const int32_t index =
                PropertySheetComponent_AddProperty(&sheet, kFirstId + static_cast<int32_t>(i) * 7, SheetKind(SheetPropertyKind::Float));
            const float value = static_cast<float>(i);
            // The index from AddProperty leads to a slot, and the slot is the position of the
            // value's word. The float's bits are copied there directly, since the words are not
            // stored as floats.
            std::memcpy(&sheet.values.words.data[sheet.slots.data[index]], &value, 4);
        }
    }
    float GetFloat(int32_t id) {
        // A negative index means the id was not found. That case and a null word pointer both
        // leave the result at 0, which is also the value stored for id 1000, so the result alone
        // does not tell a miss from that hit.
        const int32_t index = PropertySheet_FindIndexKind1(&sheet, &id);
        const uint32_t* word = index < 0 ? nullptr : PropertyValueBlock_Words(&sheet.values, sheet.slots.data[index], 1);
        float value = 0.0f;
        if (word != nullptr) std::memcpy(&value, word, 4);
        return value;
    }
};
struct StdUnorderedMapOps {
    std::unordered_map<int32_t, float> map;
    explicit StdUnorderedMapOps(int64_t count) {
        for (int64_t i = 0; i < count; ++i) map.emplace(kFirstId + static_cast<int32_t>(i) * 7, static_cast<float>(i));
    }
    float GetFloat(int32_t id) {
        const auto found = map.find(id);
        return found != map.end() ? found->second : 0.0f;
    }
};

template <class Ops>
void GetFloat(benchmark::State& state) {
    Ops ops(state.range(0));
    const std::vector<int32_t> ids = ShuffledIds(state.range(0));
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ops.GetFloat(ids[next]));
        // Wraps with a compare, which keeps a division out of the timed loop. One iteration is one
        // lookup, so 64 iterations ask for each id once.
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
}
ORRERY_BENCH_PAIR(GetFloat, PropertySheet, StdUnorderedMap, ->Arg(64));

struct CommandRecorderOps {
    PropertySheetComponent sheet{kPropertySheetLabel};
    PropertySheetAssetLink link;
    CommandRecorderOps() {
        // The sheet points at a member of this same struct, so the struct must not be copied or
        // moved while in use.
        sheet.assetLink = &link;
        sheet.systemIndex = 0;
    }
    // Only the size goes back to zero and no storage is released here, much as clear() on the
    // vector keeps its capacity.
    void Clear() { PropertySheet_CurrentStream(&sheet)->bytes.size = 0; }
    void Record(float value, int32_t id) { CommandRecorder_RecordFloat(&sheet, value, id); }
    uint32_t Size() { return PropertySheet_CurrentStream(&sheet)->bytes.size; }
};
struct StdVectorOps {
    std::vector<std::byte> bytes;
    void Clear() { bytes.clear(); }
    void Record(float value, int32_t id) {
        // Laid out as a record first and appended in one insert, so the vector checks its capacity
        // once per command and not once per field.
        const FloatCommandRecord record{0, id, value};
        const auto* begin = reinterpret_cast<const std::byte*>(&record);
        bytes.insert(bytes.end(), begin, begin + sizeof record);
    }
    uint32_t Size() { return static_cast<uint32_t>(bytes.size()); }
};

template <class Ops>
void RecordFloat(benchmark::State& state) {
    Ops ops;
    const int64_t count = state.range(0);
    for (auto _ : state) {
        ops.Clear();
        // Values run from 0 and ids from 1, so no command carries id 0.
        for (int64_t i = 0; i < count; ++i) ops.Record(static_cast<float>(i), static_cast<int32_t>(i) + 1);
        benchmark::DoNotOptimize(ops.Size());
    }
}
ORRERY_BENCH_PAIR(RecordFloat, CommandRecorder, StdVector, ->Arg(100000));

}  // namespace sheet_bench
// An n x n region of a grid of n + 1 samples per side whose mask has holes.
struct MaskedGrid {
    explicit MaskedGrid(int32_t n) {
        // Built in memory from the labelled allocator, so plain delete would not fit: the
        // destructor ends the object and then releases the block under the same label.
        data = GridData_Construct(MemoryLabel_Allocate(sizeof(GridData), 8, kGridDataLabel, __FILE__, __LINE__),
                                  kGridDataLabel);
        GridHeights_Operation2(&data->heights, n + 1);
        // One entry per cell, n * n, though the grid has n + 1 samples per side. The cast makes
        // the product 64-bit.
        LabeledArray_Resize(data->heights.cellMask, static_cast<uint64_t>(n) * n, true);
        // Every seventh cell is a hole, starting at cell 0. As 256 is not a multiple of 7, the
        // holes shift from row to row: row 1 starts at cell 256 and has its first hole at 259,
        // column 3.
        for (uint64_t i = 0; i < data->heights.cellMask.count; ++i) data->heights.cellMask.data[i] = i % 7 != 0;
        runtime.SetBarrierRecording(false);
    }
    ~MaskedGrid() {
        data->~GridData();
        MemoryLabel_Release(data, kGridDataLabel, __FILE__, __LINE__);
    }
    // Declared before the grid pointer, so it is running when the constructor body builds the grid
    // and is still there when the destructor body releases it.
    StandInRuntime runtime;
    GridData* data = nullptr;
};
struct GridDataOps {
    using Region = ScriptObject* (*)(GridData*, int32_t, int32_t, int32_t, int32_t);
    // The cast from the binding entry is unchecked, so this type must agree with the registered
    // function in arguments and result.
    Region region = nullptr;
    GridDataOps() {
        for (const BindingEntry& entry : GridDataBindings_Bindings())
            if (std::strcmp(entry.name, "GridData_GetCellMaskRegion") == 0) region = reinterpret_cast<Region>(entry.function);
    }
    void Read(MaskedGrid& grid, int32_t n) {
        ScriptObject* array = region(grid.data, 0, 0, n, n);
        benchmark::DoNotOptimize(array);
        // Collected on each pass so that the arrays do not pile up over the run. The baseline does
        // this too, so its cost falls on both sides.
        grid.runtime.Collect();
    }
};
struct MemcpyOps {
    void Read(MaskedGrid& grid, int32_t n) {
        // The same rows into a bool buffer the runtime makes, as the entry point does.
        ScriptObject* array = grid.runtime.NewArrayRank(grid.runtime.byteClass(), {static_cast<uint32_t>(n),
                                                                                  static_cast<uint32_t>(n)});
        auto* out = reinterpret_cast<uint8_t*>(ScriptArray_Data(array));
        // Copied by rows, as a region narrower than the grid would need. Here the region is the
        // full width, so row 2 of 256 starts at byte 512 in both buffers.
        for (int32_t j = 0; j < n; ++j)
            std::memcpy(out + static_cast<size_t>(j) * n, grid.data->heights.cellMask.data + static_cast<size_t>(j) * n,
                        static_cast<size_t>(n));
        benchmark::DoNotOptimize(array);
        grid.runtime.Collect();
    }
};
template <class Ops>
void CellMaskRegion(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    MaskedGrid grid(n);
    Ops ops;
    for (auto _ : state) ops.Read(grid, n);
}
ORRERY_BENCH_PAIR(CellMaskRegion, GridData, Memcpy, ->Arg(256));

namespace grid_bench {
// n registered objects, their wrappers in a managed array and n cell
// positions: what the entry point makes of its two arguments before the grid
// sees them (the positions as a view, the wrappers as checked instance ids,
// both released after), beside the same objects' ids read from a std::vector
// of pointers into a std::vector<int32_t>. The grid's own per-cell operation
// is left out on both sides.
struct PlacedObjects {
    // Positions fill rows of 100 along the first coordinate: object 250 lands at (50, 0, 2), and
    // no two objects share a cell.
    explicit PlacedObjects(uint32_t n) : wrappers(n) {
        for (uint32_t i = 0; i < n; ++i)
            positions.push_back({static_cast<int32_t>(i % 100), 0, static_cast<int32_t>(i / 100)});
    }
    RegisteredWrapperArray wrappers;
    std::vector<CellPosition> positions;
};
struct CellGridOps {
    void Run(PlacedObjects& placed) {
        // The span points into the vector's own storage, so positions must not grow while the view
        // is in use.
        ScriptArraySpan span{placed.positions.data(), static_cast<int32_t>(placed.positions.size())};
        LabeledArray<CellPosition> view;
        LabeledArray_InitView(&span, &view);
        LabeledArray<int32_t> ids;
        // Unlike the baseline's vector, this array starts empty on each run and is freed at the
        // end, so its allocation is part of the time.
        ScriptCellObjectArray_ToIds(&ids, &placed.wrappers.array);
        benchmark::DoNotOptimize(ids.data);
        benchmark::DoNotOptimize(view.data);
        LabeledArray_FreeAndReset(view);
        LabeledArray_FreeAndReset(ids);
    }
};
struct StdVectorOps {
    // Kept between runs. clear() leaves the capacity, so after the first run the pushes need no
    // allocation.
    std::vector<int32_t> ids;
    void Run(PlacedObjects& placed) {
        ids.clear();
        for (const EngineObject* object : placed.wrappers.objects) ids.push_back(object->instanceId);
        benchmark::DoNotOptimize(ids.data());
    }
};
template <class Ops>
void SetObjectsAtPositions(benchmark::State& state) {
    PlacedObjects placed(static_cast<uint32_t>(state.range(0)));
    Ops ops;
    for (auto _ : state) ops.Run(placed);
}
ORRERY_BENCH_PAIR(SetObjectsAtPositions, CellGrid, StdVector, ->Arg(10000));
}  // namespace grid_bench

}  // namespace
}  // namespace orrery
