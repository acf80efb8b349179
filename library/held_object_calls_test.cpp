// Objects scripts hold as plain addresses, called after the script destroyed
// them: each call is refused with the null-reference error before anything
// reads the freed object, and a live object of the same kind is untouched.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "components/edge_offsets.h"
#include "components/image_buffer_set.h"
#include "components/properties/property_row_record.h"
#include "gfx/gpu_buffer_object.h"
#include "math/transform_access_array.h"
#include "library/script_call_test_support.h"
#include "nodes/node_container.h"
#include "nodes/node_tag_table.h"
#include "nodes/node_tree.h"
#include "objects/entities/shared_block.h"
#include "render/loop/string_list.h"
#include "render/lighting/probe_query.h"
#include "serialize/json/event_record.h"
#include "render/overlay/sphere_group.h"
#include "serialize/properties/property_sheet.h"
#include "services/logging/log_report.h"
#include "text/text_layout.h"

namespace orrery {
namespace {

class HeldObjectCallsTest : public ScriptCallTest {
public:
    using ScriptCallTest::Call;
    using ScriptCallTest::RaisedClass;
    // An empty table for a row, destroyed after the test's rows.
    CompactPropertyTable* NewTable() {
        tables.push_back(CompactPropertyTable_New(1, 1));
        return tables.back();
    }

protected:
    void TearDown() override {
        for (CompactPropertyTable* table : tables) Object_Destroy(table);
        ScriptCallTest::TearDown();
    }
    std::vector<CompactPropertyTable*> tables;
};

// How a script makes one object of a kind and destroys it, and calls that
// read it; each call is made once on a live object and once on a destroyed one.
struct HeldKindCase {
    const char* kind;
    std::function<void*(HeldObjectCallsTest&)> create;
    const char* destroy;
    std::vector<std::function<std::string(HeldObjectCallsTest&, void*)>> calls;
};

template <class T, class R = void, class... Args>
std::function<std::string(HeldObjectCallsTest&, void*)> Raising(const char* name, Args... arguments) {
    return [=](HeldObjectCallsTest& test, void* object) {
        return test.RaisedClass<R>(name, static_cast<T*>(object), arguments...);
    };
}

TEST_F(HeldObjectCallsTest, CallsOnADestroyedObjectRaiseTheNullReferenceError) {
    static const nodes::LinkHandle kLink{1, 1};
    static TreeNodeHandle* s_root = nullptr;
    static int32_t* s_version = nullptr;
    const std::vector<HeldKindCase> cases = {
        {"node tree",
         [](HeldObjectCallsTest& t) -> void* {
             return t.Call<NodeTree*>("NodeTree_Create", uint64_t{0}, &s_root, &s_version);
         },
         "NodeTree_Destroy",
         {Raising<NodeTree, int32_t>("NodeTree_GetCountExcludingRoot")}},
        {"node container",
         [](HeldObjectCallsTest& t) -> void* {
             return t.Call<nodes::NodeContainer*>("NodeContainer_Create");
         },
         "NodeContainer_Destroy",
         {Raising<nodes::NodeContainer, bool>("LinkHandle_IsValid", &kLink)}},
        {"curve",
         [](HeldObjectCallsTest& t) -> void* {
             return t.Call<FloatCurve*>("FloatCurve_Create", static_cast<const void*>(nullptr));
         },
         "FloatCurve_Destroy",
         {Raising<const FloatCurve, float>("FloatCurve_Evaluate", 0.5f),
          Raising<const FloatCurve, int32_t>("FloatCurve_GetKeyCount")}},
        {"colour gradient",
         [](HeldObjectCallsTest& t) -> void* { return t.Call<ColorGradient*>("ColorGradient_New"); },
         "ColorGradient_Delete",
         {Raising<const ColorGradient, int32_t>("ColorGradient_GetColorKeyCount"),
          Raising<ColorGradient>("ColorGradient_SetMode", uint8_t{1})}},
        {"property sheet",
         [](HeldObjectCallsTest& t) -> void* { return t.Call<PropertySheet*>("PropertySheet_Create"); },
         "PropertySheet_Release",
         {Raising<PropertySheet, bool>("PropertyBlock_IsEmpty"),
          Raising<PropertySheet>("PropertyBlock_SetFloat", int32_t{5}, 2.0f)}},
        // Every query answers a null layout itself; none takes a destroyed one.
        {"text layout",
         [](HeldObjectCallsTest& t) -> void* { return t.Call<TextLayout*>("TextLayout_Create", uint8_t{1}); },
         "TextLayout_Destroy",
         {Raising<const TextLayout, int32_t>("TextLayout_GetCharacterTotal"),
          [](HeldObjectCallsTest& t, void* layout) {
              static TextBounds s_bounds;
              return t.RaisedClass("TextLayout_GetBounds", static_cast<const TextLayout*>(layout), &s_bounds);
          }}},
        {"string list",
         [](HeldObjectCallsTest& t) -> void* { return t.Call<StringList*>("StringList_Create"); },
         "StringList_Destroy",
         {Raising<StringList>("StringList_Clear")}},
        {"edge offsets",
         [](HeldObjectCallsTest& t) -> void* { return t.Call<EdgeOffsets*>("EdgeOffsets_Create"); },
         "EdgeOffsets_Destroy",
         {Raising<const EdgeOffsets, int32_t>("EdgeOffsets_GetLeft"),
          Raising<EdgeOffsets>("EdgeOffsets_SetTop", 4)}},
        // The release takes null and answers it; nothing takes a destroyed buffer.
        {"GPU buffer",
         [](HeldObjectCallsTest& t) -> void* {
             return t.Call<GpuBufferObject*>("GpuBufferObject_Create", 4, 0, 16, uint32_t{0});
         },
         "GpuBufferObject_Release",
         {Raising<GpuBufferObject, uint32_t>("GpuBufferObject_GetUsage"),
          Raising<GpuBufferObject, bool>("GpuBufferObject_IsValid"),
          Raising<GpuBufferObject>("GpuBufferObject_SetCounterValue", uint32_t{3})}},
        {"transform access array",
         [](HeldObjectCallsTest& t) -> void* {
             return t.Call<TransformAccessArray*>("TransformAccessArray_Create", int32_t{8}, int32_t{-1});
         },
         "TransformAccessArray_Destroy",
         {Raising<TransformAccessArray>("TransformAccessArray_SetCapacity", int32_t{16}),
          Raising<TransformAccessArray, TransformHandle*>("TransformAccessArray_GetEntries")}},
        {"image buffer set",
         [](HeldObjectCallsTest& t) -> void* { return t.Call<ImageBufferSet*>("ImageBufferSet_Create"); },
         "ImageBufferSet_Destroy",
         {Raising<ImageBufferSet, uint32_t>("ImageBufferSet_TakeDirty"),
          Raising<ImageBufferSet>("ImageBufferSet_Resize", uint32_t{8}, uint32_t{4})}},
        {"event record",
         [](HeldObjectCallsTest& t) -> void* {
             static const std::u16string kName = u"record";
             static const ScriptStringView kNameView = View(kName);
             return t.Call<EventRecord*>("EventRecord_Create", static_cast<ScriptObject*>(nullptr), &kNameView);
         },
         "EventRecord_Destroy",
         {[](HeldObjectCallsTest& t, void* record) {
              static const std::u16string kField = u"count";
              static const ScriptStringView kFieldView = View(kField);
              return t.RaisedClass<bool>("EventRecord_AddInt32", static_cast<EventRecord*>(record), &kFieldView,
                                         int32_t{3});
          },
          Raising<EventRecord, int32_t>("EventService_SubmitRecord")}},
        // A null query is answered by the release and the single sample;
        // nothing takes a destroyed one.
        {"probe query",
         [](HeldObjectCallsTest& t) -> void* { return t.Call<ProbeQuery*>("ProbeQuery_Create"); },
         "ProbeQuery_Destroy",
         {[](HeldObjectCallsTest& t, void* query) {
              static const float kPosition[3] = {0.0f, 1.0f, 0.0f};
              static int32_t s_hint = -1;
              static float s_coefficients[kProbeCoefficientCount];
              static float s_blend[4];
              return t.RaisedClass("ProbeQuery_Sample", static_cast<ProbeQuery*>(query), kPosition, &s_hint,
                                   s_coefficients, s_blend);
          },
          [](HeldObjectCallsTest& t, void* query) {
              static const float kPositions[6] = {0.0f, 1.0f, 0.0f, 2.0f, 0.0f, 0.0f};
              static int32_t s_hints[2] = {-1, -1};
              static float s_coefficients[2 * kProbeCoefficientCount];
              static float s_blends[8];
              return t.RaisedClass("ProbeQuery_SampleBatch", static_cast<ProbeQuery*>(query), kPositions, s_hints,
                                   s_coefficients, s_blends, int32_t{2});
          }}},
        // One entry point refuses a null group, the other answers it: neither
        // takes a destroyed one.
        {"compact property row",
         [](HeldObjectCallsTest& t) -> void* {
             return t.Call<CompactPropertyRow*>("CompactPropertyRow_CreateEntry", t.NewTable());
         },
         "CompactPropertyRow_DestroyEntry",
         {Raising<CompactPropertyRow, int32_t>("CompactPropertyRow_GetInt", int32_t{3}),
          Raising<CompactPropertyRow>("CompactPropertyRow_SetFloat", int32_t{3}, 1.5f),
          Raising<CompactPropertyRow, bool>("CompactPropertyRow_HasVector3", int32_t{3})}},
        {"property row record",
         [](HeldObjectCallsTest& t) -> void* { return t.Call<PropertyRowRecord*>("PropertyRowRecord_Create"); },
         "PropertyRowRecord_Destroy",
         {Raising<PropertyRowRecord, int32_t>("PropertyRowRecord_GetMode"),
          Raising<PropertyRowRecord>("PropertyRowRecord_SetRowFloat", 2.0f)}},
        {"sphere group",
         [](HeldObjectCallsTest& t) -> void* {
             return t.Call<SphereGroup*>("SphereGroup_Create", static_cast<ScriptObject*>(nullptr));
         },
         "SphereGroup_Destroy",
         {Raising<SphereGroup, bool>("SphereGroup_IsEnabled"),
          Raising<SphereGroup>("SphereGroupScript_SetEnabled", uint8_t{1})}},
    };
    for (const HeldKindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        void* live = c.create(*this);
        void* doomed = c.create(*this);
        ASSERT_NE(live, nullptr);
        ASSERT_NE(doomed, nullptr);
        Call<void>(c.destroy, doomed);
        for (const auto& call : c.calls) {
            EXPECT_EQ(call(*this, doomed), "System.NullReferenceException");
            EXPECT_EQ(call(*this, live), "");
        }
        // A second destroy frees nothing twice; destroying null does nothing.
        EXPECT_EQ(RaisedClass(c.destroy, doomed), "System.NullReferenceException");
        EXPECT_EQ(RaisedClass(c.destroy, static_cast<void*>(nullptr)), "");
        Call<void>(c.destroy, live);
    }
}

// A zeroed record where a buffer should be (an address the engine never
// handed out) is refused the same way, whether the entry point takes null
// or not.
TEST_F(HeldObjectCallsTest, AZeroedRecordIsNoBuffer) {
    GpuBufferObject zeroed{};
    for (const char* name : {"GpuBufferObject_Release", "GpuBufferObject_Destroy", "GpuBufferObject_DeviceRelease"})
        EXPECT_EQ(RaisedClass(name, &zeroed), "System.NullReferenceException") << name;
    EXPECT_EQ(RaisedClass<uint32_t>("GpuBufferObject_GetUsage", &zeroed), "System.NullReferenceException");
}

// A container's own tag table is live but lives inside the container: the
// script's destroy is refused and the table goes on answering, while a table
// the script made is destroyed as before.
TEST_F(HeldObjectCallsTest, AContainersTagTableIsNotDestroyedByTheScript) {
    const std::u16string red = u"red";
    const ScriptStringView redView = View(red);
    auto* container = Call<nodes::NodeContainer*>("NodeContainer_Create");
    auto* own = Call<nodes::NodeTagTable*>("NodeContainer_GetTagTable", container);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(Call<int32_t>("NodeTagTable_InternName", own, &redView), 1);
    const std::string message = Raised("NodeTagTable_Destroy", own);
    EXPECT_EQ(RaisedClass("NodeTagTable_Destroy", own), "System.InvalidOperationException");
    EXPECT_NE(message.find("NodeTagTable_Destroy"), std::string::npos) << message;
    EXPECT_EQ(Call<int32_t>("NodeTagTable_FindName", own, &redView), 1);
    Call<void>("NodeContainer_Destroy", container);

    auto* made = Call<nodes::NodeTagTable*>("NodeTagTable_Create");
    EXPECT_EQ(RaisedClass("NodeTagTable_Destroy", made), "");
    EXPECT_EQ(RaisedClass<int32_t>("NodeTagTable_FindName", made, &redView), "System.NullReferenceException");
}

// A query the engine made for itself (never handed to a script) is no
// script's query; a null one is answered by the single sample.
TEST_F(HeldObjectCallsTest, AProbeQueryNoScriptMadeIsRefused) {
    ProbeQuery own;
    const float position[3] = {0.0f, 0.0f, 0.0f};
    int32_t hint = -1;
    float coefficients[kProbeCoefficientCount] = {};
    float blend[4] = {};
    EXPECT_EQ(RaisedClass("ProbeQuery_Sample", &own, position, &hint, coefficients, blend),
              "System.NullReferenceException");
    EXPECT_EQ(RaisedClass("ProbeQuery_Destroy", &own), "System.NullReferenceException");
    EXPECT_EQ(RaisedClass("ProbeQuery_Sample", static_cast<ProbeQuery*>(nullptr), position, &hint, coefficients,
                          blend),
              "");
    const std::string message = Raised("ProbeQuery_Sample", &own, position, &hint, coefficients, blend);
    EXPECT_NE(message.find("ProbeQuery_Sample"), std::string::npos) << message;
}

// A sheet is shared by count (renderers, command lists and draw records
// keep references): a script's release while another reference holds it
// leaves it working, and the last release ends it.
TEST_F(HeldObjectCallsTest, ASheetLivesUntilItsLastReferenceGoes) {
    PropertySheet* sheet = Call<PropertySheet*>("PropertySheet_Create");
    RefCounted_Retain(&sheet->refHeader);
    Call<void>("PropertySheet_Release", sheet);
    EXPECT_EQ(RaisedClass("PropertyBlock_SetFloat", sheet, int32_t{5}, 2.0f), "");
    EXPECT_EQ(Call<float>("PropertyBlock_GetFloat", sheet, int32_t{5}), 2.0f);
    Call<void>("PropertySheet_Release", sheet);
    EXPECT_EQ(RaisedClass<float>("PropertyBlock_GetFloat", sheet, int32_t{5}), "System.NullReferenceException");
    EXPECT_EQ(RaisedClass("PropertySheet_Release", sheet), "System.NullReferenceException");
}

// A script's destroy of a temporary layout leaves it to the module's drain,
// and it is the script's until then; a null layout is the query's own
// answer (reported), not an error.
TEST_F(HeldObjectCallsTest, ATemporaryLayoutLivesUntilTheDrain) {
    TextLayout* temporary = Call<TextLayout*>("TextLayout_Create", uint8_t{0});
    Call<void>("TextLayout_Destroy", temporary);
    EXPECT_EQ(RaisedClass<int32_t>("TextLayout_GetCharacterCount", static_cast<const TextLayout*>(temporary)), "");
    Call<void>("TextLayout_DrainTemporaries");
    EXPECT_EQ(RaisedClass<int32_t>("TextLayout_GetCharacterCount", static_cast<const TextLayout*>(temporary)),
              "System.NullReferenceException");

    LogCapture log;
    const TextLayout* none = nullptr;
    EXPECT_EQ(RaisedClass<int32_t>("TextLayout_GetCharacterTotal", none), "");
    EXPECT_EQ(log.Count(), 1u);
}

// The error says which call's object is gone.
TEST_F(HeldObjectCallsTest, TheErrorNamesTheCallWhoseTargetIsGone) {
    FloatCurve* curve = Call<FloatCurve*>("FloatCurve_Create", static_cast<const void*>(nullptr));
    Call<void>("FloatCurve_Destroy", curve);
    const std::string message = Raised("FloatCurve_Evaluate", static_cast<const FloatCurve*>(curve), 0.0f);
    EXPECT_NE(message.find("FloatCurve_Evaluate"), std::string::npos) << message;
    EXPECT_NE(message.find("destroyed"), std::string::npos) << message;
}

// A destroyed object passed after the target is refused the same way.
TEST_F(HeldObjectCallsTest, ADestroyedObjectArgumentIsRefusedToo) {
    FloatCurve* kept = Call<FloatCurve*>("FloatCurve_Create", static_cast<const void*>(nullptr));
    FloatCurve* gone = Call<FloatCurve*>("FloatCurve_Create", static_cast<const void*>(nullptr));
    Call<void>("FloatCurve_Destroy", gone);
    EXPECT_EQ(RaisedClass<bool>("FloatCurve_Equals", static_cast<const FloatCurve*>(kept),
                                static_cast<const FloatCurve*>(gone)),
              "System.NullReferenceException");
    EXPECT_EQ(RaisedClass("FloatCurve_CopyFrom", kept, static_cast<const FloatCurve*>(gone)),
              "System.NullReferenceException");
    EXPECT_TRUE(Call<bool>("FloatCurve_Equals", static_cast<const FloatCurve*>(kept),
                           static_cast<const FloatCurve*>(kept)));
    Call<void>("FloatCurve_Destroy", kept);
}

}  // namespace
}  // namespace orrery
