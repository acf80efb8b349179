// Sizes and counts a script passes for the engine to allocate: a request the
// heap refuses is the script's out-of-memory error, raised before anything
// changes, and never the end of the process.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "animation/engine_requests.h"
#include "audio/sound_asset.h"
#include "bindings/objects/platform_service_bindings.h"
#include "bindings/serialize/event_service_accessors.h"
#include "components/grid/cell_grid.h"
#include "components/grid/grid_data.h"
#include "components/point_strip.h"
#include "components/sprite.h"
#include "gfx/mesh_like.h"
#include "gfx/named_list_object.h"
#include "gfx/property_block.h"
#include "gfx/resource_view_registry.h"
#include "library/bounded_heap_test_support.h"
#include "library/sanitized_build.h"
#include "library/script_call_test_support.h"
#include "math/transform_access_array.h"
#include "navigation/nav_path.h"
#include "objects/app_globals.h"
#include "objects/float_curve.h"
#include "objects/request_pool.h"
#include "physics2d/path_shapes_2d.h"
#include "render/loop/wide_record_module.h"
#include "scripting/marshal_test/marshal_test_values.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// Asks entry points for sizes and counts the heap cannot serve, then checks both the error raised
// and the state left behind. The heap refuses in one of three ways: the size is beyond reach, a
// ScopedAllocationRefusal covers one label for a scope, or RunOnABoundedHeap runs the checks in
// the child process of an EXPECT_EXIT. Call is used where a call should succeed, while
// CallInternal hands back the exception beside the value. A test generally sets up a small known
// state, makes the oversized request, compares, and often makes a modest request to show that the
// service still works.
class ScriptCountCallsTest : public ScriptCallTest {};

// A sample provider's ring of more frames than the address space holds.
TEST_F(ScriptCountCallsTest, ARingTheHeapRefusesIsTheOutOfMemoryErrorAndNoProvider) {
    // The fields have the widths the entry point is called with, so both can be taken to their
    // largest value.
    struct Case {
        uint16_t channels;
        uint32_t frames;
    };
    // The products are about 1.4e14, 2.8e14 and 2.2e12 samples. None of them fits in 32 bits, so a
    // size worked out in 32 bits would wrap to something the heap might grant.
    for (const Case& c : {Case{65535, 0x7fffffff}, Case{65535, 0xffffffff}, Case{1024, 0x7fffffff}}) {
        ScriptCallResult<uint32_t> made =
            runtime->CallInternal<uint32_t>("SampleProvider_Create", c.channels, uint32_t{48000}, c.frames);
        // This is an assertion that stops the test, because the next check reads the class through
        // the exception pointer.
        ASSERT_NE(made.exception, nullptr) << c.channels << " x " << c.frames;
        EXPECT_EQ(StandInRuntime::ClassName(made.exception->klass), "System.OutOfMemoryException");
        // The value is looked at even though an error was raised: a refused call must not hand out
        // an id as well.
        EXPECT_EQ(made.value, 0u);
    }
    // The next provider is made as before.
    const uint32_t id = Call<uint32_t>("SampleProvider_Create", uint16_t{2}, uint32_t{48000}, uint32_t{4});
    EXPECT_NE(id, 0u);
    Call<void>("SampleProvider_Destroy", id);
}

// Records a script makes whenever it likes, refused by the heap: each is
// null, as its entry point answers a failed allocation, with nothing left
// under its label; the property block, which has no null answer, is the
// out-of-memory error. The next request is served as before.
TEST_F(ScriptCountCallsTest, RecordsTheHeapRefusesAreNullOrTheOutOfMemoryError) {
    // The cast gives null both when the wrapper has no native object and when the object is of
    // another class, so the one check below covers both.
    auto* strip = dynamic_cast<PointStrip*>(ManagedToNativeObject(
        Call<ScriptObject*>("GameEntity_AddComponent", NewEntity(u"strip"), Type("PointStrip"))));
    ASSERT_NE(strip, nullptr);
    // Kept for the whole test, since the EventListener_Create row passes it twice, long after this
    // line: once refused and once served.
    ScriptObject* callback = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
    const ScriptStringView noName{nullptr, 0};
    // Each row pairs an entry point with the label and size of the record it allocates, so that
    // the refusal can be aimed at that record. The make and free functions pass the record as
    // void* to let one loop drive every type, so a row's free must cast back to the type its make
    // returned.
    const struct {
        const char* name;
        MemoryLabel label;
        size_t bytes;
        std::function<void*()> make;
        // How a record is given back differs by row: through its own destroy entry point, by
        // dropping a reference, or by releasing the storage under its label.
        std::function<void(void*)> free;
    } kCases[] = {
        {"PointStrip_GetWidthCurve", kFloatCurveLabel, sizeof(FloatCurve),
         [&] { return static_cast<void*>(Call<FloatCurve*>("PointStrip_GetWidthCurve", strip)); },
         [&](void* made) { Call<void>("FloatCurve_Destroy", static_cast<FloatCurve*>(made)); }},
        {"RefCountedRecord_Create", kRefCountedRecordLabel, sizeof(RefCountedRecord),
         [&] { return static_cast<void*>(Call<RefCountedRecord*>("RefCountedRecord_Create")); },
         [](void* made) { RefCounted_Release(&static_cast<RefCountedRecord*>(made)->refHeader); }},
        {"WideRecord_NewHandle", kWideRecordLabel, sizeof(WideRecordHandle),
         [&] { return static_cast<void*>(Call<WideRecordHandle*>("WideRecord_NewHandle")); },
         [](void* made) { MemoryLabel_Release(made, kWideRecordLabel, __FILE__, __LINE__); }},
        {"Orrery.MarshalTest::NewCounter", kMarshalTestCounterLabel, sizeof(MarshalTestCounter),
         [&] { return static_cast<void*>(Call<MarshalTestCounter*>("Orrery.MarshalTest::NewCounter")); },
         [&](void* made) {
             Call<void>("Orrery.MarshalTest::DeleteCounter", static_cast<MarshalTestCounter*>(made));
         }},
        {"PlatformObject_Create", kCaptureFrameLabel, sizeof(PlatformObject),
         [&] {
             return static_cast<void*>(
                 Call<PlatformObject*>("PlatformObject_Create", false, static_cast<ScriptObject*>(nullptr)));
         },
         [](void* made) {
             // The destructor comes first because MemoryLabel_Release gets only an address and a
             // label and knows nothing of the type. In the other order it would run on storage
             // already given back.
             std::destroy_at(static_cast<PlatformObject*>(made));
             MemoryLabel_Release(made, kCaptureFrameLabel, __FILE__, __LINE__);
         }},
        {"EventListener_Create", kEventListenerLabel, sizeof(EventListener),
         [&] { return static_cast<void*>(Call<EventListener*>("EventListener_Create", callback, &noName)); },
         [&](void* made) { Call<void>("EventListener_Destroy", static_cast<EventListener*>(made)); }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Taken before the refusal is armed, so a block that a half-finished creation left behind
        // would show as a higher count afterwards.
        const int64_t before = AllocatorHub_LabelStats(c.label).blocks;
        {
            // The refusal is narrowed to the record's label and exact size, and lives in a block
            // of its own. It has to be gone before the second make below, which is expected to
            // succeed.
            ScopedAllocationRefusal refusal(c.label, 1, c.bytes);
            EXPECT_EQ(c.make(), nullptr);
        }
        EXPECT_EQ(AllocatorHub_LabelStats(c.label).blocks, before);
        // The same call again, now unrefused, shows that the failure left nothing behind that
        // blocks later requests.
        void* made = c.make();
        // Stops the test on null, because the row's free function would otherwise be handed a null
        // record.
        ASSERT_NE(made, nullptr);
        c.free(made);
    }

    {
        // No size is given here, only the label. The call is expected to raise, so the class of
        // the error is compared in place of a null result.
        ScopedAllocationRefusal refusal(kPropertyBlockLabel, 1);
        EXPECT_EQ(RaisedClass<PropertyBlock*>("PropertyBlock_Create"), "System.OutOfMemoryException");
    }
    PropertyBlock* block = Call<PropertyBlock*>("PropertyBlock_Create");
    ASSERT_NE(block, nullptr);
    // Drops the reference the creation handed out, so the test does not keep the block.
    RefCounted_Release(&block->refHeader);
}

// A path's polygon count is an array length: past what an array holds (-1
// among them) it is the range error, the path as it was.
TEST_F(ScriptCountCallsTest, APolygonCountNoArrayHoldsIsTheRangeErrorAndThePathKeepsItsPolygons) {
    NavPath* path = Call<NavPath*>("Orrery.AI.NavPath::Create");
    ASSERT_NE(path, nullptr);
    // Three polygons are set first, so that a refused count has something to disturb.
    Call<void>("Orrery.AI.NavPath::SetPolygonCount", path, uint64_t{3});
    // The counts are 2^64 - 1 (which reads as -1 when signed), 2^31 (one past the largest int32)
    // and 2^63 - 1. Their low 32 bits are 0xffffffff, 0x80000000 and 0xffffffff, so a count cut to
    // 32 bits before the range check would look negative in each case.
    for (const uint64_t count : {~uint64_t{0}, uint64_t{INT32_MAX} + 1, uint64_t{INT64_MAX}}) {
        EXPECT_EQ(RaisedClass("Orrery.AI.NavPath::SetPolygonCount", path, count),
                  "System.ArgumentOutOfRangeException")
            << count;
        EXPECT_EQ(path->polygons.count, 3u) << count;
    }
    // Zero is a valid count and empties the path, which also shows that the path still takes new
    // counts after the refusals.
    Call<void>("Orrery.AI.NavPath::SetPolygonCount", path, uint64_t{0});
    EXPECT_EQ(path->polygons.count, 0u);
    Call<void>("Orrery.AI.NavPath::Destroy", path);
}

// Counts on a heap bounded below what they need.
class BoundedHeapTest : public ScriptCountCallsTest {
protected:
    // Null is tested first because the class is read through the pointer. The answer is a bool and
    // not a test expectation, since the callers run in a child process and report by return code.
    bool OutOfMemory(ScriptObject* raised) const {
        return raised != nullptr && StandInRuntime::ClassName(raised->klass) == "System.OutOfMemoryException";
    }
};

// A data block's size is a script's (up to 4 GiB): storage the heap refuses
// is reported and makes no block, the registry as it was.
TEST_F(BoundedHeapTest, ADataBlockTheHeapRefusesIsNoBlock) {
    if (kSanitizedBuild) GTEST_SKIP() << "the sanitizers' shadow memory takes no bound on the address space";
    // The lambda returns 0 when all is well and a different number for each step that fails. It
    // runs in the child process, where a failed expectation would not reach the parent, so the
    // number is what tells the steps apart.
    const auto checks = [&] {
        ResourceViewRegistry* registry = ResourceViewRegistry_Get();
        const uint64_t live = ResourceViewRegistry_LiveCount(registry);
        const DataBlockDescriptor huge{0xFFFF, 0, 0xFFFF, 0, 1}, small{4, 0, 8, 0, 1};
        const auto* noMemory = static_cast<const ExternalMemory*>(nullptr);
        // The handle starts with a non-null entry on purpose. A null entry after the refused call
        // then proves that the call wrote its answer and did not just leave the handle alone.
        BlockHandle out{reinterpret_cast<ResourceViewEntry*>(uintptr_t{0x10}), 77};
        Call<void>("DataBlock_Create", &huge, noMemory, &out);
        // Both halves matter: the caller must be told there is no block, and the registry must not
        // count one that was never finished.
        if (out.entry != nullptr || ResourceViewRegistry_LiveCount(registry) != live) return 1;
        // The same handle is used again for a block that fits, and the live count must rise by
        // exactly one.
        Call<void>("DataBlock_Create", &small, noMemory, &out);
        if (out.entry == nullptr || ResourceViewRegistry_LiveCount(registry) != live + 1) return 2;
        Call<void>("BlockHandle_Release", out);
        return 0;
    };
    EXPECT_EXIT(RunOnABoundedHeap(checks), ::testing::ExitedWithCode(0), "");
}

// A transform access array is not made, or keeps the capacity it had.
TEST_F(BoundedHeapTest, AnAccessArrayCapacityTheHeapRefusesLeavesTheArrayAsItWas) {
    if (kSanitizedBuild) GTEST_SKIP() << "the sanitizers' shadow memory takes no bound on the address space";
    const auto checks = [&] {
        // A failed creation must raise the error and also give a null pointer, so a caller can
        // never be left with a half-made array.
        ScriptCallResult<TransformAccessArray*> made = runtime->CallInternal<TransformAccessArray*>(
            "TransformAccessArray_Create", int32_t{INT32_MAX}, -1);
        if (!OutOfMemory(made.exception) || made.value != nullptr) return 1;
        // Only the value is kept here: a failed creation would show as null in the check below.
        TransformAccessArray* array =
            runtime->CallInternal<TransformAccessArray*>("TransformAccessArray_Create", int32_t{8}, -1).value;
        if (array == nullptr || array->capacity != 8) return 2;
        // The sizes are 2147483647 and 1073741823. The array is reused between them, so the second
        // attempt also shows that it survived the first.
        for (const int32_t capacity : {INT32_MAX, INT32_MAX / 2}) {
            if (!OutOfMemory(runtime->CallInternal<void>("TransformAccessArray_SetCapacity", array, capacity)
                                 .exception))
                return 3;
            // A capacity written before the new storage is in hand would show up here as something
            // other than 8.
            if (array->capacity != 8 || array->count != 0) return 4;
        }
        // After two refusals a growth from 8 to 64 must still go through, with no error and with
        // the new capacity in place.
        if (runtime->CallInternal<void>("TransformAccessArray_SetCapacity", array, int32_t{64}).exception !=
                nullptr ||
            array->capacity != 64)
            return 5;
        runtime->CallInternal<void>("TransformAccessArray_Destroy", array);
        return 0;
    };
    EXPECT_EXIT(RunOnABoundedHeap(checks), ::testing::ExitedWithCode(0), "");
}

// A word array keeps its words and its storage.
TEST_F(BoundedHeapTest, AWordCountTheHeapRefusesLeavesTheArrayAsItWas) {
    if (kSanitizedBuild) GTEST_SKIP() << "the sanitizers' shadow memory takes no bound on the address space";
    const auto checks = [&] {
        LabeledArray<Word8> words;
        LabeledArray_Init(words, 77);
        if (runtime->CallInternal<void>("WordArray_Resize", &words, int32_t{3}).exception != nullptr)
            return 1;
        // Marks the last of the three words, so that lost or overwritten contents can be told from
        // kept ones.
        words.data[2] = Word8{5, 6};
        // Remembers the address as well as the contents: a refused resize must not even move the
        // words to other storage.
        const Word8* storage = words.data;
        for (const int32_t count : {INT32_MAX, INT32_MAX / 4}) {
            if (!OutOfMemory(runtime->CallInternal<void>("WordArray_Resize", &words, count).exception))
                return 2;
            // The count and the address are compared before the word is read, so the contents are
            // looked at only through storage known to be the old one.
            if (words.count != 3 || words.data != storage || words.data[2].low != 5 ||
                words.data[2].high != 6)
                return 3;
        }
        // The array is a local of this lambda, so its storage is given back by hand before the
        // lambda returns.
        LabeledArray_Free(words);
        return 0;
    };
    EXPECT_EXIT(RunOnABoundedHeap(checks), ::testing::ExitedWithCode(0), "");
}

// The counts of objects a script resizes, each on a heap that cannot hold
// them: the out-of-memory error (or the range error past what a length can
// be), with the object as it was.
TEST_F(BoundedHeapTest, ACountTheHeapRefusesLeavesTheObjectAsItWas) {
    if (kSanitizedBuild) GTEST_SKIP() << "the sanitizers' shadow memory takes no bound on the address space";
    // The objects are built here, before the heap is bounded, each with a small known count. Those
    // counts are what the asItWas functions compare with later, so a change to a setup call needs
    // the same change in its case.
    constexpr uint16_t kLabel = 31;
    ScriptObject* listWrapper = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
    Call<void>("NamedList_CreateNative", listWrapper);
    auto* list = static_cast<NamedListObject*>(ManagedToNativeObject(listWrapper));
    ASSERT_NE(list, nullptr);
    Call<void>("NamedList_Resize", list, uint64_t{3});
    auto* strip = AddComponent<PointStrip>(NewEntity(u"strip"), "PointStrip");
    ASSERT_NE(strip, nullptr);
    Call<void>("PointStrip_SetPointCount", strip, 4);
    auto* path = AddComponent<PolygonPathShapeComponent2D>(NewEntity(u"path"), "PolygonPathShapeComponent2D");
    ASSERT_NE(path, nullptr);
    const Vector2f scale{1, 1}, centre{0, 0};
    // Gives the shape one path of 5 points, the figure pathPoints is compared with.
    Call<void>("PolygonPathShapeComponent2D_MakeRegular", path, 5, &scale, &centre, uint8_t{0});
    const float rect[4] = {0, 0, 32, 16}, pivot[2] = {0.5f, 0.5f};
    Sprite* sprite = Sprite_CreateQuick(kLabel, rect, pivot, 100, 0);
    const uint16_t indices[3] = {0, 1, 2};
    Call<void>("SpriteData_SetIndices", sprite, indices, 3);
    // Records in native memory, which the script vouches for: a count past a
    // buffer of the script's own is refused before the heap is asked.
    const std::vector<uint8_t> nativeRecords(64);
    Call<void>("Sprite_SetOutlinePathCount", sprite, 2);
    // The wrapper comes first and has no native mesh until NamedObject_CreateForManaged makes one
    // for it, so the lookup of the native object has to follow that call.
    auto* meshWrapper = static_cast<ScriptObject*>(host->newObject("Mesh"));
    const std::u16string meshName(u"mesh");
    const ScriptStringView meshView = View(meshName);
    Call<void>("NamedObject_CreateForManaged", meshWrapper, &meshView);
    auto* mesh = static_cast<MeshLike*>(ManagedToNativeObject(meshWrapper));
    ASSERT_NE(mesh, nullptr);
    Call<void>("MeshLike_SetSubmeshCount", mesh, 2);
    auto* asset = static_cast<SoundAsset*>(ManagedToNativeObject(Call<ScriptObject*>("SoundAsset_CreateFromScript")));
    ASSERT_NE(asset, nullptr);
    // The text sits in a named variable because a view of a temporary string would point at freed
    // text by the time of the call.
    const std::u16string soundName(u"tone");
    const ScriptStringView soundView = View(soundName);
    Call<void>("SoundAsset_Initialise", asset, &soundView, 16, uint16_t{2}, 44100, uint8_t{0});
    const std::u16string requestName(u"job");
    const ScriptStringView requestView = View(requestName);
    // There is just one item, although the Request_Submit case claims INT32_MAX of them. The case
    // therefore relies on the refusal coming before the items are read.
    const RequestItem items[1] = {};
    RequestHandle handle{};
    auto* cells = AddComponent<CellGridComponent>(NewEntity(u"cells"), "CellGridComponent");
    ASSERT_NE(cells, nullptr);
    const CellPosition cell{1, 2, 0};
    Call<void>("CellGrid_SetAnimation", cells, &cell, 3, 1.0f);
    // This cell is given no animation. A refused call on it must not leave an empty entry in the
    // map, whereas a refused call on the first cell must keep its 3 frames.
    const CellPosition otherCell{4, 4, 0};
    ScriptObject* gridWrapper = runtime->Keep(static_cast<ScriptObject*>(host->newObject("GridData")));
    Call<void>("GridData_Create", gridWrapper);
    auto* grid = static_cast<GridData*>(ManagedToNativeObject(gridWrapper));
    ASSERT_NE(grid, nullptr);
    // A resolution of 5 gives 5 x 5 = 25 height samples, and the case checks both numbers.
    Call<void>("GridData_HeightsOperation2", grid, 5);

    // Anything but exactly one path gives 0, which never equals the expected 5. One comparison
    // thus catches a changed path count as well as a changed point count, and no element of an
    // empty array is read.
    const auto pathPoints = [&] { return path->paths.count == 1 ? path->paths.data[0].count : uint64_t{0}; };
    // This counts bytes, not indices: 3 indices of 2 bytes each make the 6 the cases expect.
    const auto indexCount = [&] { return sprite->renderData.meshBlock->indexBuffer.bytes.count; };
    // The call hands back the exception it raised and asItWas looks at the object afterwards. Both
    // capture the test's locals by reference, so those must outlive the list.
    struct Case {
        const char* entryPoint;
        const char* raised;
        std::function<ScriptObject*()> call;
        std::function<bool()> asItWas;
    };
    const char* kOutOfMemory = "System.OutOfMemoryException";
    // The first two entries show the border between the errors: INT64_MAX is past what a length
    // can be and is a range error, while INT32_MAX is a possible length that the heap cannot
    // serve.
    const std::vector<Case> cases = {
        {"NamedList_Resize", "System.ArgumentOutOfRangeException",
         [&] { return runtime->CallInternal<void>("NamedList_Resize", list, uint64_t{INT64_MAX}).exception; },
         [&] { return NamedList_Count(list) == 3; }},
        {"NamedList_Resize", kOutOfMemory,
         [&] { return runtime->CallInternal<void>("NamedList_Resize", list, uint64_t{INT32_MAX}).exception; },
         [&] { return NamedList_Count(list) == 3; }},
        {"PointStrip_SetPointCount", kOutOfMemory,
         [&] { return runtime->CallInternal<void>("PointStrip_SetPointCount", strip, INT32_MAX).exception; },
         [&] { return strip->list->items.count == 4; }},
        {"PolygonPathShapeComponent2D_SetPathCount", kOutOfMemory,
         [&] {
             return runtime->CallInternal<void>("PolygonPathShapeComponent2D_SetPathCount", path, INT32_MAX)
                 .exception;
         },
         [&] { return pathPoints() == 5; }},
        {"PolygonPathShapeComponent2D_MakeRegular", kOutOfMemory,
         [&] {
             return runtime
                 ->CallInternal<void>("PolygonPathShapeComponent2D_MakeRegular", path, INT32_MAX, &scale, &centre,
                                      uint8_t{1})
                 .exception;
         },
         [&] { return pathPoints() == 5; }},
        {"Sprite_SetOutlinePathCount", kOutOfMemory,
         [&] { return runtime->CallInternal<void>("Sprite_SetOutlinePathCount", sprite, INT32_MAX).exception; },
         [&] { return sprite->outlines.count == 2; }},
        {"SpriteData_SetIndices", kOutOfMemory,
         [&] { return runtime->CallInternal<void>("SpriteData_SetIndices", sprite, indices, INT32_MAX).exception; },
         [&] { return indexCount() == 6; }},
        {"SpriteData_SetRecords", kOutOfMemory,
         [&] {
             return runtime->CallInternal<void>("SpriteData_SetRecords", sprite, nativeRecords.data(), INT32_MAX / 2)
                 .exception;
         },
         [&] { return indexCount() == 6 && sprite->renderData.meshBlock->matrices.count == 0; }},
        {"MeshLike_SetSubmeshCount", kOutOfMemory,
         [&] { return runtime->CallInternal<void>("MeshLike_SetSubmeshCount", mesh, INT32_MAX).exception; },
         [&] { return mesh->data->subMeshes.count == 2; }},
        {"SoundAsset_Initialise", kOutOfMemory,
         [&] {
             // The name and the channel count both differ from the ones set earlier, so a refused
             // call that had already written either would be noticed.
             const std::u16string other(u"other");
             const ScriptStringView view = View(other);
             return runtime
                 ->CallInternal<void>("SoundAsset_Initialise", asset, &view, INT32_MAX, uint16_t{65535}, 44100,
                                      uint8_t{0})
                 .exception;
         },
         [&] { return std::strcmp(Object_GetName(asset), "tone") == 0 && asset->channels == 2; }},
        {"CellGrid_SetAnimation", kOutOfMemory,
         [&] { return runtime->CallInternal<void>("CellGrid_SetAnimation", cells, &cell, INT32_MAX, 1.0f).exception; },
         [&] { return cells->animations.size() == 1 && cells->animations.at(cell).frames.count == 3; }},
        {"CellGrid_SetAnimation", kOutOfMemory,
         [&] {
             return runtime->CallInternal<void>("CellGrid_SetAnimation", cells, &otherCell, INT32_MAX, 1.0f)
                 .exception;
         },
         [&] { return cells->animations.size() == 1; }},
        {"GridData_HeightsOperation2", kOutOfMemory,
         [&] { return runtime->CallInternal<void>("GridData_HeightsOperation2", grid, INT32_MAX).exception; },
         [&] { return grid->heights.resolution == 5 && grid->heights.samples.count == 25; }},
        {"Request_Submit", kOutOfMemory,
         [&] {
             return runtime
                 ->CallInternal<void>("Request_Submit", &requestView, items, INT32_MAX, &requestView, &handle)
                 .exception;
         },
         [&] { return handle.record == nullptr; }},
    };
    const auto checks = [&] {
        // The cases share objects and run in order, stopping at the first failure. A sprite
        // changed by the index case, for example, would also upset the records case after it.
        for (size_t i = 0; i < cases.size(); ++i) {
            ScriptObject* raised = cases[i].call();
            // Exit code 17 is 2 x 8 + 1: the case at index 8, MeshLike_SetSubmeshCount, raised no
            // error or the wrong one. Code 18 would mean its error was right but the submesh count
            // had changed.
            if (raised == nullptr || StandInRuntime::ClassName(raised->klass) != cases[i].raised) return int(2 * i + 1);
            if (!cases[i].asItWas()) return int(2 * i + 2);
        }
        return 0;
    };
    // The exit code names the case: 2i + 1 for the error, 2i + 2 for the state.
    EXPECT_EXIT(RunOnABoundedHeap(checks), ::testing::ExitedWithCode(0), "");
    // The sprite was made directly and not through a script wrapper, so the test destroys it, once
    // the child process has finished with its own copy.
    Object_Destroy(sprite);
}

}  // namespace
}  // namespace orrery
