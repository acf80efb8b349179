// The shape-data context as scripts call it on a started library: making an
// object active counts it in the holder, readers on the active object (or
// null) read the shared default, and the array accessors write back through
// the script's out record and raise the change event where they should.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bindings/render/shape_data_bindings.h"
#include "core/memory/memory_label.h"
#include "objects/identity/object_lifetime.h"
#include "library/change_count_test_support.h"
#include "library/script_call_test_support.h"
#include "render/lighting/global_render_settings.h"
#include "render/lighting/probe_query.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_runtime_api.h"
#include "serialize/classes/probe_change_event.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The callback list is given a plain function and a null context, so the count has to sit outside
// the fixture. Expectations read it as a running total since SetUp, not as raises per call.
int g_raised = 0;
void CountRaise() { ++g_raised; }

// Keeps each object a test makes in one list and counts raises of the change event while the test
// runs. The callback and the objects live strictly inside the base fixture's span: base set-up
// runs first, base tear-down last.
class ShapeDataCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        CallbackList_Add(ProbeChangeEvent_List(), CountRaise, nullptr, nullptr);
        // Reset for each test, because the variable outlives the fixture and would carry over the
        // previous test's raises.
        g_raised = 0;
    }
    void TearDown() override {
        // Taken off with the same function and null context it was added with, and before the
        // objects go, so nothing raised during their destruction is counted.
        CallbackList_Remove(ProbeChangeEvent_List(), CountRaise, nullptr);
        // Everything in the list is destroyed here, so a test must not destroy such an object
        // itself.
        for (ShapeObject* object : made) Object_Destroy(object);
        ScriptCallTest::TearDown();
    }
    // Fills the fields directly instead of through the script setters, so building a shape raises
    // no event and the count still stands at 0 afterwards. The count argument is independent of
    // the number of points: two points with a count of 7 is a valid input.
    ShapeObject* NewShape(std::vector<ShapePoint> points, int32_t count) {
        // Placement new on memory from the labelled allocator, because the object ends in
        // Object_Destroy and not in a delete expression.
        auto* object = new (MemoryLabel_Allocate(sizeof(ShapeObject), 8, 1, __FILE__, __LINE__)) ShapeObject(1);
        // Tests look the object up by instanceId, and an id of 0 means no object, so registration
        // has to come before any such use.
        Object_RegisterNewInstance(object);
        // An empty vector gives two equal pointers, which is an empty range, so a shape without
        // points needs no special case.
        LabeledArray_AssignRange(object->points, points.data(), points.data() + points.size());
        object->count = count;
        // Starts at 1 so that the first activation's summary is visible as a change to 0.
        object->pendingSummary = 1;
        made.push_back(object);
        return object;
    }
    // Borrows the vector's storage without copying. The non-const reference keeps temporaries from
    // binding, and the vector must neither be resized nor go out of scope while the span is in
    // use.
    static ScriptArraySpan Span(std::vector<ShapePoint>& points) {
        return {points.data(), static_cast<int32_t>(points.size())};
    }
    std::vector<ShapeObject*> made;
};

TEST_F(ShapeDataCallsTest, MakingActiveCountsTheObjectAndNullClearsTheHolder) {
    ShapeObject* shape = NewShape({{1, 2, 3}, {4, 5, 6}}, 7);
    Call<void>("ShapeContext_SetActiveObject", shape);
    ShapeDataHolder* holder = ShapeDataHolder_Get();
    EXPECT_EQ(ShapeContext_Get()->activeObjectId, shape->instanceId);
    EXPECT_EQ(ShapeDataHolder_CountOf(shape->instanceId, holder), 1);
    EXPECT_EQ(shape->pendingSummary, 0);
    ASSERT_EQ(holder->records.size(), 1u);
    EXPECT_EQ(holder->records[0].id, shape->instanceId);
    // The total follows the two points, not the object's count of 7; the differing numbers keep
    // the two from being mixed up.
    EXPECT_EQ(holder->totals[0], 2u);
    EXPECT_EQ(Call<int32_t>("ShapeData_GetDefaultCount"), 7);

    // Active again: counted twice, the summary is not taken again.
    shape->pendingSummary = 1;
    Call<void>("ShapeContext_SetActiveObject", shape);
    EXPECT_EQ(ShapeDataHolder_CountOf(shape->instanceId, holder), 2);
    // The flag was put back to 1 by hand, so a summary taken a second time would show as 0 here.
    EXPECT_EQ(shape->pendingSummary, 1);

    // The object was counted twice by now, yet one null call empties everything: it clears the
    // holder instead of taking one off the count. The cast gives the call a ShapeObject pointer
    // type, which a bare nullptr would not.
    Call<void>("ShapeContext_SetActiveObject", static_cast<ShapeObject*>(nullptr));
    EXPECT_EQ(ShapeContext_Get()->activeObjectId, 0);
    EXPECT_TRUE(holder->records.empty());
    EXPECT_TRUE(holder->ids.empty());
    EXPECT_EQ(holder->totals[0], 0u);
}

TEST_F(ShapeDataCallsTest, ReadersOnTheActiveObjectReadTheSharedDefault) {
    ShapeObject* shape = NewShape({{1, 2, 3}}, 5);
    ShapeObject* other = NewShape({{9, 9, 9}, {8, 8, 8}}, 11);
    Call<void>("ShapeContext_SetActiveObject", shape);
    // The object changes after it was made active; the default keeps what it was.
    std::vector<ShapePoint> replaced = {{7, 7, 7}, {6, 6, 6}, {5, 5, 5}};
    // Three points starting at x = 7 against a default of one point at x = 1: a reader that used
    // the live object would differ in both length and value.
    ScriptArraySpan span = Span(replaced);
    Call<void>("ShapeData_SetPoints", shape, &span);
    EXPECT_EQ(g_raised, 1);
    // Written straight to the field, so the default count stays 5 while the object itself says 99.
    shape->count = 99;

    struct Case {
        ShapeObject* target;
        std::vector<float> firstXs;
        int32_t count;
    };
    const Case cases[] = {
        {shape, {1}, 5},
        {nullptr, {1}, 5},
        {other, {9, 8}, 11},
    };
    for (const Case& c : cases) {
        // Four elements are more than any case needs, so the copying path is taken each time, and
        // the filler of -1 matches none of the expected values.
        std::span<ShapePoint> buffer = runtime->KeepElements<ShapePoint>(4, ShapePoint{-1, -1, -1});
        // The length goes in as the room available, 4, and comes back as the number of elements
        // written, 1 or 2.
        ScriptOutArray out{buffer.data(), 4, 0};
        Call<void>("ShapeData_GetPoints", c.target, &out);
        // Asserted rather than expected, because the loop below indexes the buffer by this length.
        ASSERT_EQ(out.length, static_cast<int32_t>(c.firstXs.size()));
        EXPECT_EQ(out.status, kBindingArrayCopied);
        for (size_t i = 0; i < c.firstXs.size(); ++i) EXPECT_EQ(buffer[i].x, c.firstXs[i]);
        EXPECT_EQ(Call<int32_t>("ShapeData_GetCount", c.target), c.count);
    }
    // The plain readers ignore the rule.
    EXPECT_EQ(Call<int32_t>("ShapeData_GetCountPlain", shape), 99);
    // Exactly as long as the object's three points, so they still fit and land in the script's own
    // buffer, starting with the live x of 7.
    std::span<ShapePoint> buffer = runtime->KeepElements<ShapePoint>(3);
    ScriptOutArray out{buffer.data(), 3, 0};
    Call<void>("ShapeData_GetPointsView", shape, &out);
    EXPECT_EQ(out.length, 3);
    EXPECT_EQ(buffer[0].x, 7);
}

TEST_F(ShapeDataCallsTest, WriteBackStatusesOfTheArrayReaders) {
    ShapeObject* shape = NewShape({}, 0);
    // Empty: status 4, length 0.
    ScriptOutArray empty{nullptr, 3, 0};
    // The record claims room for 3 behind a null pointer, so the empty answer must come without
    // touching the data; the length drops from 3 to 0.
    Call<void>("ShapeData_GetRecords84", shape, &empty);
    EXPECT_EQ(empty.status, kBindingArrayEmpty);
    EXPECT_EQ(empty.length, 0);

    std::vector<ShapeRecord108> records(2);
    records[1].bytes[107] = 42;
    ScriptArraySpan span{records.data(), 2};
    Call<void>("ShapeData_SetRecords108Plain", shape, &span);
    EXPECT_EQ(g_raised, 1);
    // A script array too short for a copy: the object's own records are
    // handed over in a blob, never the object's storage itself.
    ScriptOutArray shortOut{nullptr, 0, 0};
    Call<void>("ShapeData_GetRecords108", shape, &shortOut);
    EXPECT_EQ(shortOut.status, kBindingArrayAdopted);
    EXPECT_NE(shortOut.data, shape->records108.data);
    EXPECT_EQ(shortOut.length, 2);
    // An adopted blob belongs to the receiver, so the test releases it, after its last look at the
    // record.
    LabeledBlob_Release(static_cast<LabeledBlob*>(shortOut.data));

    // The borrowing readers point at the object's storage when the script's
    // array cannot take the elements.
    std::vector<ShapeRecord36> records36(3);
    ScriptArraySpan span36{records36.data(), 3};
    Call<void>("ShapeData_SetRecords36B", shape, &span36);
    // One raise carried over from the 108-byte setter above plus two from this call.
    EXPECT_EQ(g_raised, 3);  // twice for this setter
    ScriptOutArray borrowed{nullptr, 0, 0};
    Call<void>("ShapeData_GetRecords36", shape, &borrowed);
    EXPECT_EQ(borrowed.status, kBindingArrayNative);
    // This pointer still belongs to the object, so unlike the adopted blob it is not released
    // here.
    EXPECT_EQ(borrowed.data, shape->records36.data);
    EXPECT_EQ(shape->records36.count, 3u);
}

TEST_F(ShapeDataCallsTest, ListAndRecordSettersReplaceTheObjectsArrays) {
    ShapeObject* shape = NewShape({{1, 1, 1}}, 1);
    struct Case {
        int points;
        bool raise;
        bool resized;
        int raised;
    };
    // The rows run in order on one shape that starts with one point, so each result depends on the
    // row before: 1 to 1 keeps the size, 1 to 3 changes it, 3 to 3 keeps it, 3 to 0 changes it.
    // The last column is the running total of raises.
    const Case cases[] = {{1, false, false, 0}, {3, true, true, 1}, {3, false, false, 1}, {0, true, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        // Parentheses select the count-and-value constructor; a count of 0 gives an empty span,
        // which must empty the object's array.
        std::vector<ShapePoint> points(c.points, ShapePoint{2, 3, 4});
        ScriptArraySpan span = Span(points);
        EXPECT_EQ(Call<bool>("ShapeData_SetFromList", shape, &span, c.raise), c.resized);
        EXPECT_EQ(shape->points.count, static_cast<uint64_t>(c.points));
        EXPECT_EQ(g_raised, c.raised);
    }
    std::vector<ShapeRecord36> records(2);
    // The last byte of the 36-byte record is marked, so a copy that stops short is noticed.
    records[1].bytes[35] = 9;
    ScriptArraySpan span{records.data(), 2};
    Call<void>("ShapeData_SetRecords36", shape, &span);
    ASSERT_EQ(shape->records36.count, 2u);
    EXPECT_NE(shape->records36.data, records.data());  // a copy, not the script's buffer
    EXPECT_EQ(shape->records36.data[1].bytes[35], 9);
    EXPECT_EQ(g_raised, 2);  // this setter raises nothing
}

TEST_F(ShapeDataCallsTest, ProbeSampleWithoutProbeDataIsTheAmbientSet) {
    GlobalRenderSettings* settings = g_currentGlobalRenderSettings;
    ASSERT_NE(settings, nullptr);
    // Each coefficient gets its own value, 0.5, 1.5, 2.5 and so on, so a shifted or reordered copy
    // cannot pass.
    for (int i = 0; i < kProbeCoefficientCount; ++i)
        settings->ambientCoefficients[i] = 0.5f + static_cast<float>(i);
    ShapeObject* shape = NewShape({}, 0);
    // A nonzero index with no probe data behind it must still end in the ambient set, the same as
    // a null object.
    shape->probeIndex = 3;
    const float position[3] = {1, 2, 3};
    for (ShapeObject* object : {shape, static_cast<ShapeObject*>(nullptr)}) {
        float out[kProbeCoefficientCount];
        // Fills every float with a bit pattern that none of the ambient values has, so one left
        // unwritten fails the byte comparison.
        std::memset(out, 0xFF, sizeof out);
        Call<void>("ShapeContext_SampleProbes", position, object, out);
        EXPECT_EQ(std::memcmp(out, settings->ambientCoefficients, sizeof out), 0);
    }
}

TEST_F(ShapeDataCallsTest, RecordsOfTheActiveObjectReplaceTheDefaultUpToItsCount) {
    ShapeObject* shape = NewShape({{1, 1, 1}}, 1);
    std::vector<ShapeRecord108> two(2);
    ScriptArraySpan span{two.data(), 2};
    // The two records have to be in place before the activation, since that is when the default
    // takes its copy and with it the count of 2.
    Call<void>("ShapeData_SetRecords108Plain", shape, &span);
    Call<void>("ShapeContext_SetActiveObject", shape);

    std::vector<ShapeRecord108> three(3);
    for (int i = 0; i < 3; ++i) three[i].bytes[0] = static_cast<uint8_t>(10 + i);
    ScriptArraySpan longer{three.data(), 3};
    {
        // The inner scope ends this capture before the second one below starts, so the entry
        // logged here is not counted there.
        LogCapture log;
        // The object takes all three records, while the default takes only min(3, 2) = 2 of them,
        // and the mismatch is logged once.
        Call<void>("ShapeData_SetRecords108", shape, &longer);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_TRUE(log.Contains("3 records given, the active shape has 2"));
    }
    EXPECT_EQ(shape->records108.count, 3u);
    const std::vector<ShapeRecord108>& defaults = ShapeDataHolder_Get()->defaults.records108;
    ASSERT_EQ(defaults.size(), 2u);  // the smaller count is kept
    EXPECT_EQ(defaults[0].bytes[0], 10);
    EXPECT_EQ(defaults[1].bytes[0], 11);

    // The same count logs nothing.
    ScriptArraySpan same{three.data(), 2};
    LogCapture log;
    // The object itself holds 3 records by now and the default 2. Passing 2 stays silent, so the
    // count is not compared with the object's own array.
    Call<void>("ShapeData_SetRecords108", shape, &same);
    EXPECT_EQ(log.Count(), 0u);
}

// The mode is 0 or 1 only; the active object comes back wrapped; a shape
// object given by reference becomes the active one, anything else is an
// argument error.
TEST_F(ShapeDataCallsTest, ModeActiveObjectAndAppliedReferences) {
    EXPECT_EQ(Call<int32_t>("ShapeContext_GetMode"), 0);
    // The nearest values on either side of the accepted range; the mode is read again after each
    // to show that a refused value was not stored.
    for (const int32_t refused : {2, -1}) {
        EXPECT_EQ(RaisedClass("ShapeContext_SetMode", refused), "System.ArgumentException") << refused;
        EXPECT_EQ(Call<int32_t>("ShapeContext_GetMode"), 0);
    }
    Call<void>("ShapeContext_SetMode", int32_t{1});
    EXPECT_EQ(Call<int32_t>("ShapeContext_GetMode"), 1);

    EXPECT_EQ(Call<ScriptObject*>("ShapeContext_GetActiveObject"), nullptr);
    ShapeObject* shape = NewShape({{1, 2, 3}}, 1);
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, shape);
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, wrapper);
    Call<void>("ShapeContext_ApplyScriptObject", held);
    EXPECT_EQ(ShapeContext_Get()->activeObjectId, shape->instanceId);
    // Compares the wrapper itself, not just the native object: the getter must hand back the
    // existing one instead of making another.
    EXPECT_EQ(Call<ScriptObject*>("ShapeContext_GetActiveObject"), held);
    EXPECT_EQ(RaisedClass("ShapeContext_ApplyScriptObject", static_cast<ScriptObject*>(nullptr)),
              "System.ArgumentNullException");
    ScriptObject* other = nullptr;
    std::vector<EngineObject*> plain;
    // The list receives the native object behind this wrapper, which NewShape did not make, so the
    // test destroys it by hand below.
    ScriptSlot_Store(&other, NewWrappedObject(plain, 27));
    EXPECT_EQ(RaisedClass("ShapeContext_ApplyScriptObject", other), "System.ArgumentException");
    for (EngineObject* object : plain) Object_Destroy(object);
    EXPECT_EQ(ShapeContext_Get()->activeObjectId, shape->instanceId) << "a refusal changes nothing";
}

// A usable object has a valid tag and a place in a probe set; the context's
// settings then decide.
TEST_F(ShapeDataCallsTest, UsableObjectsNeedAValidTagAndAProbeSet) {
    ShapeObject* shape = NewShape({}, 0);
    struct Case {
        uint32_t tag, probeSets;
        bool usable;
    };
    // The second row has an acceptable tag and fails on its empty probe set mask alone; a mask of
    // 2 serves as well as 1. 0xFFFE0000 passes but 0xFFFEFFFE does not, so a high half of FFFE by
    // itself does not rule a tag out.
    for (const Case& c : {Case{0, 1, true}, Case{0, 0, false}, Case{0xFFFDFFFDu, 2, true},
                          Case{0xFFFE0000u, 1, true}, Case{0xFFFEFFFEu, 1, false}, Case{0xFFFFFFFFu, 1, false}}) {
        shape->tag = c.tag;
        shape->probeSetMask = c.probeSets;
        EXPECT_EQ(Call<bool>("ShapeObject_IsUsable", shape), c.usable) << std::hex << c.tag << " " << c.probeSets;
    }
    EXPECT_FALSE(Call<bool>("ShapeObject_IsUsable", static_cast<ShapeObject*>(nullptr)));
    // Back to the combination the first row showed to be usable, so the final refusal can only
    // come from the context's setting.
    shape->tag = 0;
    shape->probeSetMask = 1;
    // Readied before the record is fetched and written, so that the 0 goes into settings that are
    // already set up.
    SceneSettings_EnsureReady(ShapeContext_Get());
    ShapeContext_GetSettingsRecord(ShapeContext_Get())->objectsUsable = 0;
    EXPECT_FALSE(Call<bool>("ShapeObject_IsUsable", shape));
}

// Keys name objects: a swap re-binds the key and moves the holder's count;
// the lookup answers shape objects only.
TEST_F(ShapeDataCallsTest, SwappingAKeyMovesTheHoldersCount) {
    ShapeObject* first = NewShape({{1, 1, 1}}, 1);
    ShapeObject* second = NewShape({{2, 2, 2}}, 1);
    const int32_t key = 9, unknown = 10;
    ShapeDataHolder* holder = ShapeDataHolder_Get();
    // Nothing is bound to the key yet, so there is no previous object to return; the second swap
    // returns the first object's wrapper.
    EXPECT_EQ(Call<ScriptObject*>("ShapeContext_SwapObject", key, first), nullptr);
    EXPECT_EQ(ShapeDataHolder_CountOf(first->instanceId, holder), 1);
    ScriptObject* previous = Call<ScriptObject*>("ShapeContext_SwapObject", key, second);
    EXPECT_EQ(ManagedToNativeObject(previous), first);
    EXPECT_EQ(ShapeDataHolder_CountOf(first->instanceId, holder), 0);
    EXPECT_EQ(ShapeDataHolder_CountOf(second->instanceId, holder), 1);
    // The lookup takes the key by address, which is why both keys are named variables.
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("ShapeContext_LookupOwner", &key)), second);
    EXPECT_EQ(Call<ScriptObject*>("ShapeContext_LookupOwner", &unknown), nullptr);

    // Three records forwarded as one, with the value.
    const float a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8}, c[4] = {9, 10, 11, 12};
    // The value sits between the first and second record in the argument list and comes back as
    // the result. The parts keep the order a, b, c, so parts[1][2] is b[2] = 7 and parts[2][3] is
    // c[3] = 12.
    EXPECT_EQ(Call<int32_t>("ShapeContext_Forward", a, int32_t{3}, b, c), 3);
    EXPECT_EQ(holder->forwarded.parts[1][2], 7.0f);
    EXPECT_EQ(holder->forwarded.parts[2][3], 12.0f);
}

// Triples come back as managed objects of the triple class, one wrapper per
// id (null for an id that names nothing); a new object comes back wrapped.
TEST_F(ShapeDataCallsTest, ObjectTriplesAndCreatedObjects) {
    // Has to run before the class is defined below: without it the call returns null instead of a
    // list.
    EXPECT_EQ(Call<ScriptObject*>("ShapeContext_ListObjectTriples"), nullptr) << "no triple class";
    ScriptClass* triple = runtime->DefineClass(kShapeTripleImage, kShapeTripleNamespace, kShapeTripleClass,
                                               runtime->objectClass());
    // Added in the order in which the offset table is indexed later, so index 0 is "first" and
    // index 2 is "third".
    for (const char* field : {"first", "second", "third"}) runtime->AddField(triple, field, runtime->objectClass());
    ShapeObject* a = NewShape({}, 0);
    ShapeObject* b = NewShape({}, 0);
    // The 0 names no object and must come back as null in its field; the second triple repeats an
    // id, which is allowed.
    ShapeContext_Get()->triples = {{{a->instanceId, 0, b->instanceId}}, {{b->instanceId, b->instanceId, a->instanceId}}};
    ScriptObject* list = nullptr;
    ScriptSlot_Store(&list, Call<ScriptObject*>("ShapeContext_ListObjectTriples"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ScriptArray_RawLength(list), 2);
    // Reads the reference at its fixed offset from the start of the managed object and unwraps it,
    // so the test checks the layout as well as the values.
    const auto field = [](ScriptObject* object, int i) {
        return ManagedToNativeObject(
            *reinterpret_cast<ScriptObject**>(reinterpret_cast<char*>(object) + kShapeTripleFieldOffsets[i]));
    };
    ScriptObject* first = *ScriptArray_ReferenceSlot(list, 0);
    ScriptObject* second = *ScriptArray_ReferenceSlot(list, 1);
    EXPECT_EQ(field(first, 0), a);
    EXPECT_EQ(field(first, 1), nullptr);
    EXPECT_EQ(field(first, 2), b);
    EXPECT_EQ(field(second, 2), a);
    // Covers the array elements and the triple fields alike: the runtime must know of no reference
    // slot stored without its barrier.
    EXPECT_TRUE(runtime->UnbarrieredReferenceSlots().empty());

    ScriptObject* created = Call<ScriptObject*>("ShapeContext_CreateObject");
    // The cast gives null both for a missing native object and for one of another class, so the
    // single assertion below covers both.
    auto* shape = dynamic_cast<ShapeObject*>(ManagedToNativeObject(created));
    ASSERT_NE(shape, nullptr);
    EXPECT_NE(shape->instanceId, 0);
    // This object was not made by NewShape, so it is added by hand for TearDown to destroy.
    made.push_back(shape);
}

// Storing the active id runs the change notification every time, also for
// the same object and for null (no comparison first).
TEST_F(ShapeDataCallsTest, EveryActiveObjectStoreNotifies) {
    ShapeObject* shape = NewShape({{1, 2, 3}}, 1);
    // Made before the first store, so that it sees all of them, and tied to the context's class,
    // not the shape's.
    ScopedChangeCounter changes(Object_ClassIndex(ShapeContext_Get()));
    Call<void>("ShapeContext_SetActiveObject", shape);
    Call<void>("ShapeContext_SetActiveObject", shape);
    Call<void>("ShapeContext_SetActiveObject", static_cast<ShapeObject*>(nullptr));
    // One for the first store, one for the repeat and one for null; a store that compared ids
    // first would give 2.
    EXPECT_EQ(changes.Take(), 3);
}

}  // namespace
}  // namespace orrery
