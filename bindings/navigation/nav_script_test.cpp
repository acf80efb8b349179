#include "bindings/navigation/nav_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "navigation/nav_test_support.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

using testing::NavigationTest;
using testing::V;

// Gives each test a fresh runtime with the value types the marshalling code needs, on top of the
// navigation fixture.
class NavScriptTest : public NavigationTest {
protected:
    StandInRuntime runtime;
    ScriptClass* vectorClass = nullptr;
    ScriptClass* sourceClass = nullptr;
    void SetUp() override {
        NavigationTest::SetUp();
        // Sizes must match the native records, since elements are read and written as raw memory:
        // three 4-byte floats make 12, and a build source is 96 bytes.
        vectorClass = runtime.DefineValueType("Orrery", "Orrery", "Vector3", 12, 4);
        sourceClass = runtime.DefineValueType("Orrery", "Orrery.AI", "NavBuildSource", 96, 4);
    }
    static int32_t Length(ScriptObject* array) { return ScriptArray_RawLength(array); }
    // Builds a managed list by writing its two fields directly. The size is not checked against
    // the items, which lets tests make lists that lie about their length, such as 50 for two
    // items.
    ScriptObject* List(ScriptObject* items, int32_t size) {
        ScriptObject* list = runtime.Keep(runtime.NewObject(runtime.listClass()));
        char* base = reinterpret_cast<char*>(list);
        *reinterpret_cast<ScriptObject**>(base + kManagedListItemsOffset) = items;
        *reinterpret_cast<int32_t*>(base + kManagedListSizeOffset) = size;
        return list;
    }
};

// Without a runtime of its own: each run attaches a new one, as a shutdown
// and a new start-up do.
class NavScriptRestartTest : public NavigationTest {};

// A vector class remembered from the first runtime would pass run 0 and fail run 1, where the
// spacer type shifts the class to another place.
TEST_F(NavScriptRestartTest, TriangulationVerticesTakeTheAttachedRuntimesVectorClass) {
    for (int run = 0; run < 2; ++run) {
        StandInRuntime runtime;
        // The second runtime's classes lie elsewhere.
        if (run == 1) runtime.DefineValueType("Orrery", "Orrery", "Spacer", 4, 4);
        ScriptClass* vector = runtime.DefineValueType("Orrery", "Orrery", "Vector3", 12, 4);
        NavTriangulation out{};
        Nav_CalculateTriangulation(&out);
        ASSERT_NE(out.vertices, nullptr);
        // An array carries its element class even when it has no elements, so no vertices need to
        // be set up.
        EXPECT_EQ(ScriptRuntimeApi_ObjectClass(out.vertices)->elementClass, vector) << run;
    }
}

TEST_F(NavScriptTest, CornersAreWrittenBackWithTheirStatus) {
    NavPath* path = NavPath_Create();
    NavPath_SetPolygonCount(path, 3);
    NavService_StandIn().cornersToWrite = 4;
    Vector3f managed[2]{};
    // Room for two corners while four will come, so the result cannot fit in the script's own
    // storage.
    BindingArrayOut record{managed, 2, 1, 0};
    // Starts as a non-null value so that the check for null below proves the slot was cleared.
    ScriptObject* result = reinterpret_cast<ScriptObject*>(&record);
    NavPath_GetCornersToScript(&result, path, &record);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(record.length, 4);
    EXPECT_EQ(record.status, kBindingArrayAdopted);  // handed over in a holder
    auto* blob = static_cast<LabeledBlob*>(record.data);
    EXPECT_EQ(static_cast<Vector3f*>(blob->data)[3].x, 3);
    // The receiver of an adopted array owns its holder, and here the test is the receiver.
    LabeledBlob_Release(blob);

    NavService_StandIn().cornersToWrite = 0;
    BindingArrayOut empty{managed, 2, 1, 0};
    NavPath_GetCornersToScript(&result, path, &empty);
    EXPECT_EQ(empty.status, kBindingArrayEmpty);
    NavPath_Destroy(path);
}

TEST_F(NavScriptTest, CornersIntoTheScriptsArrayStopAtItsLength) {
    NavPath* path = NavPath_Create();
    NavPath_SetPolygonCount(path, 6);
    // Eight corners meet an array of three: the answer is 3, the last one written has x 2, and the
    // record keeps its own pointer and length.
    NavService_StandIn().cornersToWrite = 8;
    Vector3f managed[3]{};
    ScriptArrayRecord record{managed, 3, 0};
    EXPECT_EQ(NavPath_GetCornersInto(path, &record), 3);
    EXPECT_EQ(managed[2].x, 2);
    EXPECT_EQ(record.length, 3);
    EXPECT_EQ(record.data, managed);
    ScriptArrayRecord none{nullptr, 0, 0};
    EXPECT_EQ(NavPath_GetCornersInto(path, &none), 0);
    EXPECT_EQ(none.status, kBindingArrayEmpty);
    NavPath_Destroy(path);
}

TEST_F(NavScriptTest, IntArraysAndTheTriangulation) {
    ScriptObject* slot = nullptr;
    LabeledArray<int32_t> none;
    // An array without storage still gives a managed array of length 0, not null.
    IntArray_ToScript(&slot, &none);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(Length(slot), 0);

    NavTriangulation out{};
    Nav_CalculateTriangulation(&out);
    for (ScriptObject* array : {out.vertices, out.indices, out.areas}) {
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(Length(array), 0);
    }
    NavService_StandIn().triangulationVertices = {V(1, 2, 3), V(4, 5, 6), V(7, 8, 9)};
    NavService_StandIn().triangulationIndices = {0, 1, 2};
    NavService_StandIn().triangulationAreas = {5};
    Nav_CalculateTriangulation(&out);
    EXPECT_EQ(Length(out.vertices), 3);
    EXPECT_EQ(StandInRuntime::Element<Vector3f>(out.vertices, 2).z, 9);
    EXPECT_EQ(StandInRuntime::Element<int32_t>(out.indices, 1), 1);
    EXPECT_EQ(StandInRuntime::Element<int32_t>(out.areas, 0), 5);
}

TEST_F(NavScriptTest, CostArraysGiveAtMost32AndMayBeEmpty) {
    const Vector3f a{0, 0, 0}, b{1, 0, 0};
    NavPath path{};
    float costs[40];
    // Cost i is i + 10, so the last of the 32 that are taken, index 31, is 41.
    for (int i = 0; i < 40; ++i) costs[i] = static_cast<float>(i + 10);
    const ScriptArraySpan many{costs, 40}, empty{nullptr, 0}, some{costs, 2};
    EXPECT_TRUE(Nav_PlanPathFilteredScript(&a, &b, &path, 1, 0xF, &many));
    EXPECT_EQ(NavService_StandIn().lastFilter.areaCosts[31], 41);
    EXPECT_EQ(NavService_StandIn().lastFilter.areaMask, 0xF);
    // With no costs the defaults apply again; nothing is left over from the call before.
    Nav_PlanPathFilteredScript(&a, &b, &path, 1, 0xF, &empty);
    EXPECT_EQ(NavService_StandIn().lastFilter.areaCosts[0], kNavDefaultAreaCosts[0]);
    // Two costs replace areas 0 and 1 only, and area 2 keeps its default.
    Nav_PlanPathFilteredScript(&a, &b, &path, 1, 0xF, &some);
    EXPECT_EQ(NavService_StandIn().lastFilter.areaCosts[1], 11);
    EXPECT_EQ(NavService_StandIn().lastFilter.areaCosts[2], kNavDefaultAreaCosts[2]);
}

TEST_F(NavScriptTest, AreaNamesAndLookupByName) {
    ShortString_Assign(settings->areas[0].name, "Ground", 6);
    // Area 1 stays unnamed. The name array skips it, so "Water" is element 1 there, while the
    // lookup answers its area index, 2.
    ShortString_Assign(settings->areas[2].name, "Water", 5);
    ScriptObject* names = Nav_GetAreaNames();
    ASSERT_EQ(Length(names), 2);
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(names, 1)), "Water");
    const char16_t water[] = u"Water";
    ScriptStringView view{water, 5};
    EXPECT_EQ(Nav_GetAreaFromNameScript(&view), 2);
    ScriptStringView unknown{u"Lava", 4}, empty{nullptr, 0};
    EXPECT_EQ(Nav_GetAreaFromNameScript(&unknown), -1);
    EXPECT_EQ(Nav_GetAreaFromNameScript(&empty), -1);
}

TEST_F(NavScriptTest, AgentTypeNamesInUtf16) {
    ShortString_Assign(settings->agentTypeNames[0], "Walker", 6);
    ScriptStringView out{};
    NavSettings_GetAgentTypeNameUtf16(0, &out);
    EXPECT_EQ(std::u16string(out.data, static_cast<size_t>(out.length)), u"Walker");
    // The converted name is memory handed to the caller, who has to release it.
    MemoryLabel_Release(const_cast<char16_t*>(out.data), 1, __FILE__, __LINE__);
    NavSettings_GetAgentTypeNameUtf16(55, &out);
    EXPECT_EQ(out.length, 0);
}

TEST_F(NavScriptTest, LookupsAnswerWrappers) {
    void* memory = MemoryLabel_Allocate(sizeof(NavLinkComponent), 8, 58, __FILE__, __LINE__);
    auto* link = new (memory) NavLinkComponent(58);
    Object_RegisterNewInstance(link);
    const int32_t id = link->instanceId, zero = 0;
    ScriptObject* wrapper = Nav_LinkComponentFromId(&id);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ManagedToNativeObject(wrapper), link);
    EXPECT_EQ(Nav_ObjectFromId(&id), wrapper);
    // The link exists, but its class is outside this lookup's filter; a data asset passes it in a
    // later test.
    EXPECT_EQ(Nav_FilteredObjectFromId(&id), nullptr);
    EXPECT_EQ(Nav_ObjectFromId(&zero), nullptr);
    NavService_StandIn().foundObject = link;
    EXPECT_EQ(Nav_WrapServiceObject(1, 2, 3, 4), wrapper);
    NavService_StandIn().foundObject = nullptr;
    EXPECT_EQ(Nav_WrapServiceObject(1, 2, 3, 4), nullptr);
    // The owner of a data instance, and of none.
    manager->dataInstances[3].ownerInstanceId = static_cast<uint32_t>(id);
    EXPECT_EQ(DataInstance_GetOwner(3), wrapper);
    EXPECT_EQ(DataInstance_GetOwner(4), nullptr);
    NavLinkComponent other(58);
    NavLinkComponentScript_SetStartObject(&other, wrapper);
    EXPECT_EQ(NavLinkComponentScript_GetStartObject(&other), wrapper);
    Object_Destroy(link);
}

TEST_F(NavScriptTest, DataAssetsCreatedFromScriptsAreBoundToTheirManagedSelf) {
    ScriptObject* self = runtime.Keep(runtime.NewObject(runtime.engineObjectClass()));
    NavDataAsset_CreateFromScript(self, 23);
    auto* asset = static_cast<NavDataAsset*>(ManagedToNativeObject(self));
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->creationValue, 23);
    const int32_t id = asset->instanceId;
    // The lookup returns the very object the script created, not a second wrapper.
    EXPECT_EQ(Nav_FilteredObjectFromId(&id), self);
    Object_Destroy(asset);
}

TEST_F(NavScriptTest, BuildListsAreReadNoFurtherThanTheirItems) {
    ScriptObject* self = runtime.Keep(runtime.NewObject(runtime.engineObjectClass()));
    NavDataAsset_CreateFromScript(self, 0);
    NavBuildSettings settingsRecord = kNavBuildDefaults;
    const float bounds[6] = {};
    ScriptObject* items = runtime.Keep(runtime.NewArray(sourceClass, 2));
    runtime.AddRoot(&items);           // the lists made below allocate
    for (int32_t size : {1, 2, 50}) {  // a size past the item array reads only the items
        EXPECT_TRUE(NavData_BuildNowScript(self, &settingsRecord, List(items, size), bounds));
        EXPECT_EQ(NavService_LastCall("NavBuilder_AddSources")->a,
                  static_cast<uint64_t>(size < 2 ? size : 2));
    }
    // A list with no item array counts as empty, whatever its size field says.
    EXPECT_TRUE(NavData_BuildNowScript(self, &settingsRecord, List(nullptr, 5), bounds));
    EXPECT_EQ(NavService_LastCall("NavBuilder_AddSources")->a, 0u);
    // A negative size has to become 0 sources, not a huge unsigned count.
    NavBuildOperation* op = NavData_BuildAsyncScript(self, &settingsRecord, List(items, -3), bounds);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(NavService_LastCall("NavBuilder_AddSources")->a, 0u);
    // The asynchronous build hands its operation to the caller, so the test frees it.
    FreeLabeled(LabelledAllocator_Instance(), op, kNavBuildOperationLabel, __FILE__, __LINE__);
    runtime.RemoveRoot(&items);
    Object_Destroy(ManagedToNativeObject(self));
}

TEST_F(NavScriptTest, CollectedSourcesAndTheValidationReport) {
    NavBuildMarkup markups[3]{};
    const ScriptArraySpan span{markups, 3};
    NavBuildSource managed[1]{};
    ScriptArrayRecord out{managed, 1, 0};
    Nav_CollectSources(0, nullptr, nullptr, false, 0, 0, false, &span, false, &out);
    EXPECT_EQ(out.length, 0);
    EXPECT_EQ(out.status, kBindingArrayEmpty);
    EXPECT_EQ(NavService_LastCall("NavBuild_CollectSources")->c, 3u);
    NavService_StandIn().collectedSources.resize(1);
    // Byte 95 is the last of a 96-byte record, so finding it in the managed array shows the copy
    // reached the record's end.
    NavService_StandIn().collectedSources[0].bytes[95] = 7;
    ScriptArrayRecord same{managed, 1, 0};
    Nav_CollectSources(0, nullptr, nullptr, false, 0, 0, false, &span, false, &same);
    EXPECT_EQ(managed[0].bytes[95], 7);  // copied in place

    // No messages give an empty array, not null.
    ScriptObject* report = NavBuild_ValidationReport(&kNavBuildDefaults, nullptr);
    EXPECT_EQ(Length(report), 0);
    NavService_StandIn().validationMessages = {"Agent radius too small"};
    report = NavBuild_ValidationReport(&kNavBuildDefaults, nullptr);
    ASSERT_EQ(Length(report), 1);
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(report, 0)),
              "Agent radius too small");
}

}  // namespace
}  // namespace orrery
