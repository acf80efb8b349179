// The peripheral entry points as scripts call them on a started library:
// names passed as managed string views, results in the caller's out areas
// and byte buffers, against a test provider.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bindings/script7/peripheral_bindings.h"
#include "display/peripheral_test_support.h"
#include "library/script_call_test_support.h"
#include "scripting/managed_arrays.h"

namespace orrery {
namespace {

using peripheral_test::Bytes;
using peripheral_test::TestProvider;

constexpr uint64_t kId = 0x0000000900000031ull;

class PeripheralCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        std::vector<uint8_t> serial(16);
        for (size_t i = 0; i < serial.size(); ++i) serial[i] = static_cast<uint8_t>(i + 1);
        const float stick[2] = {0.25f, 0.5f};
        provider = std::make_unique<TestProvider>(
            kId, std::vector<peripheral_test::Feature>{
                     {"trigger", FeatureKind_Bool, {2}, {1}},
                     {"serial", FeatureKind_Bytes, serial, {}},
                     {"stick", FeatureKind_Float2, Bytes(stick), Bytes(stick)},
                     {"count", FeatureKind_Scalar32, Bytes(int32_t{12}), Bytes(int32_t{34})},
                 });
    }
    void TearDown() override {
        provider.reset();
        ScriptCallTest::TearDown();
    }
    std::unique_ptr<TestProvider> provider;
};

TEST_F(PeripheralCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingEntry& entry : PeripheralBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(PeripheralCallsTest, NamesFromScripts) {
    const std::u16string trigger = u"trigger";
    ScriptStringView view = View(trigger);
    uint8_t out = 9;
    EXPECT_TRUE(Call<bool>("PeripheralFeature_ReadBool", kId, &view, &out));
    EXPECT_EQ(out, 1);

    struct Case {
        const char* name;
        ScriptStringView view;
    };
    const char16_t lone[] = {u't', 0xD800, u'x'};  // an unpaired surrogate
    const Case cases[] = {
        {"null characters", {nullptr, 7}},
        {"empty text", {trigger.data(), 0}},
        {"unpaired surrogate", {lone, 3}},
        {"another name", {trigger.data(), 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out = 9;
        EXPECT_FALSE(Call<bool>("PeripheralFeature_ReadBool", kId, &c.view, &out));
        EXPECT_EQ(out, 9);
        FeatureHandle handle{5, 6, 7};
        EXPECT_FALSE(Call<bool>("PeripheralFeature_FindHandle", kId, &c.view, &handle));
        EXPECT_EQ(handle.id, 5u);
        EXPECT_FALSE(Call<bool>("PeripheralFeature_ReadDelegated", kId, &c.view, static_cast<void*>(&out)));
        EXPECT_EQ(out, 9);
    }
    // Nobody serves this id.
    EXPECT_FALSE(Call<bool>("PeripheralFeature_ReadBool", kId + 1, &view, &out));
    EXPECT_TRUE(Call<bool>("Peripheral_Exists", kId));
    EXPECT_FALSE(Call<bool>("Peripheral_Exists", kId + 1));
}

TEST_F(PeripheralCallsTest, HandlesAndSnapshots) {
    const std::u16string stick = u"stick", count = u"count";
    ScriptStringView stickView = View(stick), countView = View(count);
    FeatureHandle handle{0, 0, 0x5A5A5A5A};
    EXPECT_TRUE(Call<bool>("PeripheralFeature_FindHandle", kId, &stickView, &handle));
    EXPECT_EQ(handle.id, kId);
    EXPECT_EQ(handle.index, 2u);
    EXPECT_EQ(handle.padding, 0x5A5A5A5Au);

    float pair[2] = {};
    EXPECT_TRUE(Call<bool>("PeripheralFeature_ReadFloat2", kId, &stickView, pair));
    EXPECT_EQ(pair[1], 0.5f);
    float triple[3] = {9, 9, 9};
    EXPECT_FALSE(Call<bool>("PeripheralFeature_ReadFloat3", kId, &stickView, triple));
    EXPECT_EQ(triple[0], 9);

    uint32_t value = 0;
    EXPECT_TRUE(Call<bool>("PeripheralFeature_ReadSnapshotScalar32", kId, &countView, uint64_t{77}, &value));
    EXPECT_EQ(value, 34u);
    EXPECT_EQ(provider->fills, 1);
    EXPECT_TRUE(Call<bool>("PeripheralFeature_ReadSnapshotScalar32", kId, &countView, uint64_t{77}, &value));
    EXPECT_EQ(provider->fills, 1);
    int32_t scalar = 0;
    EXPECT_TRUE(Call<bool>("PeripheralFeature_ReadWithReaderA", kId, &countView, static_cast<void*>(&scalar)));
    EXPECT_EQ(scalar, 12);
}

// The byte buffer is written back whatever the result.
TEST_F(PeripheralCallsTest, ByteBlocksLandInTheBufferOrAreHandedOver) {
    const std::u16string serial = u"serial", missing = u"missing";
    ScriptStringView serialView = View(serial), missingView = View(missing);

    uint8_t roomy[32] = {};
    ManagedListBuffer buffer{roomy, 32, 0, -1};
    EXPECT_TRUE(Call<bool>("PeripheralFeature_ReadBytes", kId, &serialView, &buffer));
    EXPECT_EQ(buffer.data, roomy);
    EXPECT_EQ(buffer.length, 16);
    EXPECT_EQ(buffer.status, kBindingArrayCopied);
    EXPECT_EQ(buffer.size, -1);  // the count field is not touched
    EXPECT_EQ(roomy[0], 1);
    EXPECT_EQ(roomy[15], 16);
    EXPECT_EQ(roomy[16], 0);

    uint8_t tight[8] = {};
    ManagedListBuffer small{tight, 8, 0, -1};
    EXPECT_TRUE(Call<bool>("PeripheralFeature_ReadBytes", kId, &serialView, &small));
    EXPECT_EQ(small.length, 16);
    EXPECT_EQ(small.status, kBindingArrayAdopted);
    auto* holder = static_cast<LabeledBlob*>(small.data);
    EXPECT_EQ(static_cast<uint8_t*>(holder->data)[15], 16);
    EXPECT_EQ(tight[0], 0);
    MemoryLabel_Release(holder->data, holder->label, __FILE__, __LINE__);
    MemoryLabel_Release(holder, kMemoryLabelTemp, __FILE__, __LINE__);

    ManagedListBuffer empty{nullptr, 0, 0, -1};
    EXPECT_FALSE(Call<bool>("PeripheralFeature_ReadBytes", kId, &missingView, &empty));
    EXPECT_EQ(empty.status, kBindingArrayEmpty);
    EXPECT_EQ(empty.length, 0);

    uint8_t kept[4] = {4, 3, 2, 1};
    ManagedListBuffer unchanged{kept, 4, 0, -1};
    EXPECT_FALSE(Call<bool>("PeripheralFeature_ReadBytes", kId, &missingView, &unchanged));
    EXPECT_EQ(unchanged.data, kept);
    EXPECT_EQ(unchanged.length, 4);
    EXPECT_EQ(unchanged.status, 0);
    EXPECT_EQ(kept[0], 4);
}

}  // namespace
}  // namespace orrery
