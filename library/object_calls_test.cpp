// Object identity, lookup and lifetime entry points as scripts call them on
// a started library: ids to objects and lists, class queries, the path form
// of the loaders, names and header fields, and the three destroy paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "core/memory/memory_label.h"
#include "core/numeric/numeric_conversions.h"
#include "gfx/render_target_texture.h"
#include "gfx/textures/builtin_resources.h"
#include "gfx/textures/builtin_textures.h"
#include "library/script_call_test_support.h"
#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/object_lifetime.h"
#include "render/lighting/global_render_settings.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/scripted_object.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Runs entry points by name through the fixture's Call and checks both what comes back to the
// script and what is left in the native object behind it. Tests make entities, cross from wrapper
// to native object with Native, and look saved ids up in the instance id map to learn whether an
// object still exists. RaisedClass covers the calls that must end in a managed exception, and
// LogCapture those that refuse by logging instead. The destroy tests follow one object from the
// call through the frames that drain the queue. This vector is what StepProbe writes to, so a test
// clears it just before the destroy it wants to watch.
std::vector<std::string> g_steps;

// A component that records the destroy steps it is put through.
class StepProbe : public BaseComponent {
public:
    // The same 58 is passed to MemoryLabel_Allocate where the tests make storage for a probe.
    StepProbe() : BaseComponent(58) {}
    // Reports the record of BaseComponent, so to class queries the probe is a plain BaseComponent
    // and needs no class of its own.
    const ClassRecord* ClassDescriptor() const override { return BaseComponent_Class(); }
    void Disable(int32_t mode) override {
        // Recorded before the base call, so the step stands ahead of anything the base class sets
        // off in turn.
        g_steps.push_back("disable " + std::to_string(mode));
        BaseComponent::Disable(mode);
    }
    // Looks at owner at the moment of the call, which shows whether the component was torn down
    // before or after it was taken off its entity.
    void Teardown() override { g_steps.push_back(owner != nullptr ? "teardown attached" : "teardown detached"); }
};

class ObjectCallsTest : public ScriptCallTest {
protected:
    ScriptObject* Entity(const char16_t* name) { return NewEntity(name); }
    static EngineObject* Native(ScriptObject* object) { return ManagedToNativeObject(object); }
    // Gives an empty managed list; the tests read its size, version and items directly at the
    // kManagedList offsets.
    ScriptObject* NewList() {
        ScriptObject* list = nullptr;
        ScriptSlot_Store(&list, runtime->NewObject(runtime->listClass()));
        return list;
    }
};

// Follows one live id, zero and an id without an object through the single calls and then the
// array calls. A missing id must answer false or null and must not cause a load.
TEST_F(ObjectCallsTest, IdsBecomeObjectsFromTheMapOnly) {
    ScriptObject* entity = Entity(u"e");
    const int32_t id = Native(entity)->instanceId;
    // Nonzero, so it isn't turned away as the null id; the lookup further down confirms that no
    // object carries it.
    const int32_t unloaded = 0x7FFFFFF0;
    EXPECT_EQ(Call<ScriptObject*>("InstanceId_ToManaged", &id), entity);
    EXPECT_TRUE(Call<bool>("InstanceId_IsLoaded", &id));
    EXPECT_FALSE(Call<bool>("InstanceId_IsLoaded", &unloaded));
    EXPECT_TRUE(Call<bool>("InstanceId_IsAliveOrLoadable", &id));
    const int32_t zero = 0;
    EXPECT_FALSE(Call<bool>("InstanceId_IsAliveOrLoadable", &zero));

    // Holds the live id twice, to show that a duplicate is answered in each of its places.
    const int32_t ids[] = {id, 0, unloaded, id};
    // The first four flags start as the opposite of the expected true, false, false, true, so an
    // entry the call fails to write shows up. The fifth lies past the count of 4 and must keep its
    // value.
    bool alive[5] = {false, true, true, false, true};
    Call<void>("InstanceIds_AreAliveOrLoadable", ids, int32_t{4}, alive);
    EXPECT_TRUE(alive[0]);
    EXPECT_FALSE(alive[1]);
    EXPECT_FALSE(alive[2]);
    EXPECT_TRUE(alive[3]);
    EXPECT_TRUE(alive[4]);  // nothing past the count

    ScriptObject* list = NewList();
    Call<void>("InstanceIds_ToManagedList", ids, int32_t{4}, list);
    char* base = reinterpret_cast<char*>(list);
    // Ids without an object keep their place as null: four ids give four items, not two.
    ASSERT_EQ(*reinterpret_cast<int32_t*>(base + kManagedListSizeOffset), 4);
    // Taken after the first fill, so the next one can be seen to raise the version by one per
    // call, not by one per item.
    const int32_t version = *reinterpret_cast<int32_t*>(base + kManagedListVersionOffset);
    ScriptObject* items = *reinterpret_cast<ScriptObject**>(base + kManagedListItemsOffset);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(items, 0), entity);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(items, 1), nullptr);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(items, 2), nullptr);  // not loaded, and not loaded now
    EXPECT_EQ(InstanceIdMap_Lookup(&unloaded), nullptr);
    // The refill replaces the contents: one id leaves a size of 1, where appending would have
    // given 5.
    Call<void>("InstanceIds_ToManagedList", ids, int32_t{1}, list);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(base + kManagedListSizeOffset), 1);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(base + kManagedListVersionOffset), version + 1);
    EXPECT_EQ(RaisedClass("InstanceIds_ToManagedList", ids, int32_t{1}, static_cast<ScriptObject*>(nullptr)),
              "System.NullReferenceException");
}

// Shows which ids InstanceIds_ForEach counts, and that a zero or negative count, a null array and
// a null counter are all accepted.
TEST_F(ObjectCallsTest, IdsAreLoadedAndCountedInTurn) {
    ScriptObject* entity = Entity(u"counted");
    const int32_t id = Native(entity)->instanceId;
    ScriptObject* gone = Entity(u"gone");
    // Read before the destroy, since the id is reached through the native object that the next
    // call removes.
    const int32_t goneId = Native(gone)->instanceId;
    Call<void>("Object_DestroyImmediate", gone);
    // The live id comes first and last. Over all five the count is 2, because zero, the unused id
    // and the destroyed one add nothing and the repeat is counted again.
    const int32_t ids[] = {id, 0, 0x7FFFFFF0, goneId, id};
    const struct {
        const char* name;
        const int32_t* ids;
        int32_t count;
        bool counter;
        int32_t counted;
    } kCases[] = {
        {"every id", ids, 5, true, 2}, {"the first only", ids, 1, true, 1}, {"no count", ids, 0, true, 0},
        {"a negative count", ids, -3, true, 0}, {"no ids", nullptr, 5, true, 0}, {"no counter", ids, 5, false, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        int32_t counted = 0;
        // With no counter the call gets null, so the local stays 0 and the case only shows that
        // the call copes.
        Call<void>("InstanceIds_ForEach", c.ids, c.count, c.counter ? &counted : nullptr);
        EXPECT_EQ(counted, c.counted);
    }
}

// Covers two calls that take no object: the one returning the global settings and the one listing
// the names of live objects.
TEST_F(ObjectCallsTest, TheGlobalInstanceAndTheNamesOfLiveObjects) {
    ASSERT_NE(g_currentGlobalRenderSettings, nullptr);  // start-up made them
    EXPECT_EQ(Native(Call<ScriptObject*>("Object_GetGlobalInstance")), g_currentGlobalRenderSettings);
    // The pointer is set aside, cleared for one call and put back. The check between is an EXPECT,
    // which carries on after a failure, so the library always gets its settings back.
    GlobalRenderSettings* current = g_currentGlobalRenderSettings;
    g_currentGlobalRenderSettings = nullptr;
    EXPECT_EQ(Call<ScriptObject*>("Object_GetGlobalInstance"), nullptr);
    g_currentGlobalRenderSettings = current;

    ScriptObject* first = Entity(u"first named");
    ScriptObject* second = Entity(u"a longer name than the inline buffer holds");
    ScriptObject* names = runtime->Keep(Call<ScriptObject*>("Object_NamesToManaged"));
    ASSERT_NE(names, nullptr);
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < StandInRuntime::ArrayCapacity(names); ++i)
        texts.push_back(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(names, i)));
    // Gives the index of a text, or the size of the vector when it is absent; the two ASSERT_LT
    // checks rule the second out before the positions are compared.
    auto at = [&](const char* text) { return std::find(texts.begin(), texts.end(), text) - texts.begin(); };
    const auto firstAt = at("first named");
    const auto secondAt = at("a longer name than the inline buffer holds");
    ASSERT_LT(firstAt, static_cast<std::ptrdiff_t>(texts.size()));
    ASSERT_LT(secondAt, static_cast<std::ptrdiff_t>(texts.size()));
    // In id order: run-time ids step downwards.
    EXPECT_EQ(firstAt > secondAt, Native(first)->instanceId > Native(second)->instanceId);
    // An object without a name must not turn up as an empty string in the array.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), ""), 0);
}

// One active and one inactive entity drive the class queries, then name, header field and path are
// read for the active one.
TEST_F(ObjectCallsTest, ClassQueriesNamesAndHeaderFields) {
    ScriptObject* a = Entity(u"queried");
    ScriptObject* b = Entity(u"other");
    // Makes exactly one entity inactive, which is the difference expected between the two counts
    // below.
    Call<void>("GameEntity_SetActive", b, false);
    const std::u16string name = u"queried";
    const ScriptStringView view = View(name);
    // The entity's components carry its name too; which of them the search
    // meets first depends on where their ids fall in the map.
    auto isQueried = [&](ScriptObject* found) {
        // Accepts the entity itself or a component whose owner is that entity, so the check holds
        // whichever of them the search returns.
        EngineObject* native = ManagedToNativeObject(found);
        const auto* component = dynamic_cast<const Component*>(native);
        return native == Native(a) || (component != nullptr && component->owner == Native(a));
    };
    EXPECT_TRUE(isQueried(Call<ScriptObject*>("Object_FindByName", &view)));
    EXPECT_NE(Call<ScriptObject*>("Object_FindOfClass", Type("GameEntity")), nullptr);
    auto length = [&](ScriptObject* array) { return ManagedArray_CheckedLength(array, 0); };
    const uint32_t active = length(Call<ScriptObject*>("Object_FindOfClassFlag", Type("GameEntity"), false));
    const uint32_t all = length(Call<ScriptObject*>("Object_FindOfClassFlag", Type("GameEntity"), true));
    // The flag decides whether inactive objects are included: with false the entity "other" is
    // left out, with true it is counted.
    EXPECT_EQ(all, active + 1);
    // The arguments 1 and 0 must give the same number as the flag form that includes inactive
    // objects.
    EXPECT_EQ(length(Call<ScriptObject*>("Object_FindOfClassArgs", Type("GameEntity"), int32_t{1}, int32_t{0})), all);
    // Only a lower bound is checked, because this query may return objects the others leave out.
    EXPECT_GE(length(Call<ScriptObject*>("Object_FindOfClassAll", Type("GameEntity"))), all);
    EXPECT_EQ(RaisedClass<ScriptObject*>("Object_FindOfClass", static_cast<ScriptObject*>(nullptr)),
              "System.NullReferenceException");

    EXPECT_STREQ(Call<const char*>("Object_GetNameText", a), "queried");
    EXPECT_EQ(Call<int32_t>("Object_GetNameLength", a), 7);
    // Written on the native side and read back through the script call, so both must agree on
    // where the value sits in the header.
    EngineObject_SetHeaderTag(Native(a), 0x55);
    EXPECT_EQ(Call<uint32_t>("Object_GetHeaderField", a), 0x55u);

    // Uses backslashes only; the search goes by "queried", the part after the last one.
    const std::u16string path = u"Assets\\deep\\queried";
    const ScriptStringView pathView = View(path);
    EXPECT_TRUE(isQueried(Call<ScriptObject*>("Object_LoadNormalizedPath", &pathView, Type("GameEntity"))));
}

// Works through the loaders: one object by path, all objects by path, the resource manager's
// names, and the search by path without a type.
TEST_F(ObjectCallsTest, LoadersFindObjectsOfTheClassNamedByThePathsLastPart) {
    ScriptObject* first = Entity(u"loaded");
    ScriptObject* second = Entity(u"loaded");
    // A name that merely begins with "loaded". It must not match, which is why the array below
    // holds two objects and not three.
    Entity(u"loaded too");
    // After this first has the lower id. The single loader must return that one, and the array
    // must list the two in rising id order, however the ids were handed out.
    if (Native(second)->instanceId < Native(first)->instanceId) std::swap(first, second);
    auto call = [&](const char* name, const char16_t* path, const char* type) {
        // A named local, so that the characters behind the view last until the call returns.
        const std::u16string text(path);
        const ScriptStringView view = View(text);
        return Call<ScriptObject*>(name, &view, Type(type));
    };
    // Mixes both separators: the last part of Assets\deep/loaded is "loaded".
    EXPECT_EQ(call("Object_LoadAtPath", u"Assets\\deep/loaded", "GameEntity"), first);
    // The text after the final slash is empty, so nothing matches, although the part before it is
    // a real name.
    EXPECT_EQ(call("Object_LoadAtPath", u"loaded/", "GameEntity"), nullptr);  // names no object
    EXPECT_EQ(call("Object_LoadAtPath", u"", "GameEntity"), nullptr);
    EXPECT_EQ(call("Object_LoadAtPath", u"loaded", "Mesh"), nullptr);  // of another class

    ScriptObject* all = call("Object_LoadAllAtPath", u"Assets/loaded", "GameEntity");
    ASSERT_EQ(ManagedArray_CheckedLength(all, kScriptReferenceSize), 2u);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(all, 0), first);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(all, 1), second);
    // No name: every live object of the class.
    const uint32_t every = ManagedArray_CheckedLength(Call<ScriptObject*>("Object_FindOfClassAll", Type("GameEntity")), 0);
    // A null view stands for no name at all, and the result is as long as the one from
    // Object_FindOfClassAll.
    EXPECT_EQ(ManagedArray_CheckedLength(Call<ScriptObject*>("Object_LoadAllAtPath", static_cast<ScriptStringView*>(nullptr),
                                                             Type("GameEntity")),
                                         0),
              every);
    const std::u16string path = u"x\\loaded";
    const ScriptStringView view = View(path);
    EXPECT_EQ(RaisedClass<ScriptObject*>("Object_LoadAtPath", &view, static_cast<ScriptObject*>(nullptr)),
              "System.NullReferenceException");

    // The resource manager's built-ins by name, of the class asked for only.
    BuiltinResources_Register("builtin thing", Native(first));
    EXPECT_EQ(call("Object_LoadFromManager", u"builtin thing", "GameEntity"), first);
    EXPECT_EQ(call("Object_LoadFromManager", u"builtin thing", "Mesh"), nullptr);
    // A live entity has this name, but the manager only answers for names registered with it, so
    // the result is null.
    EXPECT_EQ(call("Object_LoadFromManager", u"loaded", "GameEntity"), nullptr);
    // Takes the entry out again, so that the table doesn't go on pointing at an entity made for
    // this test.
    BuiltinResources_Unregister("builtin thing");

    // This call takes no type, and components share their entity's name, so the test asks only
    // that something was found.
    EXPECT_NE(Call<ScriptObject*>("Object_FindByPathName", &view), nullptr);
    const std::u16string nothing = u"deep/nothing";
    const ScriptStringView nothingView = View(nothing);
    EXPECT_EQ(Call<ScriptObject*>("Object_FindByPathName", &nothingView), nullptr);
}

// Each text call fills a view given by the caller. The id is put into the expected text at run
// time, because it isn't known beforehand.
TEST_F(ObjectCallsTest, TextsOfAnObjectComeBackAsViews) {
    ScriptObject* entity = Entity(u"shown");
    const std::string id = std::to_string(Native(entity)->instanceId);
    const struct {
        const char* entryPoint;
        std::string text;
    } kCases[] = {
        {"Object_DescribeToView", "GameEntity 'shown', instance id " + id},
        {"Object_ToStringView", "shown (GameEntity)"},
        {"Object_FieldToStringView", "shown"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.entryPoint);
        ScriptStringView out{nullptr, 0};
        Call<void>(c.entryPoint, entity, &out);
        EXPECT_EQ(TakeText(&out), c.text);
        EXPECT_EQ(RaisedClass(c.entryPoint, static_cast<ScriptObject*>(nullptr), &out), "System.NullReferenceException");
    }
}

// Creates an instance of a script class derived from the scripted object family, then checks the
// managed and native halves against each other.
TEST_F(ObjectCallsTest, ScriptedObjectsAreMadeAsInstancesOfTheirScriptClass) {
    ScriptClass* family = ScriptedObject_WrapperClass();
    ASSERT_NE(family, nullptr);
    // Derived from the family's wrapper class; the refusal at the end of the test shows that a
    // type outside the family isn't accepted.
    ScriptClass* settings = runtime->DefineClass("Orrery", "Game", "GameSettings", family);
    ScriptObject* type = runtime->Keep(runtime->ReflectionObject(settings));
    // Both values of the flag must give a complete object, so every check in the loop runs for
    // each of them.
    for (bool initialise : {true, false}) {
        SCOPED_TRACE(initialise);
        ScriptObject* made = Call<ScriptObject*>("ScriptObject_CreateInstance", type, initialise);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(ScriptRuntimeApi_ObjectClass(made), settings);
        EngineObject* native = Native(made);
        ASSERT_NE(native, nullptr);
        // Tests membership by class index, so a class derived from ScriptedObject would pass as
        // well.
        EXPECT_TRUE(ClassRecord_Contains(ScriptedObject_Class(), Object_ClassIndex(native)));
        EXPECT_EQ(InstanceIdMap_Lookup(&native->instanceId), native);
        // Goes back from native to managed: a second wrapper made for the same object would fail
        // the comparison.
        ScriptObject* wrapper = nullptr;
        NativeToManagedObject(&wrapper, native);
        EXPECT_EQ(wrapper, made);  // the instance is the object's own wrapper
        Call<void>("ScriptObject_Reset", made);
    }
    // No type, or a type of another family: nothing is made.
    auto scripted = [&] {
        return ManagedArray_CheckedLength(Call<ScriptObject*>("Object_FindOfClassAll", Type("ScriptedObject")), 0);
    };
    // One object from each pass of the loop. The same count after the refused calls proves that
    // they leave no half-made native object behind.
    EXPECT_EQ(scripted(), 2u);
    EXPECT_EQ(Call<ScriptObject*>("ScriptObject_CreateInstance", static_cast<ScriptObject*>(nullptr), true), nullptr);
    EXPECT_EQ(Call<ScriptObject*>("ScriptObject_CreateInstance", Type("GameEntity"), true), nullptr);
    EXPECT_EQ(scripted(), 2u);
    Call<void>("ScriptObject_Reset", Entity(u"not scripted"));  // left alone
}

// Copies one source through six entry points and compares the parent and world position of each
// copy.
TEST_F(ObjectCallsTest, CopiesGoUnderTheirParentAtTheirPose) {
    ScriptObject* source = Entity(u"source");
    ScriptObject* parentEntity = Entity(u"parent");
    auto transformOf = [&](ScriptObject* entity) {
        return Call<ScriptObject*>("GameEntity_GetTransform", entity);
    };
    ScriptObject* parent = transformOf(parentEntity);
    // The source stands at (1,2,3) and the parent at (10,0,0). Keeping the local pose under the
    // parent gives (11,2,3), keeping the world pose gives (1,2,3), and an explicit pose gives
    // (5,5,5) with or without a parent.
    const Vector3f at{1, 2, 3};
    const Vector3f parentAt{10, 0, 0};
    const Vector3f there{5, 5, 5};
    // The identity rotation, so that only positions differ between the cases.
    const Quaternionf still{0, 0, 0, 1};
    Call<void>("Transform_SetPosition", transformOf(source), &at);
    Call<void>("Transform_SetPosition", parent, &parentAt);

    const struct {
        const char* name;
        // Held as a function, so each copy is made inside the loop under its own trace name and
        // not while the table is built.
        std::function<ScriptObject*()> copy;
        bool underParent;
        std::optional<Vector3f> position;
    } kCases[] = {
        // Attached after the copy keeping its local pose: the parent's pose moves it.
        {"with parent", [&] { return Call<ScriptObject*>("Object_InstantiateWithParent", source, parent); },
         true, Vector3f{11, 2, 3}},
        {"in parent, world pose kept",
         [&] { return Call<ScriptObject*>("Object_InstantiateInParent", source, parent, true); }, true,
         Vector3f{1, 2, 3}},
        {"at a pose", [&] { return Call<ScriptObject*>("Object_InstantiateAt", source, &there, &still); },
         false, Vector3f{5, 5, 5}},
        {"at a pose in parent",
         [&] { return Call<ScriptObject*>("Object_InstantiateAtInParent", source, &there, &still, parent); },
         true, Vector3f{5, 5, 5}},
        {"no scene, world pose kept",
         [&] { return Call<ScriptObject*>("Object_InstantiateWithPoseA", source, int32_t{0}); }, false,
         Vector3f{1, 2, 3}},
        {"no scene, at a pose",
         [&] {
             return Call<ScriptObject*>("Object_InstantiateWithPoseB", source, int32_t{0}, &there, &still);
         },
         false, Vector3f{5, 5, 5}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ScriptObject* copy = runtime->Keep(c.copy());
        ASSERT_NE(copy, nullptr);
        // Guards against an entry point that hands back the source itself, whose position would
        // satisfy some of the cases.
        ASSERT_NE(Native(copy), Native(source));
        ScriptObject* transform = transformOf(copy);
        // Compares wrappers, which works because an object keeps one wrapper; a copy made without
        // a parent must answer null.
        EXPECT_EQ(Call<ScriptObject*>("Transform_GetParent", transform), c.underParent ? parent : nullptr);
        if (!c.position) continue;
        Vector3f position{};
        Call<void>("Transform_GetPosition", transform, &position);
        EXPECT_NEAR(position.x, c.position->x, 1e-5f);
        EXPECT_NEAR(position.y, c.position->y, 1e-5f);
        EXPECT_NEAR(position.z, c.position->z, 1e-5f);
    }
    EXPECT_EQ(RaisedClass<ScriptObject*>("Object_InstantiateWithParent", source, parentEntity),
              "System.ArgumentException");  // not a transform
    // A missing position raises before any pose is applied, although the rotation beside it is
    // valid.
    EXPECT_EQ(
        RaisedClass<ScriptObject*>("Object_InstantiateAt", source, static_cast<Vector3f*>(nullptr), &still),
        "System.NullReferenceException");
}

// The asset path refuses in two steps, first for a missing persistent bit and then for being an
// entity. The line of the log entry tells which of them stopped the call.
TEST_F(ObjectCallsTest, AssetDestroyRefusesObjectsTheLoaderDoesNotKnowAndEntities) {
    ScriptObject* entity = Entity(u"kept");
    const int32_t id = Native(entity)->instanceId;
    {
        // Each capture lives in its own block, so its count covers a single call.
        LogCapture capture;
        Call<void>("Object_DestroyImmediateAsset", entity);  // header bit 20 clear
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.Entries()[0].line, 514);
        EXPECT_EQ(capture.Entries()[0].instanceId, id);
    }
    EXPECT_EQ(InstanceIdMap_Lookup(&id), Native(entity));
    // With the bit set the first refusal no longer applies, and the call gets as far as the one
    // for entities.
    Native(entity)->headerWord |= kObjectPersistentBit;
    {
        LogCapture capture;
        Call<void>("Object_DestroyImmediateAsset", entity);
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.Entries()[0].line, 521);
    }
    EXPECT_EQ(InstanceIdMap_Lookup(&id), Native(entity));
    // Cleared again, so the entity leaves the test with the header bit it started with.
    Native(entity)->headerWord &= ~kObjectPersistentBit;
}

// Watches a StepProbe through an immediate destroy, once with an active owner and once with an
// inactive one.
TEST_F(ObjectCallsTest, ImmediateDestroyOfAComponentDisablesTearsDownAndRemovesIt) {
    ScriptObject* entity = Entity(u"owner");
    auto* owner = static_cast<GameEntity*>(Native(entity));
    // Built in place in storage from MemoryLabel_Allocate, then registered, which gives it the id
    // looked up below, and then attached to the owner.
    auto* probe = new (MemoryLabel_Allocate(sizeof(StepProbe), 8, 58, __FILE__, __LINE__)) StepProbe();
    Object_RegisterNewInstance(probe);
    GameEntity_AddComponent(owner, probe);
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, probe);
    // Saved now, because the probe must not be touched once the destroy has run.
    const int32_t id = probe->instanceId;
    // The entity came with one component, so the probe makes two; the count returning to 1 later
    // shows that it was detached.
    ASSERT_EQ(owner->components.count, 2u);
    g_steps.clear();
    Call<void>("Object_DestroyImmediate", wrapper);
    // The order matters: disable comes first, then teardown while owner is still set, so a
    // component can reach its entity during both steps.
    EXPECT_EQ(g_steps, (std::vector<std::string>{"disable 1", "teardown attached"}));
    EXPECT_EQ(owner->components.count, 1u);
    EXPECT_EQ(InstanceIdMap_Lookup(&id), nullptr);
    EXPECT_EQ(Call<ScriptObject*>("InstanceId_ToManaged", &id), nullptr);

    // An inactive owner skips the disable step.
    auto* second = new (MemoryLabel_Allocate(sizeof(StepProbe), 8, 58, __FILE__, __LINE__)) StepProbe();
    Object_RegisterNewInstance(second);
    GameEntity_AddComponent(owner, second);
    Call<void>("GameEntity_SetActive", entity, false);
    // Cleared after the deactivation, so that steps it may have caused aren't mistaken for part of
    // the destroy.
    g_steps.clear();
    NativeToManagedObject(&wrapper, second);
    Call<void>("Object_DestroyImmediate", wrapper);
    EXPECT_EQ(g_steps, (std::vector<std::string>{"teardown attached"}));
    EXPECT_EQ(owner->components.count, 1u);
}

// Destroys one entity and tries another that is marked persistent, which must be refused with a
// log entry and stay alive.
TEST_F(ObjectCallsTest, ImmediateDestroyOfAnEntityTakesItsComponentsAndRefusesPersistentObjects) {
    ScriptObject* entity = Entity(u"gone");
    const int32_t id = Native(entity)->instanceId;
    ScriptObject* transform = Call<ScriptObject*>("GameEntity_GetTransform", entity);
    // Kept as a plain id, since the transform goes together with its entity and only the map can
    // still be asked about it.
    const int32_t transformId = Native(transform)->instanceId;
    ScriptObject* kept = Entity(u"persistent");
    // A different bit from the one the asset path looks at: the immediate path refuses on
    // kObjectPersistentFieldBit.
    Native(kept)->headerWord |= kObjectPersistentFieldBit;
    {
        LogCapture capture;
        Call<void>("Object_DestroyImmediate", kept);
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.Entries()[0].line, 1729);
        EXPECT_NE(capture.Entries()[0].message.find("persistent"), std::string::npos);
    }
    EXPECT_NE(Native(kept), nullptr);
    Native(kept)->headerWord &= ~kObjectPersistentFieldBit;

    Call<void>("Object_DestroyImmediate", entity);
    EXPECT_EQ(InstanceIdMap_Lookup(&id), nullptr);
    // Destroying the entity must take its components out of the map too, or their ids would lead
    // to freed objects.
    EXPECT_EQ(InstanceIdMap_Lookup(&transformId), nullptr);
    EXPECT_EQ(Call<ScriptObject*>("InstanceId_ToManaged", &id), nullptr);
    Call<void>("Object_DestroyImmediate", static_cast<ScriptObject*>(nullptr));  // nothing
}

// Without a delay an entity and everything below it are marked destroyed at
// once; with one nothing is marked. Either way the queue frees them later,
// and a delay that is not a number still comes due.
TEST_F(ObjectCallsTest, DelayedDestroyMarksAtOnceWithoutADelayAndFreesOnTheNextPasses) {
    struct Case {
        const char* name;
        float seconds;
        bool marked;
        // A delay of 0.05 s has passed after the third frame, since 0.02 and 0.04 fall short and
        // 0.06 does not. The other cases are due on the first.
        int framesUntilGone;  // frames of 0.02 s
    };
    const Case cases[] = {
        {"zero", 0.0f, true, 1},
        {"negative", -1.0f, true, 1},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), false, 1},
        {"later", 0.05f, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three generations, so that marking has to go below the direct children.
        ScriptObject* root = Entity(u"root");
        ScriptObject* child = Entity(u"child");
        ScriptObject* grandchild = Entity(u"grandchild");
        Call<void>("Transform_SetParent", Call<ScriptObject*>("GameEntity_GetTransform", child),
                   Call<ScriptObject*>("GameEntity_GetTransform", root), false);
        Call<void>("Transform_SetParent", Call<ScriptObject*>("GameEntity_GetTransform", grandchild),
                   Call<ScriptObject*>("GameEntity_GetTransform", child), false);
        // Not parented to the others, so a mark or a destroy that spreads beyond the subtree shows
        // up here.
        ScriptObject* other = Entity(u"bystander");
        std::vector<int32_t> ids;
        // The ids are taken before the destroy, because afterwards only the map can tell whether
        // the objects are gone.
        for (ScriptObject* e : {root, child, grandchild}) ids.push_back(Native(e)->instanceId);
        const int32_t otherId = Native(other)->instanceId;

        Call<void>("Object_DestroyDelayed", root, c.seconds);
        for (int32_t id : ids) {
            auto* entity = static_cast<GameEntity*>(InstanceIdMap_Lookup(&id));
            // The objects must still exist here, marked or not, and the next line reads through
            // the pointer.
            ASSERT_NE(entity, nullptr) << id;  // freed only by the queue
            EXPECT_EQ(entity->destroyMarked, c.marked ? 1 : 0) << id;
        }
        for (int frame = 0; frame < c.framesUntilGone; ++frame) table->runFrame(0.02);
        for (int32_t id : ids) EXPECT_EQ(InstanceIdMap_Lookup(&id), nullptr) << id;
        auto* bystander = static_cast<GameEntity*>(InstanceIdMap_Lookup(&otherId));
        ASSERT_NE(bystander, nullptr);
        EXPECT_EQ(bystander->destroyMarked, 0);
    }
}

// Only an engine-object wrapper has a native object in its first field: any
// other managed object a script passes gives no id.
TEST_F(ObjectCallsTest, OnlyEngineObjectWrappersGiveAnInstanceId) {
    // Zero is the answer for no id, both for a managed object of another kind and for null.
    ScriptObject* entity = Entity(u"wrapped");
    EXPECT_EQ(ManagedWrapper_ToInstanceId(entity), Native(entity)->instanceId);
    ScriptObject* text = runtime->Keep(runtime->NewString(u"not an engine object at all"));
    EXPECT_EQ(ManagedWrapper_ToInstanceId(text), 0);
    EXPECT_EQ(ManagedWrapper_ToInstanceId(nullptr), 0);
}

// A wrapper whose object is gone, and no wrapper at all, queue nothing and
// raise nothing.
TEST_F(ObjectCallsTest, DelayedDestroyOfAGoneObjectDoesNothing) {
    ScriptObject* gone = Entity(u"gone");
    Call<void>("Object_DestroyImmediate", gone);
    // Zero and a positive delay take different ways, as only the first marks objects at once, so
    // both are tried with a gone and a null wrapper.
    for (float seconds : {0.0f, 1.0f}) {
        Call<void>("Object_DestroyDelayed", gone, seconds);
        Call<void>("Object_DestroyDelayed", static_cast<ScriptObject*>(nullptr), seconds);
    }
    // Runs the queue once, so that an entry left behind for the gone object would be met inside
    // this test.
    table->runFrame(0.02);
}

// Separates two moments: when the surfaces are released and when the texture object itself is
// freed.
TEST_F(ObjectCallsTest, RenderTexturesDestroyedWithoutADelayGiveTheirSurfacesBackAtOnce) {
    for (float seconds : {0.0f, -1.0f, 0.05f}) {
        SCOPED_TRACE(seconds);
        // The wrapper is made empty, and RenderTexture_Create then gives it its native texture.
        ScriptObject* wrapper = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
        Call<void>("RenderTexture_Create", wrapper);
        auto* texture = dynamic_cast<RenderTargetTexture*>(Native(wrapper));
        ASSERT_NE(texture, nullptr);
        Call<void>("RenderTexture_SetWidth", texture, int32_t{16});
        Call<void>("RenderTexture_SetHeight", texture, int32_t{16});
        ASSERT_TRUE(Call<bool>("RenderTexture_CreateSurfaces", texture));
        const int32_t id = texture->instanceId;
        Call<void>("Object_DestroyDelayed", wrapper, seconds);
        ASSERT_EQ(InstanceIdMap_Lookup(&id), texture);  // the queue frees it
        // At 0 and -1 the surfaces are gone as soon as the call returns, while at 0.05 they last
        // until the delay is over.
        EXPECT_EQ(Call<bool>("RenderTexture_IsCreated", texture), seconds > 0.0f);
        // Four frames make 0.08 s, enough for the longest delay of 0.05 s.
        for (int frame = 0; frame < 4; ++frame) table->runFrame(0.02);
        EXPECT_EQ(InstanceIdMap_Lookup(&id), nullptr);
    }
}

// Puts the global settings and the built-in white texture through the immediate, delayed and asset
// paths, and looks each up again after every one.
TEST_F(ObjectCallsTest, ObjectsTheEngineOwnsAreKeptWhateverPathDestroysThem) {
    ASSERT_NE(BuiltinTextures_Get().white, nullptr);
    for (EngineObject* owned : std::initializer_list<EngineObject*>{g_currentGlobalRenderSettings,
                                                                    BuiltinTextures_Get().white}) {
        SCOPED_TRACE(owned->ClassDescriptor()->name);
        const int32_t id = owned->instanceId;
        ScriptObject* wrapper = runtime->Keep(InstanceId_ToManagedWrapper(id));
        Call<void>("Object_DestroyImmediate", wrapper);
        EXPECT_EQ(InstanceIdMap_Lookup(&id), owned);
        Call<void>("Object_DestroyDelayed", wrapper, 0.0f);
        // A delayed destroy would only free the object in a later frame, so one has to run before
        // the lookup means anything.
        table->runFrame(0.02);
        EXPECT_EQ(InstanceIdMap_Lookup(&id), owned);
        // The header is restored whole after the asset call, so these shared objects don't keep a
        // bit that was set just for the check.
        const uint32_t header = owned->headerWord;
        owned->headerWord |= kObjectPersistentBit;  // as if the loader knew it
        {
            LogCapture capture;
            Call<void>("Object_DestroyImmediateAsset", wrapper);
            ASSERT_EQ(capture.Count(), 1u);
            EXPECT_EQ(capture.Entries()[0].line, 521);
        }
        owned->headerWord = header;
        EXPECT_EQ(InstanceIdMap_Lookup(&id), owned);
    }
    EXPECT_NE(Call<ScriptObject*>("Object_GetGlobalInstance"), nullptr);
}

// Destroys the active render texture through the asset path. Unlike the refusals in other tests,
// the one log entry here accompanies a destroy that does go through.
TEST_F(ObjectCallsTest, ARenderTextureDestroyedAsAnAssetIsUnboundFirst) {
    ScriptObject* wrapper = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
    Call<void>("RenderTexture_Create", wrapper);
    auto* texture = dynamic_cast<RenderTargetTexture*>(Native(wrapper));
    ASSERT_NE(texture, nullptr);
    ScriptObject* derived = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
    Call<void>("RenderTexture_CreateDerived", derived);
    // The interface is found on a derived render texture as well, and an entity has none.
    EXPECT_NE(Object_PreDestroyInterface(Native(derived)), nullptr);  // what its base class does
    EXPECT_EQ(Object_PreDestroyInterface(Native(Entity(u"plain"))), nullptr);
    Call<void>("Object_DestroyImmediate", derived);

    Call<void>("RenderTexture_SetActive", texture);
    ASSERT_EQ(Call<ScriptObject*>("RenderTexture_GetActive"), wrapper);
    const int32_t id = texture->instanceId;
    // Without this bit the asset path would refuse the texture, and the unbinding would never be
    // reached.
    texture->headerWord |= kObjectPersistentBit;  // as if the loader knew it
    {
        LogCapture capture;
        Call<void>("Object_DestroyImmediateAsset", wrapper);
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_NE(capture.Entries()[0].message.find("while it is bound as a target"), std::string::npos);
    }
    EXPECT_EQ(InstanceIdMap_Lookup(&id), nullptr);
    // The active target must be cleared along with the object, or it would still name a texture
    // that has been freed.
    EXPECT_EQ(Call<ScriptObject*>("RenderTexture_GetActive"), nullptr);
}

}  // namespace
}  // namespace orrery
