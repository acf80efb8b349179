/*
 * Tests the id queries and the object registry against real identity tables. The fixture keeps
 * ordering values and slots in two maps, which its hooks read, so a test sets an object's answer
 * by writing to a map. Objects added to the fixture's list are destroyed after each test.
 */
#include "objects/identity/object_id_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include "objects/identity/identity_test_support.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/object_registry.h"

namespace orrery {
namespace {

using testing::MakeObject;
using testing::TestObject;

struct ObjectIdQueries : ::testing::Test {
    std::vector<TestObject*> objects;
    // Static because the hooks are plain function pointers: their lambdas can capture nothing, so
    // they reach the maps without a fixture instance. TearDown must clear them, or entries would
    // carry over into the next test.
    static inline std::map<const EngineObject*, float> values;
    static inline std::map<const EngineObject*, int32_t> slots;

    ScopedHooks<ObjectIdQueryHooks> hooks{g_objectIdQueryHooks,
                                          {[](const EngineObject* o) { return values[o]; },
                                           [](const EngineObject* o) {
                                               // Uses find because operator[] would insert 0 for an
                                               // object without a slot, and 0 would read as a real
                                               // slot index.
                                               auto it = slots.find(o);
                                               return it == slots.end() ? -1 : it->second;
                                           }}};

    void SetUp() override { IdentityTables_Init(); }
    void TearDown() override {
        values.clear();
        slots.clear();
        // Objects go before the tables shut down, since they are still registered in them.
        for (TestObject* o : objects) Object_Destroy(o);
        IdentityTables_Shutdown();
    }
    int32_t Add(float value) {
        TestObject* o = MakeObject();
        Object_RegisterNewInstance(o);
        objects.push_back(o);
        values[o] = value;
        return o->instanceId;
    }
};

TEST_F(ObjectIdQueries, IdsSortByOrderingValueWithNaNAndUnresolvedIdsLast) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const int32_t a = Add(2.0f), b = Add(-1.0f), c = Add(nan), d = Add(inf), e = Add(nan);
    const int32_t gone = 999999;
    EXPECT_TRUE(IdOrder_Less(b, a));
    EXPECT_FALSE(IdOrder_Less(a, b));
    EXPECT_FALSE(IdOrder_Less(a, a));
    EXPECT_TRUE(IdOrder_Less(d, c));     // infinity is a number, NaN comes after it
    EXPECT_FALSE(IdOrder_Less(c, e));    // two NaNs are equivalent
    EXPECT_TRUE(IdOrder_Less(c, gone));  // unresolved last of all

    // A sort over many NaNs and missing ids stays a strict weak order.
    std::vector<int32_t> ids;
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        // About a quarter are NaN, a quarter are missing ids and half are whole numbers from 0 to
        // 49, so equal keys are frequent.
        const uint32_t r = random() % 4;
        ids.push_back(r == 0 ? Add(nan) : r == 1 ? gone + i : Add(float(random() % 50)));
    }
    std::sort(ids.begin(), ids.end(), IdOrder_Less);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end(), IdOrder_Less));
    // Missing ids have the highest rank, so one of them must end up last.
    EXPECT_EQ(InstanceIdMap_Lookup(&ids.back()), nullptr);
}

TEST_F(ObjectIdQueries, SlotIndexOfAnIdOrMinusOne) {
    const int32_t a = Add(0.0f), b = Add(0.0f);
    // Only the first object gets a slot; the second shows the answer for an object that resolves
    // but has none.
    slots[objects[0]] = 12;
    const int32_t zero = 0, gone = 424242;
    EXPECT_EQ(ObjectById_GetSlotIndex(&a), 12);
    EXPECT_EQ(ObjectById_GetSlotIndex(&b), -1);  // an object without a slot
    EXPECT_EQ(ObjectById_GetSlotIndex(&zero), -1);
    EXPECT_EQ(ObjectById_GetSlotIndex(&gone), -1);
    // Empty hooks replace the fixture's for the rest of the test, so even the id that had slot 12
    // now gives -1.
    ScopedHooks<ObjectIdQueryHooks> none(g_objectIdQueryHooks, {});
    EXPECT_EQ(ObjectById_GetSlotIndex(&a), -1);
}

TEST_F(ObjectIdQueries, RegistryFindsLiveObjectsByKeyTypeAndName) {
    ObjectRegistry registry;
    TestObject* shape = MakeObject(&testing::g_shape);
    TestObject* circle = MakeObject(&testing::g_circle);
    for (TestObject* o : {shape, circle}) {
        Object_RegisterNewInstance(o);
        objects.push_back(o);
    }
    Registry_Register(&registry, &testing::g_shape, "Default-Skybox", 7, shape);  // "Default" only
    // The same name under another class is a separate entry and does not replace the shape.
    Registry_Register(&registry, &testing::g_circle, "Default", 7, circle);
    EXPECT_EQ(Registry_FindByName(&registry, &testing::g_shape, "Default", 7), shape);
    EXPECT_EQ(Registry_FindByName(&registry, &testing::g_circle, "Default", 7), circle);
    EXPECT_EQ(Registry_FindByName(&registry, &testing::g_sound, "Default", 7), nullptr);
    // A shorter prefix must not match: the whole name counts, not its first 6 characters.
    EXPECT_EQ(Registry_FindByName(&registry, &testing::g_shape, "Defaul", 6), nullptr);
    EXPECT_EQ(Registry_FindByName(&registry, &testing::g_shape, "", 0), nullptr);
    EXPECT_EQ(Registry_FindByName(&registry, &testing::g_shape, nullptr, 7), nullptr);
    Registry_Unregister(&registry, shape);
    EXPECT_EQ(Registry_FindByName(&registry, &testing::g_shape, "Default", 7), nullptr);
    // Registering the name again names the new object; a destroyed one is not found.
    Registry_Register(&registry, &testing::g_shape, "Default", 7, circle);
    // The circle is found under the shape class because the lookup goes by the class given at
    // registration.
    EXPECT_EQ(Registry_FindByName(&registry, &testing::g_shape, "Default", 7), circle);
    Object_Destroy(circle);
    // The circle was added last, so this removes it from the list; otherwise TearDown would
    // destroy it a second time.
    objects.pop_back();
    EXPECT_EQ(Registry_FindByName(&registry, &testing::g_circle, "Default", 7), nullptr);
}

}  // namespace
}  // namespace orrery
