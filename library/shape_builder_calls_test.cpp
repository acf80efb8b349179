// The shape builder and the geometry entry points as scripts call them on a
// started library.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bindings/components/shape_geometry_bindings.h"
#include "bindings/components/shape_builder_bindings.h"
#include "components/shape_builder.h"
#include "components/shape_geometry.h"
#include "core/containers/callback_list.h"
#include "library/script_call_test_support.h"
#include "objects/identity/engine_object.h"
#include "scripting/managed_arrays.h"
#include "services/jobs/job_queue.h"

namespace orrery {
namespace {

// Drives the shape builder and geometry entry points by name and checks the native fields behind
// them. Builder creates the builder a test works on, and TearDown destroys it through its own
// entry point before the base fixture's teardown. Source and Selected feed the geometry tests. A
// built result points into lists that a later build on the same thread fills again, so a test that
// still needs the earlier vertices must copy them first.
class ShapeBuilderCallsTest : public ScriptCallTest {
protected:
    void TearDown() override {
        if (builder != nullptr) Call<void>("ShapeBuilder_Destroy", builder);
        ScriptCallTest::TearDown();
    }
    // Only the last builder is remembered, so a test should call this once at most, or the earlier
    // one is not destroyed. The byte 3 is passed here, yet the reset test reads a flag of 1.
    ShapeBuilder* Builder() {
        builder = Call<ShapeBuilder*>("ShapeBuilder_Create", uint8_t{3});
        return builder;
    }
    GeometryResult Selected(const GeometrySource& source) {
        GeometryResult result{};
        Call<void>("Geometry_FromSourceSelected", &source, &result);
        return result;
    }
    // Borders are written in the order given with no bounds check, so the list must not be longer
    // than the source's own array.
    static GeometrySource Source(RectF rect, float width, float height, std::initializer_list<int32_t> borders) {
        GeometrySource source{};
        source.rect = rect;
        source.width = width;
        source.height = height;
        int i = 0;
        for (int32_t b : borders) source.borders[i++] = b;
        return source;
    }
    ShapeBuilder* builder = nullptr;
};

TEST_F(ShapeBuilderCallsTest, EveryEntryPointIsFoundByName) {
    for (BindingTable table_ : {ShapeBuilderBindings_Table(), GeometryBindings_Table()})
        for (const BindingEntry& entry : table_)
            EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(ShapeBuilderCallsTest, ResetEmptiesTheBoxAndMovesToTheHighMark) {
    ShapeBuilder* b = Builder();
    EXPECT_EQ(b->label, kShapeBuilderLabel);
    EXPECT_EQ(b->flag, 1);
    Call<void>("ShapeBuilder_AddPoint", b, 1.0f, 2.0f, 0.0f);
    Call<void>("ShapeBuilder_AddPoint", b, 4.0f, -1.0f, 0.0f);
    RectF bounds{};
    Call<void>("ShapeBuilder_GetBounds", b, &bounds);
    // The points span x from 1 to 4 and y from -1 to 2, so the box is 3 by 3.
    EXPECT_EQ(bounds.x, 1.0f);
    EXPECT_EQ(bounds.y, -1.0f);
    EXPECT_EQ(bounds.width, 3.0f);
    EXPECT_EQ(bounds.height, 3.0f);
    Call<void>("ShapeBuilder_NextSegment", b);
    Call<void>("ShapeBuilder_NextSegment", b);
    Call<void>("ShapeBuilder_AddPoint", b, 9.0f, 9.0f, 0.0f);
    // The index and the pointer name the same segment, so they are set back together. Segment 2
    // has been reached already, and reset must go there instead of staying at 0.
    b->segmentIndex = 0;  // the high mark ran ahead of the current index
    b->currentSegment = &b->segments.data[0];
    const Vector2f* kept = b->segments.data[2].data;

    Call<void>("ShapeBuilder_Reset", b);
    EXPECT_EQ(b->segmentIndex, 2);
    EXPECT_EQ(b->currentSegment, &b->segments.data[2]);
    EXPECT_EQ(b->segments.data[2].count, 0u);
    EXPECT_EQ(b->segments.data[2].data, kept);  // owned storage stays for reuse
    EXPECT_EQ(b->segments.data[0].count, 2u);
    EXPECT_EQ(b->current.points.count, 0u);
    Call<void>("ShapeBuilder_GetBounds", b, &bounds);
    EXPECT_EQ(bounds.x, kShapeBoundsStart[0]);
    // The empty box is inside out: its low edge is the start value and its high edge the negative
    // of it. A start of 5 would give a width of -5 - 5 = -10.
    EXPECT_EQ(bounds.width, -2.0f * kShapeBoundsStart[0]);
    EXPECT_EQ(bounds.height, -2.0f * kShapeBoundsStart[1]);
}

// A builder record the engine did not make (a zeroed one, with no current
// segment) names no live builder: the null-reference error, the record left
// as it was.
TEST_F(ShapeBuilderCallsTest, ARecordTheEngineDidNotMakeIsTheNullReferenceError) {
    alignas(ShapeBuilder) unsigned char zeroed[sizeof(ShapeBuilder)] = {};
    auto* record = reinterpret_cast<ShapeBuilder*>(zeroed);
    GeometryResult result{};
    struct Case {
        const char* name;
        std::string raised;
    };
    // The calls run while this array is being built, in the order written, so the checks below see
    // the record after all three.
    const Case cases[] = {
        {"ShapeBuilder_AddPoint", RaisedClass("ShapeBuilder_AddPoint", record, 1.0f, 2.0f, 0.0f)},
        {"ShapeBuilder_Reset", RaisedClass("ShapeBuilder_Reset", record)},
        {"ShapeBuilder_BuildResult", RaisedClass("ShapeBuilder_BuildResult", record, int32_t{1}, &result)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.raised, "System.NullReferenceException") << c.name;
    for (unsigned char byte : zeroed) ASSERT_EQ(byte, 0);
    EXPECT_EQ(result.vertices, nullptr);
}

TEST_F(ShapeBuilderCallsTest, PoppingGroupsFollowsTheNestingFlag) {
    ShapeBuilder* b = Builder();
    Call<void>("ShapeBuilder_PopGroup", b);  // nothing open, flag clear
    EXPECT_EQ(b->current.groupIndex, -1);
    EXPECT_EQ(b->groups.count, 0u);

    for (int i = 0; i < 3; ++i) Call<void>("ShapeBuilder_BeginGroup", b);
    EXPECT_EQ(Call<int32_t>("ShapeBuilder_GetGroupCount", b), 3);
    LabeledArray_PushBack(b->openGroups.data[2], LabeledArray<int32_t>{});  // an inner list for the pop to free
    Call<void>("ShapeBuilder_PopGroup", b);
    // With nesting clear, a pop closes one open group and appends an entry to groups: the open
    // count goes from 3 to 2, groups from 0 to 1, and the current index becomes 0, the new entry's
    // place.
    EXPECT_EQ(Call<int32_t>("ShapeBuilder_GetGroupCount", b), 2);
    EXPECT_EQ(b->groups.count, 1u);
    EXPECT_EQ(b->current.groupIndex, 0);

    Call<void>("ShapeBuilder_SetNesting", b, uint8_t{1});
    Call<void>("ShapeBuilder_PushNestedLevel", b);
    Call<void>("ShapeBuilder_PopGroup", b);
    // With nesting set, the pop still lowers the open count, here from 2 to 1, but takes off a
    // nested level instead of appending a group.
    EXPECT_EQ(Call<int32_t>("ShapeBuilder_GetGroupCount", b), 1);
    EXPECT_EQ(b->nestedLevels.count, 0u);
    EXPECT_EQ(b->groups.count, 1u);  // no group appended while nesting
    Call<void>("ShapeBuilder_PopGroup", b);
    EXPECT_EQ(b->nestedLevels.count, 0u);  // never below zero
    EXPECT_EQ(Call<int32_t>("ShapeBuilder_GetGroupCount", b), 0);

    ShapeSummary summary{};
    Call<void>("ShapeBuilder_GetSummary", b, uint8_t{0}, &summary);
    EXPECT_EQ(summary.groups, 1);
    EXPECT_EQ(summary.records, 0);
}

TEST_F(ShapeBuilderCallsTest, CommitsAreIndexedFromZeroAndTurnIntoGeometry) {
    ShapeBuilder* b = Builder();
    // Gives the points (0, 0), (1, 2) and (1, 2); the last is why vertex 2 has a y of 2 further
    // down.
    for (float x : {0.0f, 1.0f, 1.0f}) Call<void>("ShapeBuilder_AddPoint", b, x, x == 0.0f ? 0.0f : x * 2, 0.0f);
    ScriptObject* entity = NewEntity(u"item");
    // Reads the native object pointer from byte 16 of the script object, so this line depends on
    // that object's layout.
    EngineObject* object = *reinterpret_cast<EngineObject**>(reinterpret_cast<char*>(entity) + 16);
    Call<void>("ShapeBuilder_AddItem", b, 1, 2, object, 3, 4);
    Call<void>("ShapeBuilder_AddItem", b, 5, 6, static_cast<EngineObject*>(nullptr), 7, 8);
    ASSERT_EQ(b->current.items.count, 2u);
    EXPECT_EQ(b->current.items.data[0].instanceId, object->instanceId);
    EXPECT_EQ(b->current.items.data[1].instanceId, 0);

    // A commit answers the index of the record it appended. The first one also moves the next
    // state to 1, which makes two state lists.
    EXPECT_EQ(Call<int32_t>("ShapeBuilder_CommitRecord", b), 0);
    EXPECT_EQ(b->current.nextState, 1);
    EXPECT_EQ(b->stateLists.count, 2u);
    EXPECT_EQ(Call<int32_t>("ShapeBuilder_CommitRecordWithValue", b, 9), 1);
    EXPECT_EQ(b->records.data[0].mode, 0);
    EXPECT_EQ(b->records.data[1].mode, 1);
    EXPECT_EQ(b->records.data[1].value, 9);
    EXPECT_NE(b->records.data[0].points.data, b->current.points.data);  // copies own their lists

    GeometryResult result{};
    Call<void>("ShapeBuilder_RecordGeometry", b, 0, &result);
    EXPECT_EQ(result.vertexCount, 3);
    EXPECT_EQ(result.indexCount, 3);
    EXPECT_EQ(result.vertices[2].position.y, 2.0f);
    EXPECT_EQ(Call<int32_t>("ShapeModule_ForwardA", &result), 1);
    EXPECT_EQ(Call<int32_t>("ShapeModule_ForwardB", &result), 3);
    for (int32_t index : {-1, 2}) {
        // The result is filled with junk first, so the zeros must come from the call. With two
        // records, -1 and 2 are the nearest indices outside the valid 0 and 1.
        std::memset(&result, 0xAB, sizeof(result));
        Call<void>("ShapeBuilder_RecordGeometry", b, index, &result);
        EXPECT_EQ(result.vertices, nullptr);
        EXPECT_EQ(result.indices, nullptr);
        EXPECT_EQ(result.vertexCount, 0);
        EXPECT_EQ(result.indexCount, 0);
    }

    Call<void>("ShapeBuilder_ClearRecords", b);
    EXPECT_EQ(b->records.count, 0u);
    EXPECT_EQ(b->current.currentState, 0);
    // Clearing also goes back to the first state list, and the next commit is numbered from 0
    // again.
    EXPECT_EQ(b->currentStateList, &b->stateLists.data[0]);
    EXPECT_EQ(Call<int32_t>("ShapeBuilder_CommitRecord", b), 0);
    Call<void>("ShapeBuilder_ClearItems", b);
    EXPECT_EQ(b->current.items.count, 0u);
}

TEST_F(ShapeBuilderCallsTest, SourceSelectionPicksOneBuildOrNone) {
    struct Case {
        GeometrySource source;
        int32_t build;  // 0: nothing built
    };
    // Rows two to five share a border of 1, so the width and the rectangle decide. A width of -1
    // builds nothing, (0, 0, 1, 1) goes to C, and a height of 2 goes to D. NaN compares unequal to
    // 1, so that row ends in D as well.
    const Case cases[] = {
        {Source({2, 2, 4, 4}, 10, 10, {0, 0, 0, 0}), kGeometrySourceB},   // no border above the limit
        {Source({2, 2, 4, 4}, -1, 10, {1, 0, 0, 0}), 0},                  // narrower than the limit
        {Source({0, 0, 1, 1}, 10, 10, {1, 0, 0, 0}), kGeometrySourceC},   // the unit square
        {Source({0, 0, 1, 2}, 10, 10, {1, 0, 0, 0}), kGeometrySourceD},
        {Source({0, 0, std::nanf(""), 1}, 10, 10, {1, 0, 0, 0}), kGeometrySourceD},  // NaN never matches
    };
    for (const Case& c : cases) {
        const GeometryResult result = Selected(c.source);
        if (c.build == 0) {
            EXPECT_EQ(result.vertexCount, 0);
            EXPECT_EQ(result.indexCount, 0);
            continue;
        }
        // The count is asserted before vertex 0 is read. Its source field holds the constant of
        // the build that made it, which tells the builds apart.
        ASSERT_EQ(result.vertexCount, 4) << c.build;
        EXPECT_EQ(result.vertices[0].source, c.build);
    }
    // The selected B build is exactly the B entry point's.
    const GeometrySource plain = Source({2, 2, 4, 4}, 10, 10, {-3, 0, 0, 0});
    GeometryResult direct{};
    Call<void>("Geometry_FromSourceB", &plain, &direct);
    // The vertices are copied because the selected build fills the same lists. Without the copy,
    // the comparison would set that memory against itself and match whatever was built.
    const std::vector<GeometryVertex> first(direct.vertices, direct.vertices + direct.vertexCount);
    const GeometryResult selected = Selected(plain);
    ASSERT_EQ(selected.vertexCount, static_cast<int32_t>(first.size()));
    EXPECT_EQ(std::memcmp(first.data(), selected.vertices, first.size() * sizeof(GeometryVertex)), 0);
    // A second call on the thread reuses the first one's lists.
    GeometryResult a{};
    Call<void>("Geometry_FromSourceA", &plain, &a);
    // The address is the same but the content is new: selected.vertices now shows the A build, so
    // it must not be read as a B result from here on.
    EXPECT_EQ(a.vertices, selected.vertices);
    EXPECT_EQ(a.vertices[0].source, kGeometrySourceA);
}

TEST_F(ShapeBuilderCallsTest, ViewsAreCopiedAndIndicesPastTheVerticesAreRefused) {
    std::vector<GeometryVertex> vertices(3);
    for (int i = 0; i < 3; ++i) vertices[i].position = {float(i), 1.0f, 0.0f};
    std::vector<uint16_t> indices = {0, 1, 2};
    ScriptArraySpan vertexView{vertices.data(), 3}, indexView{indices.data(), 3};
    GeometryResult result{};
    Call<void>("Geometry_FromViewsA", &vertexView, &indexView, 2.0f, 3.0f, uint64_t{0}, uint64_t{0}, 0, uint64_t{0},
               uint64_t{0}, &result);
    ASSERT_EQ(result.vertexCount, 3);
    // Vertex 2 is (2, 1), and the scale of 2 by 3 makes it (4, 3).
    EXPECT_EQ(result.vertices[2].position.x, 4.0f);
    EXPECT_EQ(result.vertices[2].position.y, 3.0f);
    EXPECT_NE(result.vertices, vertices.data());
    const float offset[4] = {10.0f, 20.0f, 0.0f, 0.0f};
    Call<void>("Geometry_FromViewsB", &vertexView, &indexView, 1.0f, 1.0f, uint64_t{0}, offset, uint64_t{0},
               uint64_t{0}, &result);
    // The scale is 1 here, so only the offset acts: (1, 1) plus (10, 20) is (11, 21).
    EXPECT_EQ(result.vertices[1].position.x, 11.0f);
    EXPECT_EQ(result.vertices[1].position.y, 21.0f);

    // The view points at the vector's storage, so this change is seen through indexView. Three
    // vertices allow indices 0 to 2, and a single 3 empties the whole result.
    indices[1] = 3;  // one past the vertices
    Call<void>("Geometry_FromViewsA", &vertexView, &indexView, 1.0f, 1.0f, uint64_t{0}, uint64_t{0}, 0, uint64_t{0},
               uint64_t{0}, &result);
    EXPECT_EQ(result.vertexCount, 0);
    EXPECT_EQ(result.indexCount, 0);
    ScriptArraySpan negative{vertices.data(), -4};
    Call<void>("Geometry_FromViewsA", &negative, &indexView, 1.0f, 1.0f, uint64_t{0}, uint64_t{0}, 0, uint64_t{0},
               uint64_t{0}, &result);
    EXPECT_EQ(result.vertexCount, 0);
}

TEST_F(ShapeBuilderCallsTest, JobsBuildEveryItemAndCallbacksJoinTheirLists) {
    const GeometrySource source = Source({0, 0, 2, 2}, 10, 10, {0, 0, 0, 0});
    // All eight items share one source. The source and the items are locals that the job uses, so
    // the wait below must finish before they are read or go out of scope.
    std::vector<GeometryJobItem> items(8, GeometryJobItem{&source, 0, 0});
    JobHandle handle{};
    Call<void>("GeometryJob_ScheduleC", items.data(), 8, &handle);
    ASSERT_NE(handle.job, nullptr);
    JobFence_Wait(JobSystem_Global(), handle, 1);
    for (const GeometryJobItem& item : items) {
        EXPECT_EQ(item.vertexCount, 4);
        EXPECT_EQ(item.indexCount, 6);
    }
    Call<void>("GeometryJob_ScheduleA", items.data(), 0, &handle);
    EXPECT_EQ(handle.job, nullptr);

    GlobalCallbacks* callbacks = GlobalCallbacks_Get();
    // The lists are global and may hold other entries, so the checks compare with the counts found
    // here instead of fixed numbers.
    const uint32_t before[3] = {callbacks->lists[0].count, callbacks->lists[1].count, callbacks->lists[50].count};
    Call<void>("GeometryCallbacks_SetRegistered", uint8_t{0});  // nothing registered: nothing changes
    EXPECT_EQ(callbacks->lists[0].count, before[0]);
    Call<void>("GeometryCallbacks_SetRegistered", uint8_t{1});
    EXPECT_EQ(callbacks->lists[0].count, before[0] + 1);
    EXPECT_EQ(callbacks->lists[1].count, before[1] + 1);
    EXPECT_EQ(callbacks->lists[50].count, before[2] + 1);
    // The old count is the index of the appended entry. List 0 gets GeometryCallback_B and list 1
    // gets GeometryCallback_A, not the other way round.
    EXPECT_EQ(callbacks->lists[0].entries[before[0]].function, reinterpret_cast<void*>(&GeometryCallback_B));
    EXPECT_EQ(callbacks->lists[1].entries[before[1]].function, reinterpret_cast<void*>(&GeometryCallback_A));
    // Taking the callbacks out again also keeps the shared lists from growing for later tests.
    Call<void>("GeometryCallbacks_SetRegistered", uint8_t{0});
    EXPECT_EQ(callbacks->lists[0].count, before[0]);
    EXPECT_EQ(callbacks->lists[50].count, before[2]);
}

}  // namespace
}  // namespace orrery
