/*
 * Exercises object identity from registration to destruction: ids, header bits, map and class
 * tables, weak references, creation through class records and the hooks told along the way. The
 * fixture builds fresh tables and restarts the id counter for each of its tests, so expected ids
 * such as -2 and -4 are exact and depend on the order of registration within a test. Allocation
 * counts per label show whether memory went back under the label it came from. The last test
 * stands apart from the fixture and covers reference-counted objects.
 */
#include "objects/identity/engine_object.h"

#include <gtest/gtest.h>

#include <optional>
#include <new>
#include <vector>

#include "core/memory/memory_label.h"
#include "core/memory/ref_counted.h"
#include "objects/types/class_instance_table.h"
#include "objects/identity/identity_test_support.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/weak_ref.h"
#include "services/hooks/change_tracking.h"
#include "services/logging/log_report.h"
#include "services/memory/weak_ref_node_pool.h"

namespace orrery {
namespace {

// The change-tracking hooks a test swaps in, restored when reset.
std::optional<ScopedHooks<ChangeTrackingHooks>> g_tracking;

using namespace ::orrery::testing;

// Tests that swap in change-tracking hooks keep them in g_tracking, so that TearDown takes them
// out even when an assertion ends the test early.
class IdentityTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        // Without this the ids would go on from the previous test and the exact values expected
        // below would fail.
        InstanceIdCounter = 0;
        g_events = {};
    }
    void TearDown() override {
        IdentityTables_Shutdown();
        g_tracking.reset();
    }
    static EngineObject* Resolve(int32_t id) { return ResolveInstanceId(&id); }
    static ClassInstanceTable& TableOf(uint32_t classIndex) { return ClassInstanceTables_Get()[classIndex]; }
};

TEST_F(IdentityTest, RuntimeObjectsGetStepMinusTwoIdsAndAreFoundById) {
    TestObject* a = MakeObject();
    TestObject* b = MakeObject(&g_sound);
    TestObject* c = MakeObject();
    for (TestObject* o : {a, b, c}) Object_RegisterNewInstance(o);
    EXPECT_EQ(a->instanceId, -2);
    EXPECT_EQ(b->instanceId, -4);
    EXPECT_EQ(c->instanceId, -6);
    // Objects a and c have class index 2 and b has 3, which is why table 2 counts two objects and
    // table 3 is empty once b is gone.
    EXPECT_EQ(Object_ClassIndex(a), 2u);
    EXPECT_EQ(Object_Label(a), kObjectLabel);
    EXPECT_EQ(Resolve(-4), b);
    EXPECT_EQ(Object_FindByIdLocked(-6), c);
    EXPECT_EQ(TableOf(2).count, 2u);
    EXPECT_NE(TableOf(2).Find(a), TableOf(2).End());

    LabeledArray<EngineObject*> shapes;
    // Asking for g_shape yields the two objects of index 2: collecting covers a class's range of
    // indices, not just one table.
    ClassInstances_CollectAll(&g_shape, shapes);
    EXPECT_EQ(shapes.size(), 2u);
    LabeledArray<int32_t> ids;
    ClassInstances_CollectIds(RootClassDescriptor_Get(), ids);
    EXPECT_EQ(ids.size(), 0u);  // the root's range is only index 0 here
    // The same array is used again; it is still empty after the root query, so the one id in it
    // comes from g_sound.
    ClassInstances_CollectIds(&g_sound, ids);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0], -4);
    LabeledArray_FreeAndReset(shapes);
    LabeledArray_FreeAndReset(ids);

    Object_Destroy(b);
    EXPECT_EQ(Resolve(-4), nullptr);
    EXPECT_EQ(TableOf(3).count, 0u);
    EXPECT_EQ(g_events.destroyed, 1);
    EXPECT_EQ(g_events.cleanups, 1);
    Object_Destroy(a);
    Object_Destroy(c);
    // A block released under another label would leave this count above zero.
    EXPECT_EQ(AllocatorHub_LabelStats(kObjectLabel).blocks, 0);  // freed with the header's label
    EXPECT_EQ(InstanceIdMap_Get()->count, 0u);
}

TEST_F(IdentityTest, HeaderKeepsTheBitsOfOtherParts) {
    TestObject* o = MakeObject();
    // All 11 class bits are set in a fresh header, which reads as index 0x7FF until a class is
    // assigned.
    EXPECT_EQ(o->headerWord, (kObjectLabel & 0xFFFu) | 0xFFE00000u);
    o->headerWord |= 0x000FE000u | kObjectPersistentBit;  // group bits and the loader bit
    Object_SetTypeIndexFromClass(o);
    // Only the class bits may differ from before: index 2 gives 2 << 21 = 0x400000, while bits
    // 13-19, bit 20 and the label survive.
    EXPECT_EQ(o->headerWord, (kObjectLabel & 0xFFFu) | 0x000FE000u | kObjectPersistentBit | (2u << 21));
    // The object was never registered, so it is deleted directly and the loader bit set above is
    // not acted on.
    Object_DeleteLabeled(o);
}

TEST_F(IdentityTest, RegisteringAnIdTwiceKeepsTheFirstObject) {
    TestObject* first = MakeObject();
    TestObject* second = MakeObject();
    first->instanceId = 77;
    second->instanceId = 77;
    // This call writes no class index, so both headers still hold 0x7FF and the objects go into
    // the map without entering a class table.
    Object_RegisterInstanceLocked(first);
    Object_RegisterInstanceLocked(second);
    EXPECT_EQ(Resolve(77), first);
    EXPECT_EQ(InstanceIdMap_Get()->count, 1u);
    // Destroying the second must not take the first one's entry with it.
    Object_Destroy(second);
    // Holds because the erase compares the stored pointer with the object, not just the id.
    EXPECT_EQ(Resolve(77), first);
    Object_Destroy(first);
    EXPECT_EQ(InstanceIdMap_Get()->count, 0u);
}

TEST_F(IdentityTest, RemovingAllButOneOf70000ShrinksTheMapTo64Buckets) {
    EXPECT_EQ(InstanceIdMap_Get()->BucketCount(), 65536u);
    std::vector<TestObject*> objects;
    for (int i = 0; i < 70000; ++i) {
        objects.push_back(MakeObject());
        Object_RegisterNewInstance(objects.back());
    }
    // 70000 objects do not fit in 65536 buckets, so the map has doubled once.
    EXPECT_EQ(InstanceIdMap_Get()->BucketCount(), 131072u);
    for (int i = 0; i < 69999; ++i) Object_Destroy(objects[i]);
    // With one entry left, three times the count is 3, and the floor of 64 buckets applies. The
    // mask is 63 * 8 = 504.
    EXPECT_EQ(InstanceIdMap_Get()->BucketCount(), 64u);
    EXPECT_EQ(InstanceIdMap_Get()->mask, 504u);
    EXPECT_EQ(TableOf(2).BucketCount(), 64u);
    EXPECT_EQ(Resolve(objects.back()->instanceId), objects.back());
    Object_Destroy(objects.back());
}

TEST_F(IdentityTest, UnknownObjectsAndIdsAreHarmless) {
    TestObject* never = MakeObject();
    never->instanceId = 12345;
    // The non-zero id sends the object through the whole removal path, where the lookup misses and
    // nothing is erased. The id is still cleared, so the Object_Destroy that follows goes straight
    // to deletion.
    Object_UnregisterInstance(never);  // not in any table
    EXPECT_EQ(never->instanceId, 0);
    Object_Destroy(never);
    Object_Destroy(nullptr);
    EXPECT_EQ(Resolve(0x7FFFFFFF), nullptr);
    EXPECT_EQ(Object_FindByIdLocked(-0x7FFFFFFF), nullptr);
    // A class index without a table (no class yet) registers in the map only.
    ClassRecord unnumbered{nullptr, nullptr, "Unnumbered", "", "", 13, 0, 0x7FF, 0, {}, {}, nullptr, 0};
    // Index 0x7FF is what a fresh header already holds, so registration leaves the class bits as
    // they were.
    TestObject* o = MakeObject(&unnumbered);
    Object_RegisterNewInstance(o);
    EXPECT_EQ(Resolve(o->instanceId), o);
    Object_Destroy(o);
}

TEST_F(IdentityTest, WeakReferencesAreCalledOnceBeforeTheObjectLeaves) {
    struct Seen {
        int calls = 0;
        int reason = 0;
        bool stillFound = false;
    };
    static Seen seen[3];
    // Statics outlive a run of the test, so they are cleared for the case that it is repeated in
    // one process.
    for (auto& s : seen) s = {};
    auto callback = [](void* user, EngineObject* object, int reason) {
        Seen* s = static_cast<Seen*>(user);
        ++s->calls;
        s->reason = reason;
        const int32_t id = object->instanceId;
        s->stillFound = ResolveInstanceId(&id) == object;
    };
    TestObject* o = MakeObject();
    Object_RegisterNewInstance(o);
    for (auto& s : seen) WeakRef_Add(o, callback, &s);
    // All three references share the callback; the user pointer tells them apart, so only the
    // middle one goes.
    WeakRef_Remove(o, callback, &seen[1]);
    Object_Destroy(o);
    // Destruction notifies twice, on unregistering and again in the destructor, yet each remaining
    // reference must be called just once.
    EXPECT_EQ(seen[0].calls, 1);
    EXPECT_EQ(seen[1].calls, 0);
    EXPECT_EQ(seen[2].calls, 1);
    EXPECT_EQ(seen[0].reason, 2);
    // True only if the callbacks run before the id leaves the map.
    EXPECT_TRUE(seen[0].stillFound);
}

// An object that was never registered, and one given a weak reference after
// it left the tables: destroying either still calls the reference once, and
// its node goes back to the pool.
TEST_F(IdentityTest, AnObjectOutsideTheTablesTellsItsWeakReferencesWhenDestroyed) {
    static int calls;
    calls = 0;
    // A wrong reason adds 100 instead of 1, so the total of 2 checks the number of calls and their
    // reason together.
    const WeakRefCallback counting = [](void*, EngineObject*, int reason) { calls += reason == 2 ? 1 : 100; };
    TestObject* never = MakeObject();
    TestObject* left = MakeObject();
    Object_RegisterNewInstance(left);
    // This sets the id to 0, so Object_Destroy will not unregister the object again and the
    // destructor alone has to tell the reference added afterwards.
    Object_UnregisterInstance(left);
    int user = 0;
    WeakRef_Add(never, counting, &user);
    WeakRef_Add(left, counting, &user);
    // Taken after both nodes are in use, so a rise of exactly 2 means that each went back once.
    const uint64_t pooledBefore = WeakRefNodePool_Shared()->pooled;
    Object_Destroy(never);
    Object_Destroy(left);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(WeakRefNodePool_Shared()->pooled, pooledBefore + 2);
}

TEST_F(IdentityTest, ACallbackMayRemoveANodeNotYetVisited) {
    static int calls;
    static WeakRefCallback counting;
    calls = 0;
    // Static, because the second lambda captures nothing and could not name a local callback.
    counting = [](void*, EngineObject*, int) { ++calls; };
    auto removing = [](void* user, EngineObject* object, int) {
        ++calls;
        WeakRef_Remove(object, counting, user);
    };
    TestObject* target = MakeObject();
    Object_RegisterNewInstance(target);
    int a = 0;
    WeakRef_Add(target, counting, &a);  // visited second
    WeakRef_Add(target, removing, &a);  // visited first, removes the other
    const uint64_t pooledBefore = WeakRefNodePool_Shared()->pooled;
    Object_Destroy(target);
    // The one call is from the removing callback itself.
    EXPECT_EQ(calls, 1);                                            // the removed node is not called
    EXPECT_EQ(WeakRefNodePool_Shared()->pooled, pooledBefore + 2);  // both back, once each
}

TEST_F(IdentityTest, CreateByClassRecordRegistersByModeAndRejectsOtherClasses) {
    // A copy of g_circle with a factory. The objects it makes describe themselves by g_circle, so
    // their index 2 comes from that record and not from this copy.
    static ClassRecord circleFactory = g_circle;
    circleFactory.factory = [](uint16_t label, int) -> EngineObject* { return MakeObject(&g_circle, label); };
    ClassRecord noFactory = g_circle;

    // Both calls return before anything is allocated or an id is drawn, which is why the next
    // object still gets -2.
    EXPECT_EQ(Object_CreateByClassRecord(&g_shape, nullptr, 0, kObjectLabel, 0), nullptr);
    EXPECT_EQ(Object_CreateByClassRecord(&g_shape, &noFactory, 0, kObjectLabel, 0), nullptr);

    EngineObject* fresh = Object_CreateByClassRecord(&g_shape, &circleFactory, 0, kObjectLabel, 0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->instanceId, -2);
    EXPECT_EQ(Resolve(-2), fresh);

    // A given id leaves the counter alone: after 40 and 41 the next runtime id is -4.
    EngineObject* loaded = Object_CreateByClassRecord(&g_shape, &circleFactory, 40, kObjectLabel, 0);
    EXPECT_EQ(Resolve(40), loaded);
    // Mode 1 with an id sets the id and class index but skips the tables, so the lookup finds
    // nothing.
    EngineObject* unregistered = Object_CreateByClassRecord(&g_shape, &circleFactory, 41, kObjectLabel, 1);
    EXPECT_EQ(unregistered->instanceId, 41);
    EXPECT_EQ(Object_ClassIndex(unregistered), 2u);
    EXPECT_EQ(Resolve(41), nullptr);
    EngineObject* unlocked = Object_CreateByClassRecord(&g_shape, &circleFactory, 0, kObjectLabel, 2);
    EXPECT_EQ(unlocked->instanceId, -4);
    EXPECT_EQ(Resolve(-4), unlocked);

    // A circle is not a sound: rejected, destroyed and gone from the tables.
    EXPECT_EQ(Object_CreateByClassRecord(&g_sound, &circleFactory, 0, kObjectLabel, 0), nullptr);
    EXPECT_EQ(g_events.rejected, 1);
    // The refused object had drawn -6 before its class was checked; its entry must be gone again.
    EXPECT_EQ(Resolve(-6), nullptr);

    // The object with id 41 is in no table, yet its non-zero id takes it through unregistering,
    // which must cope with the miss.
    for (EngineObject* o : {fresh, loaded, unregistered, unlocked}) Object_Destroy(o);
    Object_DeleteLabeled(MakeObject());
    EXPECT_EQ(AllocatorHub_LabelStats(kObjectLabel).blocks, 0);
}

TEST_F(IdentityTest, TrackedObjectsAreNoticedOnCreationAndRemoval) {
    static uint32_t flags;
    static std::vector<std::pair<char, void*>> events;
    flags = 0;
    events.clear();
    ChangeTrackingHooks hooks;
    // One shared word answers for every object, so changing it switches tracking for whatever is
    // made next.
    hooks.flags = [](void*) { return &flags; };
    hooks.markDirty = [](void* o, uint32_t) { events.push_back({'d', o}); };
    hooks.created = [](void* o) { events.push_back({'c', o}); };
    hooks.removed = [](void* o) { events.push_back({'r', o}); };
    g_tracking.emplace(g_changeTrackingHooks, hooks);

    TestObject* quiet = MakeObject();
    Object_RegisterNewInstance(quiet);
    Object_Destroy(quiet);
    EXPECT_TRUE(events.empty());

    flags = kChangeFlagTracked;
    TestObject* tracked = MakeObject();
    Object_RegisterNewInstance(tracked);
    Object_Destroy(tracked);
    // Marking dirty comes before the created notice, and removal is reported once.
    const std::vector<std::pair<char, void*>> expected{{'d', tracked}, {'c', tracked}, {'r', tracked}};
    EXPECT_EQ(events, expected);
}

TEST_F(IdentityTest, DestroyedHookSeesTheIdBeforeItIsCleared) {
    static int32_t seenId;
    seenId = 0;
    ScopedHooks<InstanceDestroyedHooks> destroyed(InstanceDestroyedHook, {[](int32_t id) { seenId = id; }});
    // The hook must see -2. A hook that was not called, or was given the cleared field, would
    // leave 0.
    TestObject* o = MakeObject();
    Object_RegisterNewInstance(o);
    Object_Destroy(o);
    EXPECT_EQ(seenId, -2);
}

TEST(RefCounted, LastReleaseDestroysAndFreesWithTheLabel) {
    static int destroyed;
    destroyed = 0;
    struct Shared : RefCountedObject {
        using RefCountedObject::RefCountedObject;
        ~Shared() override { ++destroyed; }
    };
    constexpr uint16_t kLabel = 302;
    auto* s = new (MemoryLabel_Allocate(sizeof(Shared), 8, kLabel, __FILE__, __LINE__)) Shared(kLabel);
    // The count sits right behind the 8-byte virtual table pointer, and retain and release are
    // given its address, not the object's.
    EXPECT_EQ(reinterpret_cast<char*>(&s->refHeader) - reinterpret_cast<char*>(s), 8);
    // A new object already holds one reference: retaining makes 2, the first release leaves 1, and
    // the second reaches 0 and destroys it.
    RefCounted_Retain(&s->refHeader);
    RefCounted_Release(&s->refHeader);
    EXPECT_EQ(destroyed, 0);
    RefCounted_Release(&s->refHeader);
    EXPECT_EQ(destroyed, 1);
    // Zero blocks shows that the last release also freed the memory, under the label passed to the
    // constructor.
    EXPECT_EQ(AllocatorHub_LabelStats(kLabel).blocks, 0);
}

}  // namespace
}  // namespace orrery
