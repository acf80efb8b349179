/*
 * Checks the by-name reads, the handle lookup and the bounds rule of value blocks. Three of the
 * tests build a TestProvider over the same feature table; it registers itself under kId when
 * constructed and leaves the registry when destroyed, so it must stay in scope while the reads
 * run. The last test needs no registry and calls FeatureValueBlock_Find on blocks laid out by
 * hand. Out areas are filled with marker values first, so an unwanted write shows up.
 */
#include "display/peripheral_registry.h"

#include <gtest/gtest.h>

#include <cstring>

#include "display/peripheral_test_support.h"

namespace orrery {
namespace {

using peripheral_test::Bytes;
using peripheral_test::Feature;
using peripheral_test::TestProvider;

// Both halves are nonzero and differ, so the refill test can tell that only the low half, 0x42,
// reaches FillSnapshot. kId + 1 stands for an id that nobody registered.
constexpr uint64_t kId = 0x1234567800000042ull;

// Holds a ShortString for one scope. get() points into this object, so the Name must outlive the
// call that uses it.
struct Name {
    explicit Name(const char* text) { ShortString_ConstructFromBuffer(s, text, std::strlen(text), 1); }
    ~Name() { ShortString_Destroy(s); }
    const ShortString* get() const { return &s; }
    ShortString s;
};

// Each row gives name, kind, current bytes and snapshot bytes. A row's position is its feature
// index: "serial" is the fifth row, and the handle test expects index 4, so a row put in before it
// breaks that test. "pressed" holds the byte 2 to show that a bool read answers 1 for any nonzero
// byte it meets here.
std::vector<Feature> Features() {
    const float two[2] = {1.5f, -2};
    const float three[3] = {1, 2, 3};
    std::vector<uint8_t> block(16);
    // Runs from 0xA0 to 0xAF, so the last byte proves that the whole block is reachable.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(0xA0 + i);
    return {
        {"pressed", FeatureKind_Bool, {2}, {0}},
        {"count", FeatureKind_Scalar32, Bytes(int32_t{-7}), Bytes(int32_t{70})},
        {"stick", FeatureKind_Float2, Bytes(two), Bytes(two)},
        {"position", FeatureKind_Float3, Bytes(three), {}},
        {"serial", FeatureKind_Bytes, block, {}},
        {"word", FeatureKind_Word32, Bytes(uint32_t{0xDEADBEEF}), Bytes(uint32_t{0xFEEDF00D})},
        {"absent", FeatureKind_Bool, {}, {}},
    };
}

// Each current-value read against each feature: only the matching kind
// writes, and a failing read leaves the out area as it was.
TEST(PeripheralRegistryTest, CurrentReadsAcceptOnlyTheirKind) {
    TestProvider provider(kId, Features());
    // The expected bytes also carry the expected answer: an empty vector means the read must
    // return false and write nothing.
    struct Case {
        const char* name;
        bool (*read)(uint64_t, const ShortString*, void*);
        const char* feature;
        std::vector<uint8_t> expected;  // empty: false
    };
    // The typed reads take uint8_t* or float*, so these lambdas adapt them to the table's void*
    // signature. They capture nothing, which is what lets them convert to a plain function
    // pointer.
    const auto boolRead = [](uint64_t id, const ShortString* n, void* o) {
        return PeripheralFeature_ReadBool(id, n, static_cast<uint8_t*>(o));
    };
    const auto float2 = [](uint64_t id, const ShortString* n, void* o) {
        return PeripheralFeature_ReadFloat2(id, n, static_cast<float*>(o));
    };
    const auto float3 = [](uint64_t id, const ShortString* n, void* o) {
        return PeripheralFeature_ReadFloat3(id, n, static_cast<float*>(o));
    };
    const float two[2] = {1.5f, -2};
    // Reader B writes 12 bytes even for a two-float feature, so the third float must come out as 0
    // and not as the 0xCC filling.
    const float twoWidened[3] = {1.5f, -2, 0};
    const float three[3] = {1, 2, 3};
    const Case cases[] = {
        {"bool widened to 1", boolRead, "pressed", {1}},
        {"bool of a scalar", boolRead, "count", {}},
        {"bool without value", boolRead, "absent", {}},
        {"bool of unknown name", boolRead, "nothing", {}},
        {"two floats", float2, "stick", Bytes(two)},
        {"two floats of three", float2, "position", {}},
        {"three floats", float3, "position", Bytes(three)},
        {"reader A scalar", &PeripheralFeature_ReadWithReaderA, "count", Bytes(int32_t{-7})},
        {"reader A of a bool", &PeripheralFeature_ReadWithReaderA, "pressed", {}},
        {"reader B three", &PeripheralFeature_ReadWithReaderB, "position", Bytes(three)},
        {"reader B two", &PeripheralFeature_ReadWithReaderB, "stick", Bytes(twoWidened)},
        {"delegated", &PeripheralFeature_ReadDelegated, "count", Bytes(int32_t{-7})},
        {"delegated of floats", &PeripheralFeature_ReadDelegated, "stick", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Four bytes larger than the longest expected value (12), so a read that writes too far
        // changes a marker byte.
        uint8_t out[16];
        std::memset(out, 0xCC, sizeof out);
        Name name(c.feature);
        EXPECT_EQ(c.read(kId, name.get(), out), !c.expected.empty());
        for (size_t i = 0; i < sizeof out; ++i)
            EXPECT_EQ(out[i], i < c.expected.size() ? c.expected[i] : 0xCC) << i;
        // A null name, or a peripheral nobody serves, finds nothing.
        std::memset(out, 0xCC, sizeof out);
        EXPECT_FALSE(c.read(kId, nullptr, out));
        EXPECT_FALSE(c.read(kId + 1, name.get(), out));
        EXPECT_EQ(out[0], 0xCC);
    }
}

// The steps share one provider and depend on their order: the key in place goes from 5 to 9, stays
// 9 through both failed refills, and becomes 12 at the first bool read.
TEST(PeripheralRegistryTest, SnapshotReadsRefillOnlyForAnotherKey) {
    TestProvider provider(kId, Features());
    // Marks the block as already holding key 5, so the first read must not ask for a refill.
    provider.state().SnapshotKey = 5;
    Name count("count");
    uint32_t value = 0;
    EXPECT_TRUE(PeripheralFeature_ReadSnapshotScalar32(kId, count.get(), 5, &value));
    EXPECT_EQ(value, 70u);
    EXPECT_EQ(provider.fills, 0);

    // The provider moves the key to 9 but leaves the bytes alone, so the value is still 70; the
    // counters are what prove the refill.
    EXPECT_TRUE(PeripheralFeature_ReadSnapshotScalar32(kId, count.get(), 9, &value));
    EXPECT_EQ(provider.fills, 1);
    EXPECT_EQ(provider.lastFillId, 0x42u);  // the low half of the id
    EXPECT_EQ(provider.lastFillKey, 9u);

    // A refill that reports success but leaves another key in place fails.
    provider.fillSetsKey = false;
    // 1 differs from the stored 70, so a write by the failing read would be seen.
    value = 1;
    EXPECT_FALSE(PeripheralFeature_ReadSnapshotScalar32(kId, count.get(), 11, &value));
    EXPECT_EQ(provider.fills, 2);
    EXPECT_EQ(value, 1u);
    // A refill that fails.
    provider.fillSetsKey = true;
    provider.fillStatus = 3;
    EXPECT_FALSE(PeripheralFeature_ReadSnapshotScalar32(kId, count.get(), 12, &value));
    EXPECT_EQ(value, 1u);
    // Key 9 is still in place, so the next read for 12 refills once and the reads after it find
    // their key there.
    provider.fillStatus = 0;

    Name pressed("pressed"), word("word"), stick("stick"), position("position");
    // Starts nonzero because the snapshot bool is 0; otherwise a read that wrote nothing would
    // pass.
    uint8_t flag = 7;
    EXPECT_TRUE(PeripheralFeature_ReadSnapshotBool(kId, pressed.get(), 12, &flag));
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(PeripheralFeature_ReadSnapshotWord32(kId, word.get(), 12, &value));
    EXPECT_EQ(value, 0xFEEDF00Du);
    float pair[2] = {};
    EXPECT_TRUE(PeripheralFeature_ReadSnapshotFloat2(kId, stick.get(), 12, pair));
    EXPECT_EQ(pair[0], 1.5f);
    EXPECT_TRUE(PeripheralFeature_ReadSnapshotDelegatedB(kId, stick.get(), 12, pair));
    EXPECT_TRUE(PeripheralFeature_ReadSnapshotDelegatedA(kId, count.get(), 12, &value));
    EXPECT_EQ(value, 70u);
    // No snapshot value for this feature.
    float triple[3] = {};
    EXPECT_FALSE(PeripheralFeature_ReadSnapshotFloat2(kId, position.get(), 12, triple));
    EXPECT_FALSE(PeripheralFeature_ReadSnapshotScalar32(kId, nullptr, 12, &value));
}

TEST(PeripheralRegistryTest, HandlesBytesAndExistence) {
    TestProvider provider(kId, Features());
    Name serial("serial"), missing("missing"), empty("");
    // Every field starts with a value the lookup would not produce, which shows that id and index
    // are written and the padding is not.
    FeatureHandle handle{1, 2, 0xABCD};
    EXPECT_TRUE(PeripheralFeature_FindHandle(kId, serial.get(), &handle));
    EXPECT_EQ(handle.id, kId);
    EXPECT_EQ(handle.index, 4u);
    EXPECT_EQ(handle.padding, 0xABCDu);
    EXPECT_FALSE(PeripheralFeature_FindHandle(kId, missing.get(), &handle));
    EXPECT_FALSE(PeripheralFeature_FindHandle(kId, nullptr, &handle));
    // An empty name is a real name that matches no row, a different path from the null name above.
    EXPECT_FALSE(PeripheralFeature_FindHandle(kId, empty.get(), &handle));
    EXPECT_EQ(handle.index, 4u);

    const uint8_t* value = nullptr;
    uint32_t size = 0;
    EXPECT_TRUE(PeripheralFeature_FindBytes(kId, serial.get(), &value, &size));
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(value[15], 0xAF);

    EXPECT_TRUE(Peripheral_Exists(kId));
    EXPECT_FALSE(Peripheral_Exists(kId + 1));
}

// A value block whose offsets point past its end holds no value there.
TEST(PeripheralRegistryTest, ValuesAreBoundedByTheBlock) {
    const uint32_t offsets[3] = {0, 4, 0xFFFFFFF0u};
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const FeatureValueBlock block{3, offsets, bytes, sizeof bytes};
    // The end is inclusive: 0 + 8 equals the block's 8 bytes and passes, while 4 + 5 = 9 below
    // does not.
    EXPECT_EQ(FeatureValueBlock_Find(&block, 0, 8), bytes);
    EXPECT_EQ(FeatureValueBlock_Find(&block, 1, 4), bytes + 4);
    EXPECT_EQ(FeatureValueBlock_Find(&block, 1, 5), nullptr);
    EXPECT_EQ(FeatureValueBlock_Find(&block, 2, 1), nullptr);
    // Index 3 equals count, so it is refused before any offset could be used.
    EXPECT_EQ(FeatureValueBlock_Find(&block, 3, 1), nullptr);
    // Without a base there is no address to give, even for zero bytes.
    const FeatureValueBlock empty{3, offsets, nullptr, 0};
    EXPECT_EQ(FeatureValueBlock_Find(&empty, 0, 0), nullptr);
}

}  // namespace
}  // namespace orrery
