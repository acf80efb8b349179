/*
 * Runs draws through a DrawBatchContext and checks which callback calls and device calls come out.
 * The fixture installs a recording device, then starts the context on an empty item list. Items
 * carry callbacks that log into the globals g_calls and g_batches, so a test adds items, draws
 * them by index, flushes, and compares the logs. A pending batch reaches the log only when
 * something flushes it, so an empty log after a draw shows that the entry is still waiting. Tests
 * with a table of cases restart the list, context and logs for each row but keep the one device.
 */
#include "render/passes/draw_batch_context.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/material.h"
#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"

namespace orrery {
namespace {

// One logged callback call. The defaulted equality lets a test compare the whole call sequence in
// a single EXPECT_EQ.
struct Call {
    bool batch;
    uint32_t firstItem;
    uint32_t count;  // 16-byte elements handed over
    int32_t passArgument;
    bool operator==(const Call&) const = default;
};
// The logs are globals because the draw callbacks are plain functions and receive no pointer to
// the fixture. BeginCase clears them.
std::vector<Call> g_calls;
std::vector<std::vector<DrawBatchEntry>> g_batches;

void DrawOne(DrawItemList*, uint32_t index, int32_t passArgument, uint32_t) {
    g_calls.push_back({false, index, 1, passArgument});
}
void DrawBatch(DrawItemList*, const DrawBatchEntry* entries, uint32_t count, int32_t passArgument,
               const BatchDrawFlags*) {
    // For an instanced batch, count includes the per-instance vectors, so it can exceed the number
    // of items drawn.
    g_calls.push_back({true, entries[0].itemIndex, count, passArgument});
    // Copies the elements, so a test can still read them once the context has emptied its pending
    // batch.
    g_batches.emplace_back(entries, entries + count);
}
// Logs the same as DrawOne but is a different function, so items that use it fail the batch's
// callback comparison.
void OtherDrawOne(DrawItemList* l, uint32_t i, int32_t p, uint32_t s) { DrawOne(l, i, p, s); }

// The high half is 1, not 0xFFFF, so the key counts as a selected pass.
constexpr int32_t kPass = 0x00010002;

struct DrawBatching : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
    DrawItemList list;
    DrawBatchContext context;

    void SetUp() override {
        // The device has to be installed before BeginCase, because DrawBatchContext_Init takes the
        // global device.
        previous = SetGraphicsDevice(&device);
        BeginCase();
    }
    void TearDown() override {
        EndCase();
        SetGraphicsDevice(previous);
    }
    // A fresh item list and context; tables of cases start each case with it
    // (the device stays the fixture's).
    void BeginCase() {
        g_calls.clear();
        g_batches.clear();
        LabeledArray_Init(list.items, 1);
        DrawBatchContext_Init(&context, nullptr, &list, 0, 0, 7);
        // A context without a selected pass skips its draws, and one without the batching flag
        // draws each item alone, so both are set here for the tests that don't care.
        context.passKey = kPass;
        context.contextFlags = kContextFlagBatching;
    }
    // Frees the item list. A table test calls this before BeginCase, since SetUp has already
    // started a case and BeginCase initializes the list anew.
    void EndCase() { LabeledArray_FreeAndReset(list.items); }
    // An item of the renderer kind with the two batch keys (key 0 bit 0 set:
    // may batch).
    uint32_t AddItem(uint32_t kind, uint32_t key0, uint32_t key1, DrawItemDrawCallback one = DrawOne) {
        DrawItem item{};
        item.nodeData.nodeFlags = kind;
        item.batchKeys[0] = key0;
        item.batchKeys[1] = key1;
        item.drawCallback = one;
        item.batchCallback = DrawBatch;
        // Bit 0 clear marks an item with a single record; the count sits above it, so 6u << 1 is
        // read back as firstElementCount 6.
        item.sharedRef.firstCountWord = 6u << 1;
        item.transformByte = 3;
        LabeledArray_PushBack(list.items, item);
        return static_cast<uint32_t>(list.items.count - 1);
    }
    void Draw(uint32_t index, uint32_t subItem = 0) {
        DrawBatchContext_AddDraw(&context, {index, subItem, 0});
    }
};

// Even with batching on, a batch that holds only one entry when flushed uses the item's draw
// callback, not its batch callback.
TEST_F(DrawBatching, ASingleEntryGoesThroughTheItemTransformAndTheDrawOneCallback) {
    const uint32_t a = AddItem(1, 1, 5);
    Draw(a);
    DrawBatchContext_FlushPending(&context);
    EXPECT_EQ(g_calls, (std::vector<Call>{{false, a, 1, kPass}}));
    EXPECT_EQ(ExpectCall<device_call::SetItemTransform>(device).transformByte, 3);
    EXPECT_EQ(context.firstElementCount, 6u);
}

TEST_F(DrawBatching, BatchesBreakWhereCallbacksOrKeysDiffer) {
    struct Item {
        uint32_t kind, key0, key1;
        bool otherCallback;
    };
    struct Case {
        std::vector<Item> items;
        std::vector<uint32_t> sizes;  // batch sizes in draw order (1: a draw-one call)
    };
    // Kind 3 items may differ in key 0 bit 1, and then even in key 1: keys 1 and 3 differ by 2,
    // just that bit, so {1, 5} and {3, 9} join. Keys 1 and 5 differ by 4, another bit, and split.
    // A clear bit 0 in key 0 keeps even equal items apart.
    const Case cases[] = {
        {{{1, 1, 5, false}, {1, 1, 5, false}, {1, 1, 5, false}}, {3}},
        {{{1, 1, 5, false}, {1, 1, 6, false}, {1, 1, 6, false}}, {1, 2}},  // second key differs
        {{{1, 1, 5, false}, {1, 1, 5, true}}, {1, 1}},                     // other callback
        {{{3, 1, 5, false}, {3, 3, 9, false}, {3, 1, 5, false}}, {3}},     // kind 3, bit 1 only
        {{{1, 1, 5, false}, {1, 3, 5, false}}, {1, 1}},                    // kind 1 never joins
        {{{3, 1, 5, false}, {3, 5, 5, false}}, {1, 1}},                    // differ, not in bit 1
        {{{1, 0, 5, false}, {1, 0, 5, false}}, {1, 1}},                    // may not batch
    };
    for (const Case& c : cases) {
        EndCase();
        BeginCase();
        for (const Item& i : c.items)
            AddItem(i.kind, i.key0, i.key1, i.otherCallback ? OtherDrawOne : DrawOne);
        for (uint32_t i = 0; i < c.items.size(); ++i) Draw(i);
        DrawBatchContext_FlushPending(&context);
        std::vector<uint32_t> sizes;
        for (const Call& call : g_calls) {
            sizes.push_back(call.count);
            // Without instancing, the batch callback is used exactly when more than one entry was
            // collected.
            EXPECT_EQ(call.batch, call.count > 1);
        }
        EXPECT_EQ(sizes, c.sizes) << "case " << (&c - cases);
    }
}

// The inline append stops when the pending array is full, so the entries past the 256 reserved
// take the general path, which has to grow the array instead of splitting the batch. The carried
// words start above 32 bits to show that none of their bits are cut off.
TEST_F(DrawBatching, ABatchPastItsReserveKeepsEveryEntryInOrderWithItsCarriedWord) {
    const uint32_t count = kPendingBatchReserve + 3;
    for (uint32_t i = 0; i < count; ++i) AddItem(1, 1, 5);
    for (uint32_t i = 0; i < count; ++i) DrawBatchContext_AddDraw(&context, {i, 0, 0x100000000ull + i});
    DrawBatchContext_FlushPending(&context);
    ASSERT_EQ(g_batches.size(), 1u);
    ASSERT_EQ(g_batches[0].size(), count);
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(g_batches[0][i].itemIndex, i);
        EXPECT_EQ(g_batches[0][i].carried, 0x100000000ull + i);
    }
}

TEST_F(DrawBatching, RestrictionBitsAndThePassSwitchDecideAboutBatching) {
    struct Case {
        uint32_t contextFlags;
        uint8_t noBatch;
        bool batched;
    };
    // An item's noBatch byte counts only under restriction 8, so the first row batches despite it.
    // Restriction 4 stops batching for every item, and so does 12, as 12 masked with 0xC equals
    // neither 0 nor 8.
    const Case cases[] = {
        {kContextFlagBatching, 1, true},       {0, 0, false},
        {kContextFlagBatching | 8u, 0, true},  {kContextFlagBatching | 8u, 1, false},
        {kContextFlagBatching | 4u, 0, false}, {kContextFlagBatching | 12u, 0, false},
    };
    for (const Case& c : cases) {
        EndCase();
        BeginCase();
        context.contextFlags = c.contextFlags;
        for (int i = 0; i < 2; ++i) {
            const uint32_t index = AddItem(1, 1, 5);
            list.items.data[index].noBatch = c.noBatch;
        }
        Draw(0);
        Draw(1);
        DrawBatchContext_FlushPending(&context);
        EXPECT_EQ(g_calls.size(), c.batched ? 1u : 2u) << c.contextFlags << " " << int(c.noBatch);
    }
}

TEST_F(DrawBatching, InstancedBatchesCarryTheirPerInstanceVectorsAndKeepKind3VariantsApart) {
    context.instancing.instancingId = 4;
    // The masks select 7 + 1 + 2 = 10 vectors per instance: seven bits in 0x7F0, one in 0x800 and
    // two in 0x3000.
    context.perInstanceFlags = kPerInstanceAmbient | kPerInstanceSlot47 | kPerInstanceProbePair;
    float* ambient = GlobalConstantBlock_Vector(context.block, kSlotAmbient);
    // The values are put into the constant block before the draws, as each entry takes its vectors
    // from there when it is added.
    ambient[0] = 42.0f;
    GlobalConstantBlock_Vector(context.block, kSlotProbeVectorPair + 1)[3] = 9.0f;
    const uint32_t a = AddItem(3, 1, 5);
    const uint32_t b = AddItem(3, 1, 5);
    const uint32_t c = AddItem(3, 3, 5);  // variant bit: its own batch when instanced
    // This number arrives at the device as the instancing texture id. All three items share it, so
    // one bind serves both batches.
    for (uint32_t i : {a, b, c}) list.items.data[i].sharedRef.secondCount = 77;
    Draw(a);
    Draw(b);
    Draw(c);
    DrawBatchContext_FlushPending(&context);
    ASSERT_EQ(g_batches.size(), 2u);
    // Entry, 7 ambient vectors, slot 47, the pair; then the second entry.
    ASSERT_EQ(g_batches[0].size(), 1u + 7 + 1 + 2 + 1);
    // The elements after the first entry hold raw floats, not entries, so they are copied out as
    // 16 bytes. Element 0 is entry a, 1 to 7 are ambient, 8 is slot 47, 9 and 10 are the pair, and
    // 11 is entry b.
    float first[4];
    std::memcpy(first, &g_batches[0][1], 16);
    EXPECT_EQ(first[0], 42.0f);
    float pairB[4];
    std::memcpy(pairB, &g_batches[0][10], 16);
    EXPECT_EQ(pairB[3], 9.0f);
    EXPECT_EQ(g_batches[0][11].itemIndex, b);
    EXPECT_EQ(g_batches[1].size(), 1u + 10);
    // A single instanced entry still goes to the batch callback; the texture
    // is handed to the device once.
    EXPECT_TRUE(g_calls[1].batch);
    ExpectCallCount<device_call::BindInstancingTexture>(device, 1);
    EXPECT_EQ(ExpectCall<device_call::BindInstancingTexture>(device).textureId.value, 77u);
}

TEST_F(DrawBatching, NoSelectedPassSkipsTheDrawAndASelectedOneAppliesTheSheet) {
    const uint32_t a = AddItem(1, 1, 5);
    const float v[4] = {1, 2, 3, 4};
    DrawBatchContext_SetVectorSlot(&context, BuiltinVectorId(kSlotItemVector), v);
    // The high half 0xFFFF means no pass is selected: the draw is dropped, and the recorded value
    // is discarded with it instead of leaking into the next pass.
    context.passKey = static_cast<int32_t>(0xFFFF0001u);
    Draw(a);
    DrawBatchContext_FlushPending(&context);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(context.sheet.names.count, 0u);
    ExpectCallCount<device_call::ApplyPropertySheet>(device, 0);

    context.passKey = kPass;
    DrawBatchContext_SetVectorSlot(&context, BuiltinVectorId(kSlotItemVector), v);
    // The first draw applies the one recorded value. The second finds the sheet empty but
    // appliedCount still 1, so it applies the empty sheet to clear the device. The third has
    // nothing to commit, which makes two applies, and all three entries still share one batch.
    Draw(a);
    Draw(a);  // the device learns once that nothing is recorded any more
    Draw(a);
    DrawBatchContext_FlushPending(&context);
    ExpectCallCount<device_call::ApplyPropertySheet>(device, 2);
    EXPECT_EQ(ExpectCall<device_call::ApplyPropertySheet>(device).ids,
              std::vector<int32_t>{static_cast<int32_t>(BuiltinVectorId(kSlotItemVector))});
    EXPECT_TRUE(ExpectCall<device_call::ApplyPropertySheet>(device, 1).ids.empty());
    EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(DrawBatching, CachedWritersFlushOnlyForAChange) {
    const uint32_t a = AddItem(1, 1, 5);
    const float v[4] = {1, 2, 3, 4};
    DrawBatchContext_SetVectorSlot47(&context, v);
    Draw(a);
    Draw(a);
    DrawBatchContext_SetVectorSlot47(&context, v);  // same value: the batch stays pending
    EXPECT_TRUE(g_calls.empty());
    // Only the last component differs, so the comparison has to cover all four. The pending batch
    // is drawn before the new value reaches the block.
    const float w[4] = {1, 2, 3, 5};
    DrawBatchContext_SetVectorSlot47(&context, w);
    EXPECT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(GlobalConstantBlock_Vector(context.block, kSlotItemVector)[3], 5.0f);

    KeywordMask keywords = 0;
    ShaderGlobals globals{nullptr, &keywords};
    // The cache starts with zero vectors and flag 1, the same as the first update passes, so that
    // update must leave the two pending draws alone.
    AmbientCache cache{&context, &globals, {}, 1};
    float ambient[7][4] = {};
    Draw(a);
    Draw(a);
    AmbientCache_Update(&cache, ambient, 1);  // unchanged block and flag
    EXPECT_EQ(g_calls.size(), 1u);
    ambient[6][3] = 1.0f;
    AmbientCache_Update(&cache, ambient, 0);
    EXPECT_EQ(g_calls.size(), 2u);
    EXPECT_TRUE(KeywordMask_Test(&globals, kKeywordItemAmbient));
    EXPECT_EQ(GlobalConstantBlock_Vector(context.block, kSlotAmbient + 6)[3], 1.0f);
}

TEST_F(DrawBatching, AmbientChoiceByProbeModeAndSourceKind) {
    KeywordMask keywords = 0;
    ShaderGlobals globals{nullptr, &keywords};
    ProbeQuery source;
    float ambient[27];
    for (int i = 0; i < 27; ++i) ambient[i] = float(i + 1);
    // This must come before the case table, which copies source.packed when it is built.
    ProbeQuery_Setup(&source, ambient, 0.0f);  // no probes published: ambient answers
    ProbeBlockEntry blocks[2] = {};
    blocks[0].vectors[0][0] = 7.0f;
    blocks[0].valid = 1;
    g_environmentAmbient[0][0] = 9.0f;
    struct Case {
        uint32_t probeMode;
        int32_t block;
        int32_t kind;
        float first;   // x of the first vector written to slot 68
        bool perItem;  // keyword bit 16: not the default block
    };
    // Probe mode 2 looks only at the renderer's own block: the first row uses it although source
    // kind 0 would give the default, and the next two fall back to the default although kind 1 has
    // a stored ambient. In mode 0 the source kind decides.
    const Case cases[] = {
        {2, 0, 0, 7.0f, true},                           // the renderer's own block
        {2, 1, 1, kDefaultAmbientVectors[0][0], false},  // a block never filled: the default
        {2, 5, 1, kDefaultAmbientVectors[0][0], false},  // a block index past the blocks
        {0, -1, 0, kDefaultAmbientVectors[0][0], false},
        {0, -1, 7, kDefaultAmbientVectors[0][0], false},
        {0, -1, 1, source.packed[0][0], true},
        {0, -1, 2, 4.0f, true},  // blended (here: the ambient set) and packed: c3 of red
        {0, -1, 5, 9.0f, true},
    };
    for (const Case& c : cases) {
        AmbientCache cache{&context, &globals, {}, 2};  // a flag no call passes: every case writes
        // The probe mode occupies flag bits 15 to 17, so mode 2 is stored as 0x10000.
        AmbientRenderer renderer{c.probeMode << 15, c.block, {{0, 0, 0, 0}, -1, 0}};
        AmbientCache_SelectForItem(&cache, &source, blocks, 2, c.kind, &renderer);
        EXPECT_EQ(GlobalConstantBlock_Vector(context.block, kSlotAmbient)[0], c.first) << (&c - cases);
        EXPECT_EQ(KeywordMask_Test(&globals, kKeywordItemAmbient), c.perItem) << (&c - cases);
    }
    // The environment ambient is a global that outlives this test, so it is zeroed again for the
    // others.
    std::memset(g_environmentAmbient, 0, sizeof(g_environmentAmbient));
}

TEST_F(DrawBatching, ProbePairsFromTheRendererOrOneZeroPair) {
    ProbePairRenderer r{};
    r.probeIndices[0] = r.probeIndices[1] = 3;
    r.pair[1][2] = 5.0f;
    DrawBatchContext_SelectProbeVectorPair(&context, &r);
    EXPECT_EQ(GlobalConstantBlock_Vector(context.block, 67)[2], 5.0f);
    // 0xFFFD is the highest valid index. One invalid index is enough, but the zero pair also needs
    // the override flag.
    r.probeIndices[1] = 0xFFFE;  // invalid and overridden: zeros, once
    r.overrideFlag = 1;
    DrawBatchContext_SelectProbeVectorPair(&context, &r);
    EXPECT_EQ(GlobalConstantBlock_Vector(context.block, 67)[2], 0.0f);
    // Marks the block directly, behind the context's back: a second write of the zero pair would
    // wipe out the 8.
    GlobalConstantBlock_Vector(context.block, 67)[2] = 8.0f;
    DrawBatchContext_SelectProbeVectorPair(&context, &r);
    EXPECT_EQ(GlobalConstantBlock_Vector(context.block, 67)[2], 8.0f);
    // The pair equals the one from the first call and still has to be written again, so that
    // earlier send must not count as current after the zero pair. Using it also rearms the zero
    // pair by clearing zeroPairSent.
    r.overrideFlag = 0;  // not overriding: the renderer's pair again
    DrawBatchContext_SelectProbeVectorPair(&context, &r);
    EXPECT_EQ(GlobalConstantBlock_Vector(context.block, 67)[2], 5.0f);
    EXPECT_EQ(context.zeroPairSent, 0);
}

TEST_F(DrawBatching, SelectingAnItemsPassSetsItsKeyAndBatchingAndDrawsWhatWasPendingFirst) {
    // Without a material the default shader's passes apply.
    Shader* shader = DefaultObject_Get();
    // The default shader is shared by the whole process, so its passes are saved here and put back
    // at the end. Keep to EXPECT in between: a failing ASSERT would return before the restore.
    const MaterialPassData savedPasses = shader->passes;
    const std::vector<uint32_t> savedFlags = shader->passFlags;
    shader->passes = {{0x00020001u, 0x00020002u, kPassStateNotApplicable}, 3};
    // The second pass has the batching bit and also restriction bit 0x4, which overrules it.
    shader->passFlags = {kPassFlagBatching, kPassFlagBatching | 0x4u, kPassFlagBatching};
    const uint32_t a = AddItem(1, 1, 5), b = AddItem(1, 1, 5), c = AddItem(1, 1, 5);

    EXPECT_TRUE(DrawBatchContext_BeginItemPass(&context, nullptr, 0, 1));
    EXPECT_EQ(context.passKey, 0x00020001);
    EXPECT_EQ(context.contextFlags, kContextFlagBatching | kContextFlagPassOption);
    Draw(a);
    Draw(b);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(DrawBatchContext_BeginItemPass(&context, nullptr, 0, 1));  // the same pass: still pending
    EXPECT_TRUE(g_calls.empty());
    EXPECT_TRUE(DrawBatchContext_BeginItemPass(&context, nullptr, 1, 0));  // restricted: no batching
    EXPECT_EQ(g_calls, (std::vector<Call>{{true, a, 2, 0x00020001}}));
    // This draw reaches the callback without a flush, because the restricted pass keeps nothing
    // pending.
    Draw(c);
    EXPECT_EQ(g_calls.back(), (Call{false, c, 1, 0x00020002}));

    g_calls.clear();
    for (int32_t pass : {2, 7, -1}) {  // not drawable, past the passes, negative
        EXPECT_FALSE(DrawBatchContext_BeginItemPass(&context, nullptr, pass, 0)) << pass;
        Draw(a);
        DrawBatchContext_DrawItemNow(&context, nullptr, nullptr, nullptr, pass, 0, b, 0);
    }
    DrawBatchContext_FlushPending(&context);
    EXPECT_TRUE(g_calls.empty());

    // At once: alone and before nothing else, even in a batching pass.
    DrawBatchContext_BeginItemPass(&context, nullptr, 0, 0);
    Draw(a);
    // Item b has the same keys as the pending a and could join it, but is drawn alone, after a has
    // been flushed.
    DrawBatchContext_DrawItemNow(&context, nullptr, nullptr, nullptr, 0, 0, b, 0);
    EXPECT_EQ(g_calls, (std::vector<Call>{{false, a, 1, 0x00020001}, {false, b, 1, 0x00020001}}));
    shader->passes = savedPasses;
    shader->passFlags = savedFlags;
}

TEST_F(DrawBatching, ASubItemOutsideTheItemsArrayIsNotDrawn) {
    // Bit 0 of the item's count word is set below, so its reference points to this array of
    // records. With base 10 and two parts, sub-items 10 and 11 exist: 9 and 12 are skipped, and 11
    // selects the second record, whose count is 8.
    SharedBlockRef parts[2] = {{nullptr, 4u << 1, 0}, {nullptr, 8u << 1, 0}};
    const uint32_t a = AddItem(1, 1, 5);
    list.items.data[a].sharedRef = {parts, 1u, 0};
    list.items.data[a].partCount = 2;
    list.items.data[a].subItemBase = 10;
    // With batching off each draw goes out at once, so the calls can be counted without a flush.
    context.contextFlags = 0;
    for (uint32_t sub : {9u, 12u, 11u}) Draw(a, sub);
    EXPECT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(context.firstElementCount, 8u);
    Draw(5);  // no such item
    EXPECT_EQ(g_calls.size(), 1u);
}

}  // namespace
}  // namespace orrery
