/*
 * Checks how a RenderSettingsAsset is read, written and remapped through the engine's transfer
 * functions. A small byte builder lays out the stored form by hand, so the reader is tested
 * against a layout that does not come from the asset's own writer. The fixture creates one asset
 * per test and keeps the failure flag and end position of the last read. Apply notifications are
 * counted through file-level globals, because they outlast a single read. The last part plugs the
 * same asset into the shared round-trip suite, which needs a filled object and a comparison.
 */
#include "gfx/render_settings_asset.h"

#include <gtest/gtest.h>

#include <optional>
#include <cstring>
#include <functional>
#include <vector>

#include "core/memory/memory_label.h"
#include "objects/identity/change_notification.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/stream_test_support.h"
#include "serialize/transfer/transfer_round_trip_suite.h"
#include "services/hooks/change_tracking.h"

namespace orrery {
namespace {

// The change-tracking hooks a test swaps in, restored when reset.
std::optional<ScopedHooks<ChangeTrackingHooks>> g_tracking;

using namespace orrery::testing;

constexpr uint16_t kLabel = 42;

// The stored form, written field by field as another writer would.
struct Stream {
    WriterFixture w;
    template <class T>
    Stream& Put(T v) {
        // The stored width follows from the type of the argument, so callers spell it out:
        // int32_t{0} takes four bytes, uint8_t{1} takes one.
        BinaryStreamWriter_Write(&w.writer, v);
        return *this;
    }
    Stream& Ref() {  // a null reference: file id 0, path id 0
        return Put(int32_t{0}).Put(int64_t{0});
    }
    Stream& Align() {
        BinaryStreamWriter_Align(&w.writer);
        return *this;
    }
    // A list is stored as a signed 32-bit count followed by its items, so {5} takes 8 bytes and an
    // empty list takes 4.
    Stream& Words(std::vector<uint32_t> words) {
        Put(static_cast<int32_t>(words.size()));
        for (uint32_t v : words) Put(v);
        return *this;
    }
};

// Everything of the asset, with the mode slots' refMode set to 10 + stream
// position, the given mask words and the two apply flags.
std::vector<uint8_t> AssetBytes(std::vector<uint32_t> maskWords, uint8_t apply, uint8_t apply2,
                                int32_t objectListCount = 0) {
    Stream s;
    // Each slot is a 4-byte refMode plus a 12-byte null reference, 16 bytes in all. The truncation
    // test computes an offset from this size, so the two must change together.
    for (int i = 0; i < 7; ++i) s.Put(int32_t{10 + i}).Ref();
    s.Put(int32_t{3});       // defaultMode
    s.Put(objectListCount);  // objectList
    for (int i = 0; i < objectListCount; ++i) s.Ref();
    s.Put(int32_t{0});                                // extraList
    s.Put(int32_t{-5}).Ref().Ref();                   // indexA, refA, refB
    s.Put(int32_t{6}).Put(1.0f).Put(2.0f).Put(3.0f);  // valueB, vectorValue
    for (int i = 0; i < 3; ++i)
        s.Put(int32_t{i})
            .Put(int32_t{i + 1})
            .Put(int32_t{i + 2})
            .Put(uint8_t{1})
            .Put(uint8_t{0})
            .Put(uint8_t{1})
            .Put(uint8_t{0});
    s.Put(int32_t{1}).Put(int32_t{77}).Words(maskWords).Words({}).Words({5}).Align();  // one mask set
    // The two apply flags share one alignment step, whereas flagG and the last two flags are each
    // aligned on their own. Moving an Align shifts everything that follows.
    s.Put(apply).Put(apply2).Align();
    s.Put(uint8_t{1}).Align();  // flagG
    s.Ref().Put(int32_t{9});    // refC, modeC
    s.Put(uint8_t{1}).Align().Put(uint8_t{1}).Align();
    return s.w.Bytes();
}

struct AssetFixture : ::testing::Test {
    void SetUp() override { asset = RenderSettingsAsset_Create(kLabel); }
    void TearDown() override {
        // The asset lives in memory taken under kLabel, so it is destroyed by an explicit
        // destructor call and the memory goes back under the same label. The hooks and the
        // tracking switch are global and must be reset, or they would leak into later tests.
        asset->~RenderSettingsAsset();
        MemoryLabel_Release(asset, kLabel, __FILE__, __LINE__);
        ClassInstances_SetApplyPass(nullptr);
        g_tracking.reset();
        ChangeTrackingEnabled = 0;
    }
    // Reads into the existing asset, so a second call in the same test starts from the values the
    // first one left.
    void Read(const std::vector<uint8_t>& bytes) {
        ReaderFixture r(bytes);
        RenderSettingsAsset_BinaryRead(asset, &r.reader);
        failed = BinaryStreamReader_Failed(&r.reader);
        position = r.Position();
    }
    RenderSettingsAsset* asset = nullptr;
    bool failed = false;
    int64_t position = 0;
};

TEST_F(AssetFixture, ConstructedDefaults) {
    for (const TypedObjectRef& r : asset->modeRefs) {
        EXPECT_EQ(r.target, 0);
        EXPECT_EQ(r.refMode, 1);
    }
    EXPECT_EQ(asset->defaultMode, 2);
    EXPECT_EQ(asset->indexA, -1);
    EXPECT_EQ(asset->modeC, 1);
    EXPECT_EQ(asset->flagApply, 0);
}

TEST_F(AssetFixture, BinaryReadFillsSlotsInStreamOrderAndEveryField) {
    // The first word is the low half of the mask: bit 0 of word 0 and bit 31 of word 1 give
    // 0x8000000000000001.
    const std::vector<uint8_t> bytes = AssetBytes({0x00000001u, 0x80000000u}, 0, 0);
    Read(bytes);
    EXPECT_FALSE(failed);
    EXPECT_EQ(static_cast<size_t>(position), bytes.size());
    const int32_t expected[7] = {10, 11, 12, 14, 13, 15, 16};  // slot 4 came before slot 3
    for (int i = 0; i < 7; ++i) EXPECT_EQ(asset->modeRefs[i].refMode, expected[i]) << i;
    EXPECT_EQ(asset->defaultMode, 3);
    EXPECT_EQ(asset->indexA, -5);
    EXPECT_EQ(asset->vectorValue[2], 3.0f);
    // Level i is written as i, i + 1, i + 2, so the third number of level 2 is 4.
    EXPECT_EQ(asset->levels[2].levelModeC, 4);
    EXPECT_EQ(asset->levels[1].levelFlag[2], 1);
    ASSERT_EQ(asset->maskSets.count, 1u);
    EXPECT_EQ(asset->maskSets[0].entryId, 77);
    EXPECT_EQ(WordMask64_Value(asset->maskSets[0].masks[0]), 0x8000000000000001ull);
    EXPECT_EQ(WordMask64_Value(asset->maskSets[0].masks[1]), 0u);
    EXPECT_EQ(WordMask64_Value(asset->maskSets[0].masks[2]), 5u);
    EXPECT_EQ(asset->modeC, 9);
    EXPECT_EQ(asset->flagI, 1);
}

TEST(WordMask64, StoredCountsReadIntoTheMaskOrAreConsumed) {
    struct Case {
        std::vector<uint32_t> words;
        uint64_t expected;
    };
    const Case cases[] = {
        {{}, 0x1111111122222222ull},
        {{7}, 0x1111111100000007ull},
        {{1, 0x80000000u}, 0x8000000000000001ull},
        {{1, 2, 3}, 0x1111111122222222ull},  // consumed, the mask keeps its value
    };
    for (const Case& c : cases) {
        Stream s;
        // The extra word marks where the list ends. The position check proves that it is left
        // unread: three words must stop at 4 + 4 * 3 = 16.
        s.Words(c.words).Put(int32_t{0x5A5A5A5A});
        ReaderFixture r(s.w.Bytes());
        WordMask64 mask{{0x22222222u, 0x11111111u}};
        WordMask64_BinaryRead(&r.reader, &mask);
        EXPECT_EQ(WordMask64_Value(mask), c.expected) << c.words.size();
        EXPECT_EQ(r.Position(), static_cast<int64_t>(4 + 4 * c.words.size()));
        EXPECT_FALSE(BinaryStreamReader_Failed(&r.reader));
    }
    // A negative count reads nothing and fails the stream.
    Stream s;
    s.Put(int32_t{-1}).Put(uint32_t{9});
    ReaderFixture r(s.w.Bytes());
    WordMask64 mask{{1, 2}};
    WordMask64_BinaryRead(&r.reader, &mask);
    EXPECT_TRUE(BinaryStreamReader_Failed(&r.reader));
    EXPECT_EQ(WordMask64_Value(mask), 0x0000000200000001ull);
}

// The hook lambdas capture nothing, so they report through these globals, which the test resets
// before each read.
int g_applyCalls = 0;
uint8_t g_applyValue = 0xFF;
int g_dirtyCalls = 0;
uint32_t g_flagsWord = kChangeFlagTracked;

TEST_F(AssetFixture, ApplyFlagsNotifyAndApplyOnlyOnChange) {
    ChangeTrackingHooks hooks;
    hooks.flags = [](void*) { return &g_flagsWord; };
    hooks.markDirty = [](void*, uint32_t) { ++g_dirtyCalls; };
    g_tracking.emplace(g_changeTrackingHooks, hooks);
    ChangeTrackingEnabled = 1;
    ClassInstances_SetApplyPass([](uint8_t v) {
        ++g_applyCalls;
        g_applyValue = v;
    });
    struct Case {
        uint8_t apply, apply2;
        int applies, dirty;
        uint8_t lastValue;
    };
    // From the stored state {0, 0}: unchanged flags do nothing; a changed
    // flagApply2 applies the current flagApply.
    const Case cases[] = {{0, 0, 0, 0, 0xFF}, {0, 1, 1, 1, 0}, {1, 1, 1, 1, 1}, {1, 0, 1, 1, 1}};
    // The cases build on each other, since each read compares with the flags left by the one
    // before. In the last case flagApply2 goes from 1 to 0 while flagApply stays 1, so the pass
    // runs once with 1. Reordering the table changes the expected counts.
    for (const Case& c : cases) {
        g_applyCalls = g_dirtyCalls = 0;
        g_applyValue = 0xFF;
        Read(AssetBytes({}, c.apply, c.apply2));
        EXPECT_EQ(g_applyCalls, c.applies) << int(c.apply) << int(c.apply2);
        EXPECT_EQ(g_dirtyCalls, c.dirty);
        EXPECT_EQ(g_applyValue, c.lastValue);
        EXPECT_EQ(asset->flagApply, c.apply);
        EXPECT_EQ(asset->flagApply2, c.apply2);
    }
}

TEST_F(AssetFixture, TruncatedOrOversizedListsFailWithoutReading) {
    const std::vector<uint8_t> bytes = AssetBytes({}, 0, 0, 3);
    std::vector<uint8_t> bad = bytes;
    // The objectList count follows seven 16-byte slots and the 4-byte defaultMode, at byte 116.
    // Setting its highest byte turns 3 into 0x40000003.
    const size_t countAt = 7 * 16 + 4;
    bad[countAt + 3] = 0x40;  // a count far beyond the data
    Read(bad);
    EXPECT_TRUE(failed);
    EXPECT_EQ(asset->objectList.count, 0u);
    // Each cut is shorter than the full data, so the read must report failure wherever it lands,
    // inside a slot, a list or a late field.
    for (size_t cut = 1; cut < bytes.size(); cut += 37) {
        Read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_TRUE(failed) << cut;
    }
}

class Remapper : public InstanceIdRemapper {
public:
    // Negating the id makes a remapped reference easy to tell from an untouched one, and the two
    // logs record the order of the calls and the flags passed with each.
    const int32_t* Remap(int32_t* scratch, int32_t id, uint32_t flags) override {
        seen.push_back(id);
        flagsSeen.push_back(flags);
        *scratch = -id;
        return scratch;
    }
    std::vector<int32_t> seen;
    std::vector<uint32_t> flagsSeen;
};

TEST_F(AssetFixture, RemapVisitsEveryReferenceInStreamOrder) {
    // Every reference gets its own number, so the logged sequence shows the order directly. Slot 4
    // holds 5 and is visited before slot 3, which holds 4.
    for (int i = 0; i < 7; ++i) asset->modeRefs[i].target = i + 1;
    LabeledArray_PushBack(asset->objectList, 20);
    LabeledArray_PushBack(asset->extraList, 30);
    LabeledArray_PushBack(asset->extraList, 31);
    asset->refA = 40;
    asset->refB = 41;
    asset->refC = 42;
    Remapper remapper;
    RemapContext context;
    context.remapper = &remapper;
    context.writeBack = 1;
    RenderSettingsAsset_RemapTransfer(asset, &context);
    EXPECT_EQ(remapper.seen, (std::vector<int32_t>{1, 2, 3, 5, 4, 6, 7, 20, 30, 31, 40, 41, 42}));
    EXPECT_EQ(asset->modeRefs[4].target, -5);
    EXPECT_EQ(asset->extraList[1], -31);
    EXPECT_EQ(context.touched, 1);

    int32_t single = 8;
    // The flags given for this one field replace the current value 2 during the call: the remapper
    // sees 0x10, not 0x12. The empty stack afterwards shows that nothing pushed for the call is
    // left behind.
    context.currentFlags = 2;
    ObjectRefField_RemapWithFlags(&context, &single, "single", 0x10);
    EXPECT_EQ(single, -8);
    EXPECT_EQ(remapper.flagsSeen.back(), 0x10u);
    EXPECT_EQ(context.flagsStack.count, 0u);
}

struct RenderSettingsAssetRoundTrip
    : RoundTripTransfers<RenderSettingsAsset_SchemaEntry, RenderSettingsAsset_CheckedEntry,
                         RenderSettingsAsset_BinaryReadEntry, RenderSettingsAsset_BinaryWriteEntry,
                         RenderSettingsAsset_RemapTransfer> {
    using Object = RenderSettingsAsset;
    static Object* Create() { return RenderSettingsAsset_Create(kLabel); }
    static void Destroy(Object* a) { RoundTripPlacedObject<RenderSettingsAsset, kLabel>::Destroy(a); }
    static void Fill(Object& a) {
        // Slots and fields get differing numbers, so two swapped slots or neighbouring fields
        // would show up as a mismatch.
        for (int i = 0; i < kRenderSettingsModeSlots; ++i) a.modeRefs[i] = {-40 - i, 20 + i};
        a.defaultMode = 5;
        LabeledArray_PushBack(a.objectList, -50);
        LabeledArray_PushBack(a.objectList, -51);
        LabeledArray_PushBack(a.extraList, -52);
        a.indexA = 6;
        a.refA = -53;
        a.refB = -54;
        a.valueB = 7;
        a.vectorValue[0] = 1.5f;
        a.vectorValue[1] = -2.5f;
        a.vectorValue[2] = 3.5f;
        for (int i = 0; i < 3; ++i) a.levels[i] = {8 + i, 9 + i, 10 + i, {1, 0, 1, uint8_t(i)}};
        MaskSetEntry entry{11, {{{1, 2}}, {{3, 0}}, {{0, 4}}}};
        LabeledArray_PushBack(a.maskSets, entry);
        a.flagApply = 1;
        a.flagApply2 = 1;
        a.flagG = 1;
        a.refC = -55;
        a.modeC = 12;
        a.flagH = 1;
        a.flagI = 1;
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        ExpectSameMembers(a, b, &Object::modeRefs, &Object::defaultMode);
        // The counts are asserted first because a failed ASSERT leaves this function, which keeps
        // the loop from indexing past the end of the shorter list.
        ASSERT_EQ(a.objectList.count, b.objectList.count);
        for (uint64_t i = 0; i < a.objectList.count; ++i) EXPECT_EQ(a.objectList[i], b.objectList[i]);
        ASSERT_EQ(a.extraList.count, b.extraList.count);
        for (uint64_t i = 0; i < a.extraList.count; ++i) EXPECT_EQ(a.extraList[i], b.extraList[i]);
        ExpectSameMembers(a, b, &Object::indexA, &Object::refA, &Object::refB, &Object::valueB,
                          &Object::vectorValue, &Object::levels);
        ASSERT_EQ(a.maskSets.count, b.maskSets.count);
        for (uint64_t i = 0; i < a.maskSets.count; ++i)
            EXPECT_EQ(std::memcmp(&a.maskSets[i], &b.maskSets[i], sizeof(MaskSetEntry)), 0);
        ExpectSameMembers(a, b, &Object::flagApply, &Object::flagApply2, &Object::flagG, &Object::refC,
                          &Object::modeC, &Object::flagH, &Object::flagI);
    }
    static constexpr size_t kTrailingPadding = 3;  // flagI ends it
};

}  // namespace

namespace testing {
// The leading :: is needed because plain testing means orrery::testing here, not the GoogleTest
// namespace.
INSTANTIATE_TYPED_TEST_SUITE_P(RenderSettingsAsset, TransferRoundTrip,
                               ::testing::Types<RenderSettingsAssetRoundTrip>);
}  // namespace testing
}  // namespace orrery
