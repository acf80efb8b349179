/*
 * Exercises the registry and its name-to-ids map with real engine objects. The fixture sets up the
 * identity tables, makes containers and clients with registered ids, and destroys what is left
 * after each test. The registry under test is a fixture member, not the global one, so no names or
 * flags carry over between tests. The last test uses the map alone and checks its memory through
 * the label statistics.
 */
#include "objects/named_containers/named_container_registry.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "core/memory/memory_label.h"
#include "objects/identity/instance_id_map.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 58;

// Counts the callbacks, so a test can tell one assignment from none or several.
class RecordingClient : public NamedContainerClient {
public:
    using NamedContainerClient::NamedContainerClient;
    void OnContainerAssigned() override { ++assigned; }
    int assigned = 0;
};

ShortString Name(const char* text) {
    ShortString s;
    ShortString_Assign(s, text, std::char_traits<char>::length(text));
    return s;
}

class NamedContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        // Restarts the id sequence, so the ids a test hands out don't depend on the tests run
        // before it.
        InstanceIdCounter = 0;
    }
    void TearDown() override {
        // Objects go before the identity tables shut down, since they are registered there. Slots
        // cleared by Destroy are skipped.
        for (EngineObject* o : objects_)
            if (o != nullptr) Object_Destroy(o);
        IdentityTables_Shutdown();
    }

    template <class T>
    T* Make() {
        // Objects are placed in labelled memory and then registered, which gives them the
        // instanceId that the registry calls take.
        T* o = new (MemoryLabel_Allocate(sizeof(T), 8, kLabel, __FILE__, __LINE__)) T(kLabel);
        Object_RegisterNewInstance(o);
        objects_.push_back(o);
        return o;
    }
    NamedContainerBase* Container(const char* tag) {
        NamedContainerBase* c = Make<NamedContainerBase>();
        ShortString_Assign(c->tag, tag, std::char_traits<char>::length(tag));
        return c;
    }
    RecordingClient* Client(std::initializer_list<const char*> names) {
        RecordingClient* c = Make<RecordingClient>();
        for (const char* n : names) ShortStringArray_EmplaceBackCStr(c->names, &n);
        return c;
    }
    // Clears the object's slot first, so that TearDown doesn't destroy it a second time.
    void Destroy(EngineObject* o) {
        for (EngineObject*& slot : objects_)
            if (slot == o) slot = nullptr;
        Object_Destroy(o);
    }

    NamedContainerRegistry registry;
    std::vector<EngineObject*> objects_;
};

// Runs the same lookup before and after tracking is switched on, then registers a container for
// one of the two names.
TEST_F(NamedContainerTest, WaitingClientsReceiveTheirContainerOnlyWhenTracked) {
    RecordingClient* client = Client({"left", "hud"});
    EXPECT_EQ(NamedContainerRegistry_FindContainer(&registry, client->instanceId), nullptr);
    EXPECT_EQ(registry.waitingByName.count, 0u);  // not remembered without tracking

    registry.trackWaiting = true;
    EXPECT_EQ(NamedContainerRegistry_FindContainer(&registry, client->instanceId), nullptr);
    // One entry for each of the client's names, "left" and "hud".
    EXPECT_EQ(registry.waitingByName.count, 2u);
    NamedContainerBase* hud = Container("hud");
    NamedContainerRegistry_RegisterContainer(&registry, hud->instanceId);
    EXPECT_EQ(client->containerId, hud->instanceId);
    // Only the "hud" list matches the new tag, so the client is called once although it waits
    // under two names.
    EXPECT_EQ(client->assigned, 1);
    EXPECT_EQ(NamedContainerRegistry_FindContainer(&registry, client->instanceId), hud);
}

// The client's two names lead to two different containers, which makes the lookup choose and warn.
TEST_F(NamedContainerTest, SeveralContainersGiveTheLowestIdAndOneWarning) {
    NamedContainerBase* a = Container("ui");
    NamedContainerBase* b = Container("overlay");
    RecordingClient* client = Client({"ui", "overlay"});
    NamedContainerRegistry_RegisterContainer(&registry, a->instanceId);
    NamedContainerRegistry_RegisterContainer(&registry, b->instanceId);
    NamedContainerRegistry_RegisterContainer(&registry, a->instanceId);  // twice: one copy
    const NameToIdsBucket* ui = NameToIdsMap_Find(registry.containersByName, a->tag);
    ASSERT_NE(ui, registry.containersByName.End());
    EXPECT_EQ(ui->value.count, 1u);

    LogCapture log;
    // Runtime ids count down: b (made later) has the lower id.
    ASSERT_LT(b->instanceId, a->instanceId);
    EXPECT_EQ(NamedContainerRegistry_FindContainer(&registry, client->instanceId), b);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].kind, kLogKindWarning);
    // Either order of the tags is accepted; the trailing separator follows each tag.
    EXPECT_TRUE(log.Contains("ui; overlay; ") || log.Contains("overlay; ui; "));
}

// Three containers under two tags, with one destroyed under each: "slot" keeps a live id and
// "gone" keeps none.
TEST_F(NamedContainerTest, DestroyedContainersAreSkippedThenPurged) {
    NamedContainerBase* first = Container("slot");
    NamedContainerBase* second = Container("slot");
    NamedContainerBase* alone = Container("gone");
    for (NamedContainerBase* c : {first, second, alone})
        NamedContainerRegistry_RegisterContainer(&registry, c->instanceId);
    RecordingClient* client = Client({"slot", "gone"});
    const int32_t secondId = second->instanceId;
    Destroy(second);
    Destroy(alone);
    EXPECT_EQ(NamedContainerRegistry_FindContainer(&registry, client->instanceId), first);
    // The lookup succeeded through the first container, yet it still noted the dead ids it passed.
    EXPECT_TRUE(registry.hasStaleIds);

    const ShortString gone = Name("gone");
    const ShortString slot = Name("slot");
    NamedContainerRegistry_PurgeStale(&registry);
    EXPECT_FALSE(registry.hasStaleIds);
    // The last id under "gone" was dropped, so the name itself left the map.
    EXPECT_EQ(NameToIdsMap_Find(registry.containersByName, gone), registry.containersByName.End());
    const NameToIdsBucket* left = NameToIdsMap_Find(registry.containersByName, slot);
    ASSERT_NE(left, registry.containersByName.End());
    ASSERT_EQ(left->value.count, 1u);
    EXPECT_EQ(left->value[0], first->instanceId);
    EXPECT_NE(left->value[0], secondId);
}

// Covers an id of zero, an id that no object has, and an object of the wrong class. Tracking is
// on, so the final counts also show that none of them was remembered.
TEST_F(NamedContainerTest, UnknownIdsAndUnmatchedNamesAreHarmless) {
    registry.trackWaiting = true;
    EXPECT_EQ(NamedContainerRegistry_FindContainer(&registry, 0), nullptr);
    EXPECT_EQ(NamedContainerRegistry_FindContainer(&registry, -999), nullptr);
    NamedContainerRegistry_RegisterContainer(&registry, -999);
    NamedContainerBase* notAClient = Container("x");
    EXPECT_EQ(NamedContainerRegistry_FindContainer(&registry, notAClient->instanceId), nullptr);
    EXPECT_EQ(registry.containersByName.count, 0u);
    EXPECT_EQ(registry.waitingByName.count, 0u);
}

TEST(NameToIdsMap, KeysAreCopiedNamesAndIdsStaySorted) {
    // Taken before the map exists, as the baseline for the block count at the end.
    const MemoryLabelStats before = AllocatorHub_LabelStats(kNameToIdsLabel);
    {
        NameToIdsMap map(kNameToIdsLabel);
        ShortString ab = Name("ab");
        ShortString abc = Name("abc");
        LabeledArray<int32_t>& ids = NameToIdsMap_FindOrInsert(map, ab);
        // 7 starts the list, -3 goes before it, the second 7 is refused and 5 lands between them,
        // giving {-3, 5, 7}. The reference isn't used after this, because later insertions may
        // move the entries.
        for (int32_t id : {7, -3, 7, 5}) NameToIds_InsertSorted(ids, id);
        EXPECT_EQ(NameToIdsMap_Find(map, abc), map.End());  // a prefix is another key
        NameToIds_AppendAndSort(NameToIdsMap_FindOrInsert(map, abc), 1);
        const NameToIdsBucket* b = NameToIdsMap_Find(map, ab);
        ASSERT_NE(b, map.End());
        EXPECT_EQ(std::vector<int32_t>(b->value.begin(), b->value.end()), (std::vector<int32_t>{-3, 5, 7}));
        // Different addresses show that the bucket holds its own copy of the name.
        EXPECT_NE(ShortString_CStr(b->key), ShortString_CStr(ab));
        // The stored hash is masked to the live range, which keeps it apart from the values that
        // mark unused slots.
        EXPECT_EQ(b->hash, SeededBytesHash("ab", 2, 0x8F37154Bu) & kDenseHashLiveMask);
        EXPECT_TRUE(ShortString_Less(ab, abc));
        // Long names take heap storage under the map's label; many of them
        // make the table rebuild, which moves entries without copying.
        for (int i = 0; i < 200; ++i) {
            ShortString name;
            ShortString_Format(name, "a name long enough for the heap %d", i);
            NameToIds_InsertSorted(NameToIdsMap_FindOrInsert(map, name), i);
            // The map has its own copy, so the local name can be released right after the
            // insertion.
            ShortString_Destroy(name);
        }
        // The 200 long names plus "ab" and "abc".
        EXPECT_EQ(map.count, 202u);
        ShortString probe;
        ShortString_Format(probe, "a name long enough for the heap %d", 137);
        const NameToIdsBucket* found = NameToIdsMap_Find(map, probe);
        ASSERT_NE(found, map.End());
        // Name number i was given the single id i, so finding 137 shows that key and value stayed
        // together through the rebuilds.
        EXPECT_EQ(found->value[0], 137);
        EXPECT_EQ(map.Erase(probe), 1);
        ShortString_Destroy(probe);
    }
    // Checked after the inner scope has destroyed the map: the erased entry, the remaining keys,
    // the id lists and the table must all have returned their blocks.
    EXPECT_EQ(AllocatorHub_LabelStats(kNameToIdsLabel).blocks, before.blocks);
}

}  // namespace
}  // namespace orrery
