// The small render-side components, the constructors bound to managed
// objects, the static entry points and point-list simplification as scripts
// call them through a started library.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "bindings/components/component_accessor_bindings.h"
#include "components/accessor_components.h"
#include "library/script_call_test_support.h"
#include "objects/id_registries.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

class ComponentAccessorCallsTest : public ScriptCallTest {
protected:
    void TearDown() override {
        for (EngineObject* object : made) Object_Destroy(object);
        ScriptCallTest::TearDown();
    }
    static int32_t Version(ScriptObject* list) {
        return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + kManagedListVersionOffset);
    }
    ScriptClass* ValueClass(const char* name, uint32_t size) {
        ScriptClass* klass = runtime->FindClass("Orrery", "Orrery", name);
        return klass != nullptr ? klass : runtime->DefineValueType("Orrery", "Orrery", name, size, 4);
    }
    std::vector<EngineObject*> made;
};

TEST_F(ComponentAccessorCallsTest, TheLevelMaskSetsOneBitPerLevelUpToSeven) {
    LevelMaskComponent component(kLabel);
    component.mask = 0x55;
    {
        LogCapture log;
        Call<void>("LevelMask_SetLevel", &component, 3);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, kLevelMaskUnregisteredLine);
        EXPECT_EQ(log.Entries()[0].kind, kLogKindValueWarning);
        EXPECT_EQ(component.mask, 0x55);  // not registered: nothing stored
    }
    component.registration = 4;
    const struct {
        int32_t level;
        uint8_t mask;
    } cases[] = {{INT_MIN, 0}, {-1, 0}, {0, 1}, {3, 8}, {6, 0x40}, {7, 0x80}, {9, 0x80}, {INT_MAX, 0x80}};
    for (const auto& c : cases) {
        Call<void>("LevelMask_SetLevel", &component, c.level);
        EXPECT_EQ(component.mask, c.mask) << c.level;
    }
}

TEST_F(ComponentAccessorCallsTest, ColourChannelsAreClampedScaledAndRoundedToBytes) {
    ColourComponent component(kLabel);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ColorRGBAf in{0.5f, -1.0f, 2.0f, nan};
    Call<void>("Colour_Set", &component, &in);
    EXPECT_EQ(component.colour.r, 128);  // 0.5 × 255 + 0.5
    EXPECT_EQ(component.colour.g, 0);
    EXPECT_EQ(component.colour.b, 255);
    EXPECT_EQ(component.colour.a, 0);
    EXPECT_EQ(component.renderUpdates, 0u);  // not in a render list
    ColorRGBAf out{};
    Call<void>("Colour_Get", &component, &out);
    EXPECT_FLOAT_EQ(out.r, 128.0f / 255.0f);
    EXPECT_EQ(out.b, 1.0f);
    const ColorRGBAf nearOne{0.999f, 0.001f, 1.0f, 0.0f};
    component.renderHandle = 7;
    Call<void>("Colour_Set", &component, &nearOne);
    EXPECT_EQ(component.colour.r, 255);
    EXPECT_EQ(component.colour.g, 0);
    EXPECT_EQ(component.renderUpdates, 1u);
}

TEST_F(ComponentAccessorCallsTest, DirtyTrackedFieldsMarkOnlyRealChanges) {
    DirtyTrackedComponent component(kLabel);
    const Vector3f zero{0, 0, 0}, one{1, 0, 0};
    Call<void>("DirtyTracked_SetVectorA", &component, &zero);
    Call<void>("DirtyTracked_SetScalar", &component, 0.0f);
    Call<void>("DirtyTracked_SetWord", &component, 2, 0u);
    EXPECT_EQ(component.dirty, 0);
    Call<void>("DirtyTracked_SetVectorB", &component, &one);
    EXPECT_EQ(component.dirty, 1);
    Vector3f read{};
    Call<void>("DirtyTracked_GetVectorB", &component, &read);
    EXPECT_EQ(read.x, 1.0f);
    Call<void>("DirtyTracked_SetDirty", &component, false);

    // -0 equals 0 (no change); a NaN is a change every time.
    Call<void>("DirtyTracked_SetScalar", &component, -0.0f);
    EXPECT_EQ(component.dirty, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Call<void>("DirtyTracked_SetScalar", &component, nan);
    EXPECT_EQ(component.dirty, 1);
    Call<void>("DirtyTracked_SetDirty", &component, false);
    Call<void>("DirtyTracked_SetScalar", &component, nan);
    EXPECT_TRUE(Call<bool>("DirtyTracked_GetDirty", &component));

    Call<void>("DirtyTracked_SetDirty", &component, false);
    Call<void>("DirtyTracked_SetWord", &component, 8, 77u);
    EXPECT_EQ(Call<uint32_t>("DirtyTracked_GetWord", &component, 8), 77u);
    EXPECT_EQ(component.dirty, 1);
    Call<void>("DirtyTracked_SetDirty", &component, false);
    for (const int32_t outside : {-1, 9, INT_MAX}) {
        Call<void>("DirtyTracked_SetWord", &component, outside, 5u);
        EXPECT_EQ(Call<uint32_t>("DirtyTracked_GetWord", &component, outside), 0u);
    }
    EXPECT_EQ(component.dirty, 0);
}

TEST_F(ComponentAccessorCallsTest, VectorsFlagsAndTheRecord) {
    VectorPairComponent pair(kLabel);
    const Vector3f v{1, 2, 3};
    Call<void>("VectorPair_SetB", &pair, &v);
    Vector3f read{};
    Call<void>("VectorPair_GetB", &pair, &read);
    EXPECT_EQ(read.z, 3.0f);
    Call<void>("VectorPair_GetA", &pair, &read);
    EXPECT_EQ(read.z, 0.0f);

    FlagWordComponent flags(kLabel);
    Call<void>("FlagWord_SetFlag", &flags, true);
    Call<void>("FlagWord_SetWord", &flags, 0xABCDu);
    Call<void>("FlagWord_SetFlagTwo", &flags, true);
    EXPECT_EQ(flags.flag, 1);
    EXPECT_EQ(flags.flagTwo, 1);
    EXPECT_TRUE(Call<bool>("FlagWord_GetFlag", &flags));
    EXPECT_EQ(Call<uint32_t>("FlagWord_GetWord", &flags), 0xABCDu);
    EXPECT_TRUE(Call<bool>("FlagWord_GetFlagTwo", &flags));
    for (int i = 0; i < 24; ++i) flags.record24[i] = static_cast<uint8_t>(i);
    uint8_t record[25] = {};
    record[24] = 0xEE;
    Call<void>("FlagWord_GetRecord24", &flags, record);
    EXPECT_EQ(record[23], 23);
    EXPECT_EQ(record[24], 0xEE);
}

TEST_F(ComponentAccessorCallsTest, RenderRecordsFollowTheirComponentsSettings) {
    ScriptObject* target = NewWrappedObject(made, kLabel);
    ReferencingComponent referencing(kLabel);
    Call<void>("Referencing_SetObject", &referencing, target);
    EXPECT_EQ(Call<ScriptObject*>("Referencing_GetObject", &referencing), target);
    Call<void>("Referencing_SetObject", &referencing, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(referencing.reference, 0);

    RenderHandleComponent component(kLabel);
    Call<void>("RenderHandle_SetScalarA", &component, 2.0f);
    EXPECT_EQ(component.recordUpdates, 0u);  // no render record yet
    component.renderHandle = 3;
    Call<void>("RenderHandle_SetScalarB", &component, 4.0f);
    const uint8_t record[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    Call<void>("RenderHandle_SetRecord", &component, record);
    Call<void>("RenderHandle_SetObject", &component, target);
    EXPECT_EQ(component.recordUpdates, 3u);
    EXPECT_EQ(Call<float>("RenderHandle_GetScalarA", &component), 2.0f);
    EXPECT_EQ(Call<float>("RenderHandle_GetScalarB", &component), 4.0f);
    uint8_t back[16] = {};
    Call<void>("RenderHandle_GetRecord", &component, back);
    EXPECT_EQ(back[15], 16);
    EXPECT_EQ(Call<ScriptObject*>("RenderHandle_GetObject", &component), target);
}

TEST_F(ComponentAccessorCallsTest, StoresReachTheirComponentsOwnFollowUps) {
    AppliedSettingsComponent applied(kLabel);
    Call<void>("AppliedSettings_SetScalar", &applied, 4, 1.5f);
    Call<void>("AppliedSettings_SetFlag", &applied, true);
    EXPECT_EQ(applied.applied, 2);
    EXPECT_EQ(Call<float>("AppliedSettings_GetScalar", &applied, 4), 1.5f);
    EXPECT_TRUE(Call<bool>("AppliedSettings_GetFlag", &applied));
    for (const int32_t outside : {-1, 5}) {
        Call<void>("AppliedSettings_SetScalar", &applied, outside, 9.0f);
        EXPECT_EQ(Call<float>("AppliedSettings_GetScalar", &applied, outside), 0.0f);
    }
    EXPECT_EQ(applied.applied, 2);
    Call<void>("AppliedSettings_SetWord", &applied, 6u);
    EXPECT_EQ(Call<uint32_t>("AppliedSettings_GetWord", &applied), 6u);
    EXPECT_EQ(applied.applied, 2);  // the word is only stored and notified

    TransformBackedComponent backed(kLabel);
    const Vector3f v{1, 2, 3};
    Call<void>("TransformBacked_SetVector", &backed, &v);
    Call<void>("TransformBacked_SetScalar", &backed, 0.25f);
    EXPECT_EQ(backed.transformUpdates, 2u);
    Vector3f read{};
    Call<void>("TransformBacked_GetVector", &backed, &read);
    EXPECT_EQ(read.y, 2.0f);
    EXPECT_EQ(Call<float>("TransformBacked_GetScalar", &backed), 0.25f);

    RegisteredComponent registered(kLabel);
    const uint64_t reregistrations = g_componentManager.reregistrations;
    Call<void>("Registered_SetWord", &registered, 5u);
    EXPECT_EQ(registered.dirty, 1);
    EXPECT_EQ(g_componentManager.reregistrations, reregistrations);  // not registered
    registered.managerSlot = 2;
    registered.key = 11;
    registered.priority = -4;
    registered.dirty = 0;
    Call<void>("Registered_SetWord", &registered, 5u);  // unchanged: nothing at all
    EXPECT_EQ(registered.dirty, 0);
    Call<void>("Registered_SetFlag", &registered, true);
    EXPECT_EQ(registered.dirty, 1);
    EXPECT_EQ(g_componentManager.reregistrations, reregistrations + 1);
    EXPECT_EQ(g_componentManager.lastSlot, 2);
    EXPECT_EQ(g_componentManager.lastKey, 11u);
    EXPECT_EQ(g_componentManager.lastPriority, -4);
    EXPECT_TRUE(Call<bool>("Registered_GetFlag", &registered));
    EXPECT_EQ(Call<uint32_t>("Registered_GetWord", &registered), 5u);
}

TEST_F(ComponentAccessorCallsTest, TheForwardedFlagAndTheReloadingReference) {
    ForwardedFlagComponent flag(kLabel);
    const uint64_t calls = g_externalManager.calls;
    Call<void>("ForwardedFlag_Set", &flag, true);
    EXPECT_EQ(g_externalManager.calls, calls);  // not known to the simulation
    flag.handle = 9;
    Call<void>("ForwardedFlag_Set", &flag, false);
    EXPECT_EQ(g_externalManager.calls, calls + 1);
    EXPECT_EQ(g_externalManager.lastComponentHandle, 9);
    EXPECT_EQ(g_externalManager.lastEffective, 1);  // no active owner: the simulation keeps it on
    EXPECT_FALSE(Call<bool>("ForwardedFlag_Get", &flag));

    ScriptObject* a = NewWrappedObject(made, kLabel);
    ScriptObject* b = NewWrappedObject(made, kLabel);
    ReloadingReferenceComponent reloading(kLabel);
    Call<void>("ReloadingReference_Set", &reloading, a);
    EXPECT_EQ(reloading.reloads, 0);  // not added yet
    reloading.added = 1;
    Call<void>("ReloadingReference_Set", &reloading, a);  // unchanged
    EXPECT_EQ(reloading.reloads, 0);
    Call<void>("ReloadingReference_Set", &reloading, b);
    EXPECT_EQ(reloading.unloads, 1);
    EXPECT_EQ(reloading.reloads, 1);
    EXPECT_EQ(Call<ScriptObject*>("ReloadingReference_Get", &reloading), b);
}

TEST_F(ComponentAccessorCallsTest, RecordArraysAreCopiedInAndPointedAtOut) {
    RecordArrayComponent component(kLabel);
    std::vector<Record32> records(3);
    for (size_t i = 0; i < records.size(); ++i) records[i].bytes[31] = static_cast<uint8_t>(i + 1);
    const ScriptArraySpan in{records.data(), 3};
    Call<void>("RecordArray_Set", &component, &in);
    ASSERT_EQ(component.records.count, 3u);
    EXPECT_NE(component.records.data, records.data());  // copied, not borrowed
    EXPECT_EQ(component.records.data[2].bytes[31], 3);

    std::span<Record32> room = runtime->KeepElements<Record32>(3);
    ScriptArrayRecord fits{room.data(), 3, 0};
    Call<void>("RecordArray_Get", &component, &fits);
    EXPECT_EQ(room[1].bytes[31], 2);
    ScriptArrayRecord tooShort{room.data(), 1, 0};
    Call<void>("RecordArray_Get", &component, &tooShort);
    EXPECT_EQ(tooShort.status, kBindingArrayNative);
    EXPECT_EQ(tooShort.data, component.records.data);
    EXPECT_EQ(tooShort.length, 3);

    LevelMaskComponent detached(kLabel);
    Vector3f position{9, 9, 9};
    Call<void>("Component_GetOwnerWorldPosition", static_cast<Component*>(&detached), &position);
    EXPECT_EQ(position.x, 0.0f);  // no owner: the origin
}

TEST_F(ComponentAccessorCallsTest, ConstructorsBindTheirObjectBeforeOrAfterThePostCreateStep) {
    ScriptObject* first = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
    Call<void>("ScriptConstructed_Create", first);
    auto* a = static_cast<ScriptConstructedObject*>(ManagedToNativeObject(first));
    ASSERT_NE(a, nullptr);
    made.push_back(a);
    EXPECT_EQ(Object_Label(a), kScriptConstructedLabel);
    EXPECT_LT(a->instanceId, 0);
    EXPECT_EQ(a->setUps, 1);
    EXPECT_EQ(a->postCreateMode, 4);
    EXPECT_EQ(a->boundAtPostCreate, 0);

    ScriptObject* second = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
    Call<void>("ScriptConstructedRecord_Create", second);
    auto* b = static_cast<ScriptConstructedRecord*>(ManagedToNativeObject(second));
    ASSERT_NE(b, nullptr);
    made.push_back(b);
    EXPECT_EQ(Object_Label(b), kScriptConstructedLabel);
    EXPECT_EQ(b->setUps, 1);
    EXPECT_EQ(b->boundAtPostCreate, 1);

    EXPECT_EQ(RaisedClass("ScriptConstructed_Create", static_cast<ScriptObject*>(nullptr)),
              "System.NullReferenceException");

    // The statics.
    EXPECT_EQ(Call<ScriptObject*>("Object_FromInstanceId", a->instanceId), first);
    EXPECT_EQ(Call<ScriptObject*>("Object_FromInstanceId", 0), nullptr);
    EXPECT_EQ(Call<ScriptObject*>("Object_FromInstanceId", -999999), nullptr);
    const float saved = g_accessorGlobalScalar;
    Call<void>("AccessorGlobal_SetScalar", 2.5f);
    EXPECT_EQ(Call<float>("AccessorGlobal_GetScalar"), 2.5f);
    g_accessorGlobalScalar = saved;
}

TEST_F(ComponentAccessorCallsTest, TheNameRegistryListsAndFindsItsNames) {
    NameRegistry* registry = NameRegistry_Get();
    ASSERT_NE(registry, nullptr);
    std::vector<std::string> before;
    {
        ScriptObject* names = runtime->Keep(Call<ScriptObject*>("NameRegistry_GetNames"));
        for (int32_t i = 0; i < ScriptArray_RawLength(names); ++i)
            before.push_back(StandInRuntime::StringUtf8(*ScriptArray_ReferenceSlot(names, i)));
    }
    ShortString first, second;
    ShortString_InitWithLabel(first, 1);
    ShortString_InitWithLabel(second, 1);
    ShortString_AssignCString(first, "accessor name one");
    ShortString_AssignCString(second, "accessor name two");
    const uint64_t a = NameRegistry_Add(registry, first);
    const uint64_t b = NameRegistry_Add(registry, second);
    ASSERT_LT(a, b);
    ScriptObject* names = runtime->Keep(Call<ScriptObject*>("NameRegistry_GetNames"));
    ASSERT_EQ(size_t(ScriptArray_RawLength(names)), before.size() + 2);
    EXPECT_EQ(StandInRuntime::StringUtf8(*ScriptArray_ReferenceSlot(names, before.size())), "accessor name one");
    EXPECT_EQ(StandInRuntime::StringUtf8(*ScriptArray_ReferenceSlot(names, before.size() + 1)), "accessor name two");

    const std::u16string two = u"accessor name two", other = u"accessor name", empty;
    const ScriptStringView twoView = View(two), otherView = View(other), emptyView = View(empty);
    EXPECT_TRUE(Call<bool>("NameRegistry_ContainsName", &twoView));
    EXPECT_FALSE(Call<bool>("NameRegistry_ContainsName", &otherView));
    EXPECT_FALSE(Call<bool>("NameRegistry_ContainsName", &emptyView));
    NameRegistry_Remove(registry, a);
    NameRegistry_Remove(registry, b);
    EXPECT_FALSE(Call<bool>("NameRegistry_ContainsName", &twoView));
    ShortString_Destroy(first);
    ShortString_Destroy(second);
}

TEST_F(ComponentAccessorCallsTest, SimplifiedPointListsFillTheOutputList) {
    ScriptClass* vector3 = ValueClass("Vector3", 12);
    ScriptClass* vector2 = ValueClass("Vector2", 8);
    const std::vector<Vector3f> points3 = {{0, 0, 0}, {1, 0.01f, 0}, {2, 0, 0}, {2, 2, 0}};
    ScriptObject* in3 = List(vector3, points3, 2);
    ScriptObject* indices = runtime->Keep(runtime->NewObject(runtime->listClass()));
    Call<void>("PointList_SimplifyIndices3", in3, 0.1f, indices);
    EXPECT_EQ(Values<int32_t>(indices), (std::vector<int32_t>{0, 2, 3}));
    EXPECT_EQ(Version(indices), 1);
    ScriptObject* kept = runtime->Keep(runtime->NewObject(runtime->listClass()));
    Call<void>("PointList_SimplifyPoints3", in3, 0.1f, kept);
    const std::vector<Vector3f> keptPoints = Values<Vector3f>(kept);
    ASSERT_EQ(keptPoints.size(), 3u);
    EXPECT_EQ(keptPoints[1].x, 2.0f);
    EXPECT_EQ(keptPoints[2].y, 2.0f);

    const std::vector<Vector2f> points2 = {{0, 0}, {1, 1}, {2, 0}};
    ScriptObject* in2 = List(vector2, points2, 2);
    Call<void>("PointList_SimplifyIndices2", in2, 0.5f, indices);
    EXPECT_EQ(Values<int32_t>(indices), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Version(indices), 2);
    ScriptObject* kept2 = runtime->Keep(runtime->NewObject(runtime->listClass()));
    Call<void>("PointList_SimplifyPoints2", in2, 5.0f, kept2);
    EXPECT_EQ(Values<Vector2f>(kept2).size(), 2u);

    // A list whose size claims more than its items holds reads only its items.
    ManagedList_Items(in2)->size = 1000;
    Call<void>("PointList_SimplifyIndices2", in2, 5.0f, indices);
    EXPECT_EQ(Values<int32_t>(indices), (std::vector<int32_t>{0, 4}));  // the items' two spare zero points
    Call<void>("PointList_SimplifyIndices3", static_cast<ScriptObject*>(nullptr), 1.0f, indices);
    EXPECT_TRUE(Values<int32_t>(indices).empty());
}

}  // namespace
}  // namespace orrery
