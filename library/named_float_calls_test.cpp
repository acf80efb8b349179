// The named float lookups as scripts call them on a started library: the
// script's key, and the fixed keys with their integer forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bindings/objects/named_float_bindings.h"
#include "library/script_call_test_support.h"
#include "objects/named_float_store.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// Scripts look up floats that the tests put straight into the native store under one entity, and
// each result is compared with the stored value. The store takes keys as UTF-8 bytes while scripts
// pass UTF-16, so the first test is about key conversion and the second about fixed keys and
// integer conversion. The entity is rooted for the whole test because the native object is reached
// through it.
class NamedFloatCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        ScriptSlot_Store(&entity, NewEntity(u"lamp"));
        // Registers the address of this field, so it has to be removed again before the fixture
        // goes away and while the runtime still exists.
        runtime->AddRoot(&entity);
        object = static_cast<EngineObject*>(ManagedToNativeObject(entity));
    }
    void TearDown() override {
        runtime->RemoveRoot(&entity);
        ScriptCallTest::TearDown();
    }
    // Passes the key with its length, so the empty key is stored like any other.
    void Store(const std::string& key, float value) {
        NamedFloatStore_Set(NamedFloatStore_Instance(), object, key.data(), key.size(), value);
    }
    ScriptObject* entity = nullptr;
    EngineObject* object = nullptr;
};

TEST_F(NamedFloatCallsTest, TheScriptsKeyFindsWhatTheStoreHolds) {
    // The second case below drops the last of these 40 characters and has to miss, so a prefix is
    // not a match.
    const std::u16string longKey(u"materials/terrain/cliffs/rock_layer.bump");
    ASSERT_EQ(longKey.size(), 40u);
    Store("materials/terrain/cliffs/rock_layer.bump", 0.625f);
    Store("", 7.0f);
    Store("caf\xC3\xA9", 1.5f);
    Store("\xEF\xBF\xBD", 3.0f);
    struct Case {
        std::u16string key;
        bool nullKey;
        bool found;
        float value;
    };
    const Case cases[] = {
        {longKey, false, true, 0.625f},
        {u"materials/terrain/cliffs/rock_layer.bum", false, false, -1.0f},
        {u"", true, true, 7.0f},  // a null string is the empty key
        {u"", false, true, 7.0f},
        {u"caf\u00e9", false, true, 1.5f},
        {std::u16string(1, char16_t{0xDC00}), false, true, 3.0f},  // a lone surrogate reads as U+FFFD
        {u"never stored", false, false, -1.0f},
    };
    for (const Case& c : cases) {
        // A null pointer with length 0 stands for a script's null string.
        ScriptStringView view = c.nullKey ? ScriptStringView{nullptr, 0} : View(c.key);
        float out = -1.0f;
        EXPECT_EQ(Call<bool>("NamedFloat_TryGet", object, &view, &out), c.found);
        EXPECT_EQ(out, c.value) << "nothing is written when the lookup fails";
    }
}

TEST_F(NamedFloatCallsTest, FixedKeysAndTheirIntegerFormsTruncateTowardZero) {
    float out = -1.0f;
    EXPECT_FALSE(Call<bool>("NamedFloat_GetFixedA", object, &out));
    EXPECT_EQ(out, -1.0f);
    Store(kNamedFloatKeyA, 0.5f);
    Store(kNamedFloatKeyB, 1.5f);
    Store(kNamedFloatKeyC, 2.5f);
    EXPECT_TRUE(Call<bool>("NamedFloat_GetFixedA", object, &out));
    EXPECT_EQ(out, 0.5f);
    EXPECT_TRUE(Call<bool>("NamedFloat_GetFixedB", object, &out));
    EXPECT_EQ(out, 1.5f);
    EXPECT_TRUE(Call<bool>("NamedFloat_GetFixedC", object, &out));
    EXPECT_EQ(out, 2.5f);

    int32_t value = 99;
    // Unlike the float form, which leaves the output alone on failure, the integer form overwrites
    // the 99.
    EXPECT_FALSE(Call<bool>("NamedFloat_GetFixedIntA", object, &value));
    EXPECT_EQ(value, 0) << "a failed lookup stores 0";
    // Out of range saturates and NaN reads 0: the store's values come from
    // anywhere, and a wrapped conversion would be undefined.
    struct Case {
        float storedA;
        int32_t readA;
        float storedB;
        int32_t readB;
    };
    // Truncation turns -2.75 into -2, where rounding down would give -3. 3e9 lies above INT32_MAX,
    // 2147483647, and so stops there.
    for (const Case& c : {Case{-2.75f, -2, 2.9f, 2}, Case{-2.9f, -2, 0.0f, 0}, Case{3e9f, INT32_MAX, -3e9f, INT32_MIN},
                          Case{std::nanf(""), 0, -0.5f, 0}}) {
        Store(kNamedFloatKeyIntA, c.storedA);
        Store(kNamedFloatKeyIntB, c.storedB);
        EXPECT_TRUE(Call<bool>("NamedFloat_GetFixedIntA", object, &value));
        EXPECT_EQ(value, c.readA) << c.storedA;
        EXPECT_TRUE(Call<bool>("NamedFloat_GetFixedIntB", object, &value));
        EXPECT_EQ(value, c.readB) << c.storedB;
    }
    // A null object is answered like a failed lookup: false, with 0 stored.
    EXPECT_FALSE(Call<bool>("NamedFloat_GetFixedIntA", static_cast<EngineObject*>(nullptr), &value));
    EXPECT_EQ(value, 0);
}

}  // namespace
}  // namespace orrery
