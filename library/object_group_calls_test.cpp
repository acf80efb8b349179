// Object groups as scripts use them on a started library: lookups with
// their defaults for missing groups, the group list, loading, naming,
// activation, merging and moving objects with their checks in order,
// unloading, the root objects and the group descriptors.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/containers/callback_list.h"
#include "library/script_call_test_support.h"
#include "objects/object_group.h"
#include "objects/scenes/scene_data_registry.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// Drives object groups through their script calls, and goes to the native manager where a test has
// to force or inspect a state. SetUp lists three paths, so Intro, Cave and Unused have list
// indices 0, 1 and 2 in every test, and a group exists only once Load or Create has made it.
// Handles carry just an id, which is why a stale one can be passed on and must be answered with a
// default or an exception. The runtime collects before each allocation, so a managed object held
// across calls has to be rooted. Tests that change a group's state, a runtime action or a listener
// list put it back themselves.
class ObjectGroupCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        // Turns a missing root into a prompt failure instead of one that depends on when a
        // collection happens to run.
        runtime->SetCollectBeforeEveryAllocation(true);
        manager = ObjectGroupManager_Get();
        ASSERT_NE(manager, nullptr);
        // The order of these calls fixes the list indices that the tests compare with.
        ObjectGroupList_Add("Levels/Intro.group");
        ObjectGroupList_Add("Levels/Cave.group");
        ObjectGroupList_Add("Levels/Unused.group");
    }
    void TearDown() override {
        // Switched off before the base class shuts down, so the teardown runs without the extra
        // collections.
        runtime->SetCollectBeforeEveryAllocation(false);
        ScriptCallTest::TearDown();
    }
    ObjectGroupHandle Load(const char16_t* name) {
        const std::u16string text(name);
        const ScriptStringView view = View(text);
        const auto id = Call<uint64_t>("ObjectGroupManager_Load", &view, int32_t{0}, static_cast<void*>(nullptr),
                                       uint8_t{0});
        // The call returns 64 bits, of which the low 32 are the group id. A name that isn't listed
        // gives 0.
        return {static_cast<uint32_t>(id)};
    }
    ObjectGroupHandle Create(const char16_t* name) {
        const std::u16string text(name);
        const ScriptStringView view = View(text);
        ObjectGroupHandle out{};
        Call<void>("ObjectGroupManager_Create", &view, int32_t{0}, &out);
        return out;
    }
    std::string Text(const char* entry, const ObjectGroupHandle& group) {
        ScriptStringView out{};
        Call<void>(entry, &group, &out);
        return TakeText(&out);
    }
    // Leads to the native group, so a test can set its state or read its values without a script
    // call.
    ObjectGroup* Group(const ObjectGroupHandle& handle) { return manager->FindById(handle.id); }

    ObjectGroupManager* manager = nullptr;
};

// Asks every query with the none id and with an id no group has; the two must be answered alike,
// without an exception.
TEST_F(ObjectGroupCallsTest, MissingGroupsAnswerTheirDefaults) {
    const ObjectGroupHandle none{kNoneGroupId};
    const ObjectGroupHandle missing{12345};
    for (const ObjectGroupHandle& h : {none, missing}) {
        SCOPED_TRACE(h.id);
        EXPECT_FALSE(Call<bool>("ObjectGroup_IsValid", &h));
        EXPECT_FALSE(Call<bool>("ObjectGroup_IsLoaded", &h));
        EXPECT_EQ(Call<int32_t>("ObjectGroup_GetState", &h), 0);
        EXPECT_EQ(Call<int32_t>("ObjectGroup_GetListIndex", &h), -1);
        EXPECT_EQ(Call<int32_t>("ObjectGroup_GetRootCount", &h), 0);
        // The one flag that defaults to true, while the other yes-or-no queries answer false.
        EXPECT_TRUE(Call<bool>("ObjectGroup_GetOptionFlag", &h));
        EXPECT_FALSE(Call<bool>("ObjectGroup_CanUnload", &h));
        EXPECT_EQ(Text("ObjectGroup_GetName", h), "<null>");
        EXPECT_EQ(Text("ObjectGroup_GetPath", h), "<null>");
        EXPECT_EQ(Text("ObjectGroup_GetGuidText", h), std::string(32, '0'));
        Call<void>("ObjectGroup_SetOptionFlag", &h, uint8_t{0});  // nothing to store
    }
    // Starts at 77, so the 0 checked below must have been written by the call.
    ObjectGroupHandle out{77};
    Call<void>("ObjectGroupHandle_Default", &out);
    EXPECT_EQ(out.id, 0u);
}

// Loads two of the three listed groups and compares the two numberings: the index in the path list
// and the place in the manager's own list.
TEST_F(ObjectGroupCallsTest, LoadedGroupsCarryTheirPathNameAndListIndex) {
    // The short name is enough: "Cave" stands for Levels/Cave.group, the file part of the path
    // without its ending.
    const ObjectGroupHandle cave = Load(u"Cave");
    ASSERT_TRUE(Call<bool>("ObjectGroup_IsValid", &cave));
    EXPECT_TRUE(Call<bool>("ObjectGroup_IsLoaded", &cave));
    EXPECT_EQ(Text("ObjectGroup_GetPath", cave), "Levels/Cave.group");
    EXPECT_EQ(Text("ObjectGroup_GetName", cave), "Cave");
    EXPECT_EQ(Call<int32_t>("ObjectGroup_GetListIndex", &cave), 1);
    const std::string guid = Text("ObjectGroup_GetGuidText", cave);
    EXPECT_EQ(guid.size(), 32u);
    // A loaded group has a real id text; all zeros is the answer for a missing group.
    EXPECT_NE(guid, std::string(32, '0'));
    EXPECT_EQ(Load(u"Levels/Intro.group").id != kNoneGroupId, true);  // by path as well
    EXPECT_EQ(Load(u"Nowhere").id, 0u);

    // The list: count, paths, indices, and the group carrying an index.
    EXPECT_EQ(Call<int32_t>("ObjectGroupList_Count"), 3);
    ScriptStringView path{};
    Call<void>("ObjectGroupList_PathAt", int32_t{2}, &path);
    EXPECT_EQ(TakeText(&path), "Levels/Unused.group");
    const std::u16string caveText(u"Levels/Cave.group");
    const ScriptStringView caveView = View(caveText);
    EXPECT_EQ(Call<int32_t>("ObjectGroupList_IndexOfPath", &caveView), 1);
    ObjectGroupHandle at{};
    Call<void>("ObjectGroupList_GroupAt", int32_t{1}, &at);
    EXPECT_EQ(at.id, cave.id);
    Call<void>("ObjectGroupList_GroupAt", int32_t{2}, &at);  // in range, no group carries it
    EXPECT_EQ(at.id, kNoneGroupId);
    // The indices just outside 0 to 2 raise, whereas index 2, listed but not loaded, quietly gave
    // the none handle.
    for (int32_t index : {-1, 3})
        EXPECT_EQ(RaisedClass("ObjectGroupList_GroupAt", index, &at), "System.ArgumentException") << index;

    ObjectGroupHandle found{};
    Call<void>("ObjectGroupManager_FindByPath", &caveView, &found);
    EXPECT_EQ(found.id, cave.id);
    const std::u16string name(u"Cave");
    const ScriptStringView nameView = View(name);
    Call<void>("ObjectGroupManager_FindByName", &nameView, &found);
    EXPECT_EQ(found.id, cave.id);

    // The manager's own list, the built-in group first.
    EXPECT_EQ(Call<int32_t>("ObjectGroupManager_Count"), 3);
    EXPECT_EQ(Call<int32_t>("ObjectGroupManager_CountLoaded"), 3);
    // Cave was loaded before Intro, so the manager holds the built-in group, Cave and Intro at 0,
    // 1 and 2, and 3 is the first index out of range.
    Call<void>("ObjectGroupManager_GroupAt", int32_t{1}, &at);
    EXPECT_EQ(at.id, cave.id);
    // A value that can't be left over from a lookup: the handle must be set to none even though
    // the call then raises.
    at.id = 9;
    EXPECT_EQ(RaisedClass("ObjectGroupManager_GroupAt", int32_t{3}, &at), "System.IndexOutOfRangeException");
    EXPECT_EQ(at.id, kNoneGroupId);
}

// Compares a group loaded from a path with one made by name alone: only the second can be renamed,
// and it has no list index.
TEST_F(ObjectGroupCallsTest, OnlyGroupsWithoutAPathAreRenamed) {
    const ObjectGroupHandle cave = Load(u"Cave");
    const ObjectGroupHandle made = Create(u"Made");
    EXPECT_EQ(Text("ObjectGroup_GetPath", made), "");
    EXPECT_EQ(Call<int32_t>("ObjectGroup_GetListIndex", &made), -1);
    const std::u16string renamed(u"Renamed");
    const ScriptStringView view = View(renamed);
    Call<void>("ObjectGroup_SetName", &made, &view);
    EXPECT_EQ(Text("ObjectGroup_GetName", made), "Renamed");
    // The refusal names the path of the group in its message and leaves the old name in place.
    const std::string message = Raised("ObjectGroup_SetName", &cave, &view);
    EXPECT_NE(message.find("Levels/Cave.group"), std::string::npos) << message;
    EXPECT_EQ(Text("ObjectGroup_GetName", cave), "Cave");

    // Creation refuses an empty or a taken name, the out handle written first.
    ObjectGroupHandle out{5};
    const std::u16string empty;
    const ScriptStringView emptyView = View(empty);
    EXPECT_EQ(RaisedClass("ObjectGroupManager_Create", &emptyView, int32_t{0}, &out), "System.ArgumentException");
    EXPECT_EQ(out.id, kNoneGroupId);
    // The view still says "Renamed", which the made group has carried since the rename above, so
    // the name counts as taken.
    EXPECT_EQ(RaisedClass("ObjectGroupManager_Create", &view, int32_t{0}, &out), "System.ArgumentException");

    const std::u16string key(u"music"), value(u"calm");
    const ScriptStringView keyView = View(key), valueView = View(value);
    Call<void>("ObjectGroup_SetNamedValue", &made, &keyView, &valueView);
    // Read from the native group, which shows that key and value arrived there as plain text.
    EXPECT_EQ(Group(made)->values["music"], "calm");
    Call<void>("ObjectGroup_SetOptionFlag", &made, uint8_t{0});
    EXPECT_FALSE(Call<bool>("ObjectGroup_GetOptionFlag", &made));
}

// Tells the checks apart by their messages, since several faults can be present in one call.
TEST_F(ObjectGroupCallsTest, MergeChecksTheDestinationThenTheSource) {
    const ObjectGroupHandle cave = Load(u"Cave");
    const ObjectGroupHandle intro = Load(u"Intro");
    const ObjectGroupHandle missing{999};
    // The source is the first argument and the destination the second. With only the source
    // missing the message speaks of merging from.
    const std::string sourceMissing = Raised("ObjectGroupManager_Merge", &missing, &cave);
    EXPECT_NE(sourceMissing.find("merge from"), std::string::npos) << sourceMissing;
    // With both missing the message is about the destination, which shows that it is checked
    // first.
    const std::string bothMissing = Raised("ObjectGroupManager_Merge", &missing, &missing);
    EXPECT_NE(bothMissing.find("merge into"), std::string::npos) << bothMissing;
    // Set by hand to hold Intro in a state where it exists but isn't loaded; it is then tried as
    // source and as destination.
    Group(intro)->state = 1;  // loading
    EXPECT_NE(Raised("ObjectGroupManager_Merge", &intro, &cave).find("source object group is not loaded"),
              std::string::npos);
    EXPECT_NE(Raised("ObjectGroupManager_Merge", &cave, &intro).find("destination object group is not loaded"),
              std::string::npos);
    // Put back to loaded, since the real merge below needs both groups in that state.
    Group(intro)->state = kObjectGroupLoaded;

    // The same group twice does nothing.
    Call<void>("ObjectGroupManager_Merge", &cave, &cave);
    EXPECT_TRUE(Call<bool>("ObjectGroup_IsValid", &cave));

    ScriptObject* entity = NewEntity(u"rock");
    // Registers the address of the local, so the entity survives the collections set off by the
    // calls that follow.
    runtime->AddRoot(&entity);
    Call<void>("ObjectGroupManager_MoveObject", entity, &intro);
    // Intro stops existing, and its one root object passes to Cave, whose root count becomes 1.
    Call<void>("ObjectGroupManager_Merge", &intro, &cave);
    EXPECT_FALSE(Call<bool>("ObjectGroup_IsValid", &intro));
    EXPECT_EQ(Call<int32_t>("ObjectGroup_GetRootCount", &cave), 1);
    // The root is the address of a local variable, so it has to be withdrawn before the test
    // returns.
    runtime->RemoveRoot(&entity);
}

// Moves three entities, provokes each refusal of a move, then reads the remaining roots into a
// managed list.
TEST_F(ObjectGroupCallsTest, MovedObjectsBecomeRootsOfOneGroup) {
    const ObjectGroupHandle cave = Load(u"Cave");
    const ObjectGroupHandle intro = Load(u"Intro");
    ScriptObject* entities[3] = {};
    // The slots are rooted while still null, because making the second entity could already
    // collect the first.
    for (ScriptObject*& e : entities) runtime->AddRoot(&e);
    entities[0] = NewEntity(u"a");
    entities[1] = NewEntity(u"b");
    entities[2] = NewEntity(u"c");
    for (ScriptObject* e : entities) Call<void>("ObjectGroupManager_MoveObject", e, &cave);
    // Takes b out of Cave, leaving a and c there. An object is a root of one group at a time, so
    // the counts become 2 and 1.
    Call<void>("ObjectGroupManager_MoveToGroup", entities[1], int32_t{0}, &intro);
    EXPECT_EQ(Call<int32_t>("ObjectGroup_GetRootCount", &cave), 2);
    EXPECT_EQ(Call<int32_t>("ObjectGroup_GetRootCount", &intro), 1);

    // The checks of a move, each with its own message.
    const ObjectGroupHandle missing{999};
    const std::string gone = Raised("ObjectGroupManager_MoveObject", entities[0], &missing);
    EXPECT_NE(gone.find("does not exist"), std::string::npos) << gone;
    // The state is forced to reach each check in turn; Intro goes back to loaded before the null
    // object is tried, so that only the object is at fault.
    Group(intro)->state = kObjectGroupInvalid;
    EXPECT_NE(Raised("ObjectGroupManager_MoveObject", entities[0], &intro).find("is not loaded"), std::string::npos);
    Group(intro)->state = kObjectGroupUnloading;
    EXPECT_NE(Raised("ObjectGroupManager_MoveObject", entities[0], &intro).find("being unloaded"), std::string::npos);
    EXPECT_NE(Raised("ObjectGroupManager_MoveToGroup", entities[0], int32_t{0}, &intro).find("being unloaded"),
              std::string::npos);
    Group(intro)->state = kObjectGroupLoaded;
    EXPECT_EQ(RaisedClass("ObjectGroupManager_MoveObject", static_cast<ScriptObject*>(nullptr), &intro),
              "System.ArgumentNullException");
    // None of the refused moves may have taken the entity out of its old group.
    EXPECT_EQ(Call<int32_t>("ObjectGroup_GetRootCount", &cave), 2);

    // The root objects fill a list whose items are too short, growing them.
    ScriptObject* list = runtime->Keep(runtime->NewObject(runtime->listClass()));
    // Points at the field of the list and not at the array, so it shows the new array once the
    // call has replaced the short one.
    auto* items = reinterpret_cast<ScriptObject**>(reinterpret_cast<char*>(list) + kManagedListItemsOffset);
    *items = runtime->NewArray(runtime->objectClass(), 1);
    // Size and version are references into the list, so each later check reads the current value.
    auto& size = *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + kManagedListSizeOffset);
    auto& version = *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + kManagedListVersionOffset);
    int32_t before = version;
    Call<void>("ObjectGroup_FillRootObjects", &cave, list);
    ASSERT_EQ(size, 2);
    EXPECT_EQ(version, before + 1);
    EXPECT_GE(StandInRuntime::ArrayCapacity(*items), 2u);
    // The roots come in the order in which they were added, a and then c, with no gap where b used
    // to be.
    EXPECT_EQ(StandInRuntime::Element<ScriptObject*>(*items, 0), entities[0]);
    EXPECT_EQ(StandInRuntime::Element<ScriptObject*>(*items, 1), entities[2]);

    // A missing group leaves the list empty, one version on.
    before = version;
    // The list still holds two entities from the last fill, so a size of 0 means that the call
    // emptied it.
    Call<void>("ObjectGroup_FillRootObjects", &missing, list);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(version, before + 1);
    for (ScriptObject*& e : entities) runtime->RemoveRoot(&e);
}

// Follows the active group through activation and unloading, with Intro and Cave loaded throughout
// the first half.
TEST_F(ObjectGroupCallsTest, ActivationAndUnloading) {
    const ObjectGroupHandle cave = Load(u"Cave");
    const ObjectGroupHandle intro = Load(u"Intro");
    const ObjectGroupHandle builtIn{kBuiltInGroupId};
    ObjectGroupHandle active{};
    Call<void>("ObjectGroupManager_GetActive", &active);
    // Loading alone activates nothing: two groups are loaded and the answer is still none.
    EXPECT_EQ(active.id, kNoneGroupId);
    // Pushed directly, without the script call, to show that the active group is read from this
    // stack.
    manager->activationStack.push_back(Group(intro));
    Call<void>("ObjectGroupManager_GetActive", &active);
    EXPECT_EQ(active.id, intro.id);

    EXPECT_TRUE(Call<bool>("ObjectGroupManager_SetActive", &cave, int32_t{0}));
    Call<void>("ObjectGroupManager_GetActive", &active);
    EXPECT_EQ(active.id, cave.id);
    const ObjectGroupHandle missing{999};
    EXPECT_EQ(RaisedClass<bool>("ObjectGroupManager_SetActive", &missing, int32_t{0}), "System.ArgumentException");

    // Neither the active nor the built-in group can be unloaded, loaded as they are.
    EXPECT_TRUE(Call<bool>("ObjectGroup_IsLoaded", &builtIn));
    // Cave is the active group by now. Intro is loaded but no longer active, so it is the one that
    // may go.
    EXPECT_FALSE(Call<bool>("ObjectGroup_CanUnload", &cave));
    EXPECT_FALSE(Call<bool>("ObjectGroup_CanUnload", &builtIn));
    EXPECT_TRUE(Call<bool>("ObjectGroup_CanUnload", &intro));
    EXPECT_EQ(RaisedClass("ObjectGroupManager_Unload", &cave), "System.ArgumentException");
    EXPECT_EQ(RaisedClass("ObjectGroupManager_UnloadWithOptions", &builtIn, int32_t{1}), "System.ArgumentException");
    Call<void>("ObjectGroupManager_Unload", &intro);
    EXPECT_FALSE(Call<bool>("ObjectGroup_IsValid", &intro));
    // Unloading has to take Intro off the stack as well, or the entry would outlive the group it
    // refers to.
    EXPECT_TRUE(manager->activationStack.empty());
    // The handle still has its old id, but the group is gone, so a second unload is an error.
    EXPECT_EQ(RaisedClass("ObjectGroupManager_Unload", &intro), "System.ArgumentException");

    const std::u16string nowhere(u"Nowhere");
    const ScriptStringView view = View(nowhere);
    // The same unknown name that gives 0 from the plain load raises here.
    EXPECT_EQ(RaisedClass<uint64_t>("ObjectGroupManager_LoadWithError", &view, int32_t{0}, uint8_t{0}, int32_t{0},
                                    int32_t{0}),
              "System.ArgumentException");
}

// Writes records into a managed array by offset, passes them in and reads them back, so a change
// to either layout shows up as a wrong value.
TEST_F(ObjectGroupCallsTest, DescriptorsCrossAsFortyByteRecords) {
    // The input holds the object at 0, a reference at 8, two 64-bit values at 16 and 24, and a
    // 32-bit value at 32. The output has a text at 0, the object's id at 8, and the other three at
    // the same offsets.
    ScriptClass* inputClass = runtime->DefineValueType("Orrery", "Orrery", "ObjectGroupDescriptorInput", 40, 8);
    runtime->AddFieldAt(inputClass, "object", runtime->engineObjectClass(), 0);
    runtime->AddFieldAt(inputClass, "reference", runtime->objectClass(), 8);
    ScriptClass* outClass = runtime->DefineValueType("Orrery", "Orrery", "ObjectGroupDescriptor", 40, 8);
    runtime->AddFieldAt(outClass, "text", runtime->stringClass(), 0);

    ScriptObject* entity = NewEntity(u"spawn");
    runtime->AddRoot(&entity);
    // Only the first of the two records is filled in. The second stays zeroed and stands for a
    // descriptor without an object.
    ScriptObject* inputs = runtime->Keep(runtime->NewArray(inputClass, 2));
    char* records = ScriptArray_Data(inputs);
    *reinterpret_cast<ScriptObject**>(records) = entity;
    const uint64_t a = 7, b = 8;
    const uint32_t d = 9;
    std::memcpy(records + 16, &a, 8);
    std::memcpy(records + 24, &b, 8);
    std::memcpy(records + 32, &d, 4);
    Call<void>("ObjectGroupDescriptors_Set", inputs);

    ScriptObject* out = runtime->Keep(Call<ScriptObject*>("ObjectGroupDescriptors_Get"));
    ASSERT_EQ(ScriptArray_RawLength(out), 2);
    const char* first = ScriptArray_Data(out);
    EXPECT_EQ(StandInRuntime::StringUtf8(*reinterpret_cast<ScriptObject* const*>(first)), "spawn");
    uint64_t values[3];
    uint32_t word = 0;
    // Takes three values in one go: the id from offset 8, then the 7 and the 8 from offsets 16 and
    // 24.
    std::memcpy(values, first + 8, 24);
    std::memcpy(&word, first + 32, 4);
    // The id is a signed 32-bit number widened with its sign. An id of -2 would arrive as
    // 0xFFFFFFFFFFFFFFFE, so it mustn't be compared as an unsigned 32-bit value.
    EXPECT_EQ(values[0], static_cast<uint64_t>(static_cast<int64_t>(ManagedToNativeObject(entity)->instanceId)));
    EXPECT_EQ(values[1], 7u);
    EXPECT_EQ(values[2], 8u);
    EXPECT_EQ(word, 9u);
    EXPECT_EQ(StandInRuntime::StringUtf8(*reinterpret_cast<ScriptObject* const*>(first + 40)), "");  // no object
    ScriptObject* selected = runtime->Keep(Call<ScriptObject*>("ObjectGroupDescriptors_GetSelected"));
    EXPECT_EQ(ScriptArray_RawLength(selected), 2);

    // A first field that is no engine object stops before anything is applied.
    *reinterpret_cast<ScriptObject**>(records + 40) = runtime->NewString(u"not an object");
    // The first record is still valid, so the exception is due to the string in the second one
    // alone.
    EXPECT_EQ(RaisedClass("ObjectGroupDescriptors_Set", inputs), "System.ArgumentException");
    EXPECT_EQ(ScriptArray_RawLength(runtime->Keep(Call<ScriptObject*>("ObjectGroupDescriptors_Get"))), 2);
    runtime->RemoveRoot(&entity);
}

// The runtime's action sees the pointer first; without the action the call
// still goes through.
void* g_hookedObject = nullptr;

// Runs the call with an action in place and then with none, watching g_hookedObject for the
// pointer.
TEST_F(ObjectGroupCallsTest, TheAfterHookRunsTheRuntimesActionOnTheArgument) {
    int target = 0;
    auto* saved = g_scriptRuntime.ScriptRuntime_OptionalActionA;
    // Without captures the lambda converts to a plain function pointer, which is why the argument
    // is noted in a variable outside the test.
    g_scriptRuntime.ScriptRuntime_OptionalActionA = [](void* argument) { g_hookedObject = argument; };
    Call<void>("RuntimeObject_ForwardAfterHook", static_cast<void*>(&target));
    EXPECT_EQ(g_hookedObject, &target);
    g_scriptRuntime.ScriptRuntime_OptionalActionA = nullptr;
    // Cleared first, so that the pointer from the first call can't be taken for one seen by the
    // second.
    g_hookedObject = nullptr;
    Call<void>("RuntimeObject_ForwardAfterHook", static_cast<void*>(&target));
    EXPECT_EQ(g_hookedObject, nullptr);
    // The table of runtime functions is shared, so the action found at the start goes back in.
    g_scriptRuntime.ScriptRuntime_OptionalActionA = saved;
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// What the scene listeners heard, in order: "loaded <scene> <mode> <roots>"
// and "unloaded <scene>".
std::vector<std::string>* g_heard = nullptr;
// Notes only the number of roots; the entries themselves aren't kept past the call.
void HearLoaded(uint32_t scene, std::span<const SceneRootEntry> roots, int32_t mode) {
    g_heard->push_back("loaded " + std::to_string(scene) + " " + std::to_string(mode) + " " +
                       std::to_string(roots.size()));
}
void HearUnloaded(uint32_t scene) { g_heard->push_back("unloaded " + std::to_string(scene)); }

// A group's load and unload are its scene's events: every listener of the
// scene lists hears them, the scene data registry among them.
TEST_F(ObjectGroupCallsTest, LoadsAndUnloadsRaiseTheSceneEvents) {
    std::vector<std::string> heard;
    // The listeners are plain functions without user data, so they find this local through the
    // global pointer.
    g_heard = &heard;
    CallbackList* lists = GlobalCallbacks_Get()->lists;
    // The casts hide the parameter lists from the compiler. HearLoaded and HearUnloaded must
    // therefore keep exactly the signature with which each list calls its entries.
    const auto loaded = reinterpret_cast<CallbackFn>(&HearLoaded);
    const auto unloaded = reinterpret_cast<CallbackFn>(&HearUnloaded);
    CallbackList_Add(&lists[kSceneLoadedListIndex], loaded, nullptr, nullptr);
    CallbackList_Add(&lists[kSceneUnloadedListIndex], unloaded, nullptr, nullptr);

    const ObjectGroupHandle intro = Load(u"Intro");
    const ObjectGroupHandle made = Create(u"Made");
    const ObjectGroupHandle unknown = Load(u"Nowhere");  // no group, no event
    EXPECT_EQ(unknown.id, 0u);
    SceneDataRegistry* registry = SceneDataRegistry_Get();
    ASSERT_NE(registry, nullptr);
    // The registry must have an entry for the created group as well as for the loaded one.
    for (uint32_t scene : {intro.id, made.id})
        EXPECT_NE(registry->dataByScene.Find(scene), registry->dataByScene.End()) << scene;
    Call<void>("ObjectGroupManager_Unload", &intro);
    EXPECT_NE(Raised("ObjectGroupManager_Unload", &intro), "");  // gone: raises, no event
    const std::string i = std::to_string(intro.id), m = std::to_string(made.id);
    // Load reports mode 0 and Create mode 1, both with no roots. One unload line proves that the
    // failed second unload told nobody.
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded " + i + " 0 0", "loaded " + m + " 1 0", "unloaded " + i}));

    // Both listeners must be gone before the vector is, since a later group event would otherwise
    // write through a pointer to a dead local.
    CallbackList_Remove(&lists[kSceneLoadedListIndex], loaded, nullptr);
    CallbackList_Remove(&lists[kSceneUnloadedListIndex], unloaded, nullptr);
    g_heard = nullptr;
}

}  // namespace
}  // namespace orrery
