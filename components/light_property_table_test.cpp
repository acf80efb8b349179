/*
 * Checks the light's property table through the same steps a binding goes through: find a name,
 * resolve it to an entry index, then set and get floats through that index. The fixture installs a
 * recording service, creates the table and makes one light with reset settings for each test.
 * Further tests cover the table's lifetime, sharing of settings blocks, enumeration and the name
 * hashes.
 */
#include "components/light_property_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "components/light_settings.h"
#include "core/hashing/crc32.h"
#include "objects/identity/engine_object.h"
#include "components/animation_binding_service.h"

namespace orrery {
namespace {

// Remembers what was registered with it.
struct RecordingBindingService : AnimationBindingService {
    void RegisterBindingTable(const char* className, void* t, int32_t key) override {
        name = className;
        table = t;
        lastKey = key;
    }
    void UnregisterBindingTable(const char*, void* t) override {
        // Only the table that was recorded clears the record, so a null afterwards proves that the
        // same pointer was handed back.
        if (t == table) table = nullptr;
    }
    std::string name;
    void* table = nullptr;
    int32_t lastKey = 0;
};

struct LightPropertyTableTest : ::testing::Test {
    RecordingBindingService service;
    PropertyBindingTable* table = nullptr;
    LightComponent* light = nullptr;
    // The service is installed before the table is created, because creation returns null without
    // one. The identity tables are set up before the light is made.
    void SetUp() override {
        IdentityTables_Init();
        AnimationBindingService_Install(&service);
        table = PropertyBindingTable_Create();
        light = LightComponent_Create(2);
        LightSettings_Reset(light);
    }
    // The table is destroyed while the service is still installed, so that it is unregistered as
    // well as freed.
    void TearDown() override {
        Object_Destroy(light);
        PropertyBindingTable_Destroy();
        AnimationBindingService_Install(nullptr);
    }
    // Wraps the text in a ShortString for the lookup and destroys it before returning, so callers
    // can pass plain literals. On success b is ready for resolving, but its entryIndex still has
    // to be filled in by the caller.
    bool Find(const char* text, PropertyBinding* b, bool reference = false) {
        ShortString name;
        ShortString_InitWithLabel(name, 2);
        ShortString_Assign(name, text, std::strlen(text));
        const bool found = PropertyBindingTable_Find(table, name, reference, b);
        ShortString_Destroy(name);
        return found;
    }
};

TEST_F(LightPropertyTableTest, TheTableIsMadeOnlyForAServiceAndRegisteredUnderKey25) {
    EXPECT_EQ(service.table, table);
    EXPECT_EQ(service.lastKey, 25);
    EXPECT_EQ(service.name, kLightComponentTypeName);
    EXPECT_EQ(PropertyBindingTable_Create(), table);  // once
    PropertyBindingTable_Destroy();
    EXPECT_EQ(service.table, nullptr);
    EXPECT_EQ(g_lightPropertyTable, nullptr);
    // With the service removed and the slot empty, creation has to give null. The service is then
    // put back and a new table made, which shows that destroying leaves the slot reusable.
    AnimationBindingService_Install(nullptr);
    EXPECT_EQ(PropertyBindingTable_Create(), nullptr);
    AnimationBindingService_Install(&service);
    table = PropertyBindingTable_Create();
    ASSERT_NE(table, nullptr);
}

TEST_F(LightPropertyTableTest, RangeResolvesToEntryNineAndSetsThroughTheCopyOnWriteSetter) {
    ASSERT_EQ(table->count, kLightPropertyCount);
    LightComponent* other = LightComponent_Create(2);
    // Makes two lights share one block by hand: the other light gives up its own block, takes this
    // one's pointer, and the count is raised to match the second holder.
    LightSettings_Release(other->settings);
    other->settings = light->settings;
    light->settings->header.count.fetch_add(1);

    PropertyBinding b{};
    b.target = light;
    ASSERT_TRUE(Find("range", &b));
    EXPECT_EQ(b.nameHash, Crc32_Hash("range", 5));
    // A start value outside the table's 17 entries, so the check for 9 can pass only if resolving
    // wrote the index.
    uint32_t index = 99;
    EXPECT_EQ(PropertyBindingTable_ResolveBinding(table, nullptr, &b, &index), &kPropertyValueFloat);
    EXPECT_EQ(index, 9u);
    b.entryIndex = index;
    // The setter brings -3 up to 0. It must do so on a block of this light's own, leaving the
    // other light at the 10 that both shared before.
    PropertyBindingTable_SetFloat(table, &b, -3.0f);
    EXPECT_EQ(light->settings->range, 0.0f);
    EXPECT_EQ(other->settings->range, 10.0f);  // the block was cloned
    EXPECT_EQ(PropertyBindingTable_GetFloat(table, &b), 0.0f);
    Object_Destroy(other);
}

TEST_F(LightPropertyTableTest, EveryEntryReadsWhatItWrites) {
    for (uint32_t i = 0; i < table->count; ++i) {
        SCOPED_TRACE(table->names[i]);
        PropertyBinding b{};
        b.target = light;
        ASSERT_TRUE(Find(table->names[i], &b));
        uint32_t index = 0;
        const void* type = PropertyBindingTable_ResolveBinding(table, nullptr, &b, &index);
        EXPECT_EQ(index, i);
        b.entryIndex = index;
        // Entry 6 is the bool, which can't return an arbitrary float. It reads back as 1 after
        // 0.75 and as 0 after 0.25, so it is tested apart from the rest.
        if (i == 6) {
            EXPECT_EQ(type, &kPropertyValueBool);
            PropertyBindingTable_SetFloat(table, &b, 0.75f);
            EXPECT_EQ(PropertyBindingTable_GetFloat(table, &b), 1.0f);
            PropertyBindingTable_SetFloat(table, &b, 0.25f);
            EXPECT_EQ(PropertyBindingTable_GetFloat(table, &b), 0.0f);
            continue;
        }
        EXPECT_EQ(type, &kPropertyValueFloat);
        // Each entry gets its own value, such as 9.5 for index 9, so a getter wired to another
        // entry's field is likely to show up. Halves of this size are exact in a float, which
        // allows the comparison for equality.
        PropertyBindingTable_SetFloat(table, &b, 0.5f + static_cast<float>(i));
        EXPECT_EQ(PropertyBindingTable_GetFloat(table, &b), 0.5f + static_cast<float>(i));
    }
}

TEST_F(LightPropertyTableTest, UnknownNamesReferencesAndEnumeration) {
    PropertyBinding b{};
    // Near misses of a real name: wrong case, a trailing space and a missing last letter. A lookup
    // has to match the full text exactly.
    for (const char* name : {"", "rangE", "range ", "rang", "\xff\x01"}) EXPECT_FALSE(Find(name, &b)) << name;
    // The name is known, but asking for it as a reference must fail, since the entries here are
    // plain values.
    EXPECT_FALSE(Find("range", &b, true));
    PropertyRecordList list;
    LabeledArray_Init(list, 2);
    PropertyBindingTable_Enumerate(table, light, list);
    ASSERT_EQ(list.count, kLightPropertyCount);
    // Enumeration has to give the records in table order, so record i is compared with name i.
    for (uint32_t i = 0; i < list.count; ++i) {
        EXPECT_EQ(list[i].kindFlags, kPropertyKindOther);
        EXPECT_EQ(std::string(ShortString_CStr(list[i].name)), table->names[i]);
    }
    PropertyRecordList_Destroy(list);
}

TEST_F(LightPropertyTableTest, NameHashesAgreeWithZlib) {
    // Values from Python's zlib.crc32.
    const struct {
        const char* name;
        uint32_t crc;
    } cases[] = {{"range", 0x93875A49u},
                 {"colour.r", 0x9C749E2Cu},
                 {"shadow.nearPlane", 0x35A076CCu},
                 {"colourTemperature", 0xBF4604F9u},
                 {"proxyEnabled", 0x23714544u},
                 {"", 0x00000000u}};
    for (const auto& c : cases) {
        EXPECT_EQ(Crc32_Hash(c.name, std::strlen(c.name)), c.crc) << c.name;
        // Also compares the hash stored in the table at registration, so that it can't drift from
        // the one computed directly.
        for (uint32_t i = 0; i < table->count; ++i)
            if (std::strcmp(table->names[i], c.name) == 0) {
                EXPECT_EQ(table->nameHashes[i], c.crc);
            }
    }
}

}  // namespace
}  // namespace orrery
