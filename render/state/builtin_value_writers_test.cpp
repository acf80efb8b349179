/*
 * Runs the built-in value writers against a recording device and checks where a write shows: the
 * constant block's slots, its dirty byte and the context's property sheet. The fixture installs
 * its device as the global one before each test, so writers given a context, a block or neither
 * land in the same block. A pretended batch shows whether pending draws went out. Some tests also
 * compare recorded ids in write order, so reordering the writes fails even when the final values
 * agree.
 */
#include "render/state/builtin_value_writers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "gfx/device/recording_device.h"

namespace orrery {
namespace {

// A context over a recording device's block that counts flushes of a
// pretended pending batch.
struct Fixture : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
    BuiltinValueContext context{1};
    uint32_t ownerFlags = 0;
    int pending = 0;
    int flushes = 0;
    KeywordMask keywords = 0;
    ShaderGlobals globals{nullptr, &keywords};

    void SetUp() override {
        // Writers called without a block use the global device, so this one has to be installed
        // for the tests to see their output. TearDown puts the earlier device back before this one
        // is destroyed.
        previous = SetGraphicsDevice(&device);
        context.block = device.GetGlobalConstantBlock();
        context.device = &device;
        context.ownerFlags = &ownerFlags;
        active = this;
        // The hook is a plain function pointer, so the lambda can capture nothing and reaches the
        // counters through the static pointer. It ignores its argument, which lets a test lend the
        // hook to another context.
        context.flushPending = [](BuiltinValueContext*) {
            if (active->pending > 0) {
                ++active->flushes;
                active->pending = 0;
            }
        };
    }
    void TearDown() override { SetGraphicsDevice(previous); }

    const float* Slot(int n) { return GlobalConstantBlock_Vector(device.GetGlobalConstantBlock(), n); }
    // The recorded ids in the order they were first written (values are
    // appended to their kind's area as entries are added).
    std::vector<uint32_t> RecordedInWriteOrder() {
        // Index order need not be write order, so ids are sorted by the offset of their values.
        // That is meaningful within one kind, and the tests that call this have recorded vectors
        // alone.
        std::vector<std::pair<uint64_t, uint32_t>> byOffset;
        for (uint64_t i = 0; i < context.sheet.names.count; ++i)
            byOffset.push_back({context.sheet.entries[i] & kPropertyDescriptorOffsetMask,
                                static_cast<uint32_t>(context.sheet.names[i])});
        std::sort(byOffset.begin(), byOffset.end());
        std::vector<uint32_t> ids;
        for (const auto& e : byOffset) ids.push_back(e.second);
        return ids;
    }
    std::vector<float> Recorded(uint32_t id) {
        PropertyValuesView v;
        PropertySheet_FindValues(&context.sheet, &v, static_cast<int32_t>(id), kPropertyKindVector);
        if (v.data == nullptr) return {};
        const float* f = static_cast<const float*>(v.data);
        return {f[0], f[1], f[2], f[3]};
    }
    static std::vector<float> Vec(const float* v) { return {v[0], v[1], v[2], v[3]}; }

    static Fixture* active;
};
Fixture* Fixture::active = nullptr;

using BuiltinValues = Fixture;

TEST_F(BuiltinValues, ItemValueModeChangeFlushesWritesAndRecords) {
    // The value stays 0x1234, so the change of mode from 2 to 3 has to trigger the write by
    // itself. Expected x is 4660 / 65535 * 2, about 0.1422; y keeps the top four bits, 4096 /
    // 65535 * 2, about 0.1250. Three pending draws make one flush.
    ItemValueCache cache{&context, context.block, 0x1234, 2};
    pending = 3;
    context.block->dirty = 0;
    ItemValue_Apply(&cache, 0x1234, 3);
    EXPECT_EQ(flushes, 1);
    const float expected[4] = {0x1234 * kItemValueScale * kItemValueMode3Scale,
                               0x1000 * kItemValueScale * kItemValueMode3Scale, 0.0f, 3.0f};
    EXPECT_EQ(Vec(Slot(kSlotItemValue)), Vec(expected));
    EXPECT_EQ(context.block->dirty, 1);
    EXPECT_EQ(RecordedInWriteOrder(), std::vector<uint32_t>{0x40000040u});
    EXPECT_EQ(Recorded(0x40000040u), Vec(expected));
    EXPECT_EQ(cache.mode, 3);

    // Direct-write mode: the block only.
    BuiltinValueContext direct{1};
    // This context has no flush hook and no device, and its owner flag selects direct writes: slot
    // and dirty byte change as before while its sheet stays empty.
    direct.block = context.block;
    uint32_t flags = kOwnerFlagDirectWrite;
    direct.ownerFlags = &flags;
    ItemValueCache directCache{&direct, context.block, 0x1234, 2};
    context.block->dirty = 0;
    ItemValue_Apply(&directCache, 0x1234, 3);
    EXPECT_EQ(Vec(Slot(kSlotItemValue)), Vec(expected));
    EXPECT_EQ(context.block->dirty, 1);
    EXPECT_EQ(direct.sheet.names.count, 0u);
}

TEST_F(BuiltinValues, ItemValueChangeRuleDependsOnTheCachedMode) {
    struct Case {
        uint8_t cachedMode;
        uint16_t cached;
        uint16_t value;
        uint8_t mode;
        bool writes;
    };
    // Read a row as the difference between cached and new value. In mode 1, 0x123F differs from
    // 0x1230 by 0x000F and is ignored, while 0x1240 differs by 0x0070 and writes. In modes 2 and 3
    // a difference of 0x0FFF is ignored, while 0x3000 and 0x9000 reach the top four bits and
    // write.
    const Case cases[] = {
        {0, 0x0000, 0xFFFF, 0, false},  // mode 0: a value alone is no change
        {1, 0x1230, 0x123F, 1, false},  // bits 0-3 only
        {1, 0x1230, 0x1240, 1, true},   // bit 6
        {2, 0x1000, 0x1FFF, 2, false},  // bits 0-11 only
        {3, 0x1000, 0x1FFF, 3, false}, {2, 0x1000, 0x2000, 2, true},
        {3, 0x1000, 0x8000, 3, true},  {1, 0x1230, 0x1230, 2, true},  // mode change
    };
    for (const Case& c : cases) {
        BuiltinValueContext ctx{1};
        ctx.block = context.block;
        ctx.flushPending = context.flushPending;
        pending = 1;
        flushes = 0;
        // The w component receives the mode, 0 to 3 here, so -1 survives exactly when the slot was
        // not written.
        GlobalConstantBlock_Vector(ctx.block, kSlotItemValue)[3] = -1.0f;
        ItemValueCache cache{&ctx, ctx.block, c.cached, c.cachedMode};
        ItemValue_Apply(&cache, c.value, c.mode);
        EXPECT_EQ(Slot(kSlotItemValue)[3] != -1.0f, c.writes) << int(c.cachedMode) << " " << c.value;
        EXPECT_EQ(ctx.sheet.names.count, c.writes ? 1u : 0u);
        EXPECT_EQ(flushes, c.writes ? 1 : 0);
    }
}

TEST_F(BuiltinValues, GlobalItemValueSetsKeywordBit24OnlyInModes2And3) {
    for (uint8_t mode = 0; mode < 4; ++mode) {
        // With all bits set beforehand, modes 0 and 1 must actively clear bit 24. The second check
        // puts that bit back and compares with the full mask, so disturbing another keyword would
        // fail.
        keywords = ~KeywordMask{0};
        ItemValue_ApplyGlobal(&device, &globals, 0x8000, mode);
        EXPECT_EQ(KeywordMask_Test(&globals, kKeywordItemValue), mode >= 2) << int(mode);
        EXPECT_EQ(keywords | (KeywordMask{1} << kKeywordItemValue), ~KeywordMask{0});
        EXPECT_EQ(Slot(kSlotItemValue)[3], float(mode));
    }
    EXPECT_EQ(context.sheet.names.count, 0u);
}

TEST_F(BuiltinValues, AmbientSlotsSetKeyword16ForANonZeroFlagAndRecordSevenIds) {
    float vectors[7][4];
    for (int i = 0; i < 7; ++i)
        for (int k = 0; k < 4; ++k) vectors[i][k] = float(10 * i + k);
    keywords = 0;
    DrawBatchContext_SetAmbientSlots(&context, &globals, vectors, 2);
    EXPECT_TRUE(KeywordMask_Test(&globals, kKeywordItemAmbient));
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < 7; ++i) ids.push_back(0x40000044u + i);
    EXPECT_EQ(RecordedInWriteOrder(), ids);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Vec(Slot(68 + i)), Vec(vectors[i]));
        EXPECT_EQ(Recorded(0x40000044u + i), Vec(vectors[i]));
    }
    AmbientSlots_WriteDirect(context.block, &globals, vectors, 0);
    EXPECT_FALSE(KeywordMask_Test(&globals, kKeywordItemAmbient));

    keywords = ~KeywordMask{0};
    AmbientDefaultScope scope{};
    int user = 0;
    AmbientSlots_ApplyDefaultScope(&scope, &context, context.block, &globals, &user);
    EXPECT_FALSE(KeywordMask_Test(&globals, kKeywordItemAmbient));
    EXPECT_EQ(scope.active, 1);
    EXPECT_EQ(scope.userData, &user);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Vec(Slot(68 + i)), Vec(kDefaultAmbientVectors[i]));
}

// Builds a probe whose values can be told apart by base. Base 1 gives centre (1, 2, 3), half size
// (0.5, 1, 1.5), vectors starting at 100, 110, 120 and 130, and blend weight 0.1.
ReflectionProbeTerms Probe(float base, int32_t importance) {
    ReflectionProbeTerms p{};
    for (int i = 0; i < 3; ++i) {
        p.centre[i] = base + float(i);
        p.halfSize[i] = 0.5f * float(i + 1);
    }
    for (int v = 0; v < 4; ++v)
        for (int k = 0; k < 4; ++k) p.vectors[v][k] = base * 100 + float(10 * v + k);
    p.importance = importance;
    p.blendWeight = base / 10;
    p.cubeTextureId = int32_t(base);
    return p;
}

TEST_F(BuiltinValues, ReflectionPairWritesTenSlotsInIdOrderAndResetClearsThem) {
    ReflectionPairRecord r{Probe(1, 5), Probe(2, 3), 0.25f, nullptr, nullptr};
    DrawBatchContext_SetReflectionPair(&context, &r);
    // The order is not ascending: 0x66 (slot 102) precedes 0x65 (101), and 0x6B (107) precedes
    // 0x6A (106). Sorting the writes by slot would fail here.
    EXPECT_EQ(RecordedInWriteOrder(),
              (std::vector<uint32_t>{0x40000064, 0x40000066, 0x40000065, 0x40000067, 0x40000068, 0x40000069,
                                     0x4000006B, 0x4000006A, 0x4000006C, 0x4000006D}));
    // Slot 102 is centre minus half size with the trailing value in w; slot 101 is centre plus
    // half size with the blend weight in w. On x the first probe spans 0.5 to 1.5.
    EXPECT_EQ(Vec(Slot(102)), (std::vector<float>{1.0f - 0.5f, 2.0f - 1.0f, 3.0f - 1.5f, 0.25f}));
    EXPECT_EQ(Vec(Slot(101)), (std::vector<float>{1.5f, 3.0f, 4.5f, 0.1f}));
    EXPECT_EQ(Vec(Slot(100)), Vec(r.a.vectors[0]));
    EXPECT_EQ(Vec(Slot(104)), Vec(r.a.vectors[2]));
    EXPECT_EQ(Vec(Slot(109)), Vec(r.b.vectors[2]));
    EXPECT_EQ(Vec(Slot(106)), (std::vector<float>{2.5f, 4.0f, 5.5f, 0.2f}));

    // Slot 107's w orders the two importances.
    const std::pair<int32_t, int32_t> importances[] = {{5, 3}, {3, 3}, {3, 5}};
    // Importance 5 against 3 gives 1, equal gives 0, and 3 against 5 gives -1. The plain
    // difference, 2 or -2, would not pass.
    const float signs[] = {1.0f, 0.0f, -1.0f};
    for (int i = 0; i < 3; ++i) {
        ReflectionPairRecord p{Probe(1, importances[i].first), Probe(2, importances[i].second), 0, nullptr,
                               nullptr};
        DrawBatchContext_SetReflectionPair(&context, &p);
        EXPECT_EQ(Slot(107)[3], signs[i]);
    }

    const uint64_t recorded = context.sheet.names.count;
    GlobalConstantBlock* block = device.GetGlobalConstantBlock();
    // Seeded with 9 so that the zero ids checked below must come from the reset, which is given no
    // block and so works on the global device's.
    block->textures[23].textureId = 9;
    block->textures[24].textureId = 9;
    int owner = 0, user = 0;
    ReflectionPairSlots_Reset(&r, &user, &owner);
    for (int s = 100; s <= 109; ++s) EXPECT_EQ(Vec(Slot(s)), (std::vector<float>{0, 0, 0, 0})) << s;
    for (int t : {23, 24}) {
        EXPECT_EQ(block->textures[t].textureId, 0);
        EXPECT_EQ(block->textures[t].dimension, kTextureDimensionCube);
    }
    EXPECT_EQ(r.owner, &owner);
    EXPECT_EQ(r.userData, &user);
    EXPECT_EQ(r.a.cubeTextureId, 0);
    EXPECT_EQ(context.sheet.names.count, recorded);
}

TEST_F(BuiltinValues, ProbeVolumeInverseSizeOnlyForAnEnabledVolumeOfRealSize) {
    struct Case {
        uint8_t enabled;
        float size[3];
        bool inverse;
    };
    // Sizes 2, 4 and 8 invert to 0.5, 0.25 and 0.125, which floats hold exactly. The last row has
    // squared length 4 + 0 + 64 = 68, so a check on length alone would let its zero axis through
    // to a division.
    const Case cases[] = {
        {1, {2.0f, 4.0f, 8.0f}, true},
        {0, {2.0f, 4.0f, 8.0f}, false},
        {1, {0.0f, 0.0f, 0.0f}, false},
        {1, {2.0f, 0.0f, 8.0f}, false},  // a flat volume never reaches a reciprocal
    };
    for (const Case& c : cases) {
        BuiltinValueContext ctx{1};
        ctx.block = context.block;
        ProbeVolumeRecord v{};
        v.flagValue = 0.75f;
        v.position[0] = 10;
        std::memcpy(v.size, c.size, sizeof(v.size));
        for (int i = 0; i < 16; ++i) v.matrix[i] = float(i);
        v.mode = 2;
        DrawBatchContext_SetProbeVolume(&ctx, &v, c.enabled);
        const std::vector<float> inverse =
            c.inverse ? std::vector<float>{kProbeVolumeInverseScale / c.size[0],
                                           kProbeVolumeInverseScale / c.size[1],
                                           kProbeVolumeInverseScale / c.size[2], 0.0f}
                      : Vec(kProbeVolumeDefaultInverseSize);
        EXPECT_EQ(Vec(Slot(114)), inverse);
        // Position minus size: x is 10 - 2 = 8 in the first case. For a zero size the expected y
        // is -0.0, which still compares equal to 0.0.
        EXPECT_EQ(Vec(Slot(113)), (std::vector<float>{10 - c.size[0], -c.size[1], -c.size[2], 0}));
        EXPECT_EQ(Vec(Slot(115)), (std::vector<float>{c.enabled ? 1.0f : 0.0f, 2.0f, 0.75f, 0.0f}));
        EXPECT_EQ(GlobalConstantBlock_Matrix(ctx.block, 18)[15], 15.0f);
        EXPECT_EQ(ctx.sheet.names.count, 4u);  // three vectors and the matrix
    }

    ProbeVolumeScope scope{};
    GlobalConstantBlock* block = device.GetGlobalConstantBlock();
    const uint64_t recorded = context.sheet.names.count;
    int owner = 0;
    ProbeVolumeSlots_ApplyDefaults(&scope, &owner, nullptr);
    EXPECT_EQ(scope.marker, -1);
    EXPECT_EQ(scope.kind, 4);
    EXPECT_EQ(scope.owner, &owner);
    EXPECT_EQ(Vec(Slot(114)), Vec(kProbeVolumeDefaultInverseSize));
    EXPECT_EQ(Vec(Slot(115)), Vec(kProbeVolumeDefaultFlags));
    EXPECT_EQ(block->textures[25].dimension, kTextureDimensionVolume);
    EXPECT_EQ(block->textures[25].textureId, ProbeVolumeDefaults_Get()->textureId);
    EXPECT_EQ(context.sheet.names.count, recorded);
}

TEST_F(BuiltinValues, NoPropertyIdAndOtherFamiliesWriteNothing) {
    GlobalConstantBlock* block = device.GetGlobalConstantBlock();
    GlobalConstantBlock_Init(block);
    // The snapshot covers the whole block with its dirty byte, so a rejected write may neither
    // touch a slot nor mark the block as changed.
    const GlobalConstantBlock before = *block;
    const float v[16] = {1, 2, 3, 4};
    // 0x00000040 carries slot number 64 without the vector family bits, the matrix id belongs to
    // another family, and 5000 is out of range.
    for (BuiltinPropertyId id :
         {kNoBuiltinProperty, 0x00000040u, BuiltinMatrixId(2), BuiltinVectorId(5000)}) {
        GlobalConstantBlock_WriteVector(block, id, v);
        DrawBatchContext_SetVectorSlot(&context, id, v);
    }
    for (BuiltinPropertyId id : {kNoBuiltinProperty, BuiltinVectorId(2), BuiltinMatrixId(21)})
        GlobalConstantBlock_WriteMatrix(block, id, v);
    GlobalConstantBlock_BindTexture(block, kNoBuiltinProperty, 5, 2);
    GlobalConstantBlock_BindTexture(block, BuiltinTextureId(kGlobalTextureSlotCount), 5, 2);
    EXPECT_EQ(std::memcmp(&before, block, sizeof(before)), 0);
    EXPECT_EQ(context.sheet.names.count, 0u);

    // Vector addresses past slot 124 are the matrix area's rows.
    GlobalConstantBlock_WriteVector(block, BuiltinVectorId(185), v);
    EXPECT_EQ(GlobalConstantBlock_Matrix(block, 15)[0], 1.0f);
    EXPECT_EQ(block->dirty, 1);
}

}  // namespace
}  // namespace orrery
