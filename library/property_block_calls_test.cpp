// The property block entry points as scripts call them on a started
// library, with the project's colour space set per case.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "bindings/gfx/property_entry_support.h"
#include "core/graphics_settings.h"
#include "core/numeric/numeric_conversions.h"
#include "gfx/id_pointer_map.h"
#include "gfx/property_block.h"
#include "gfx/texture_base.h"
#include "gfx/textures/texture_id_pool.h"
#include "library/script_call_test_support.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

// Drives a property block through its script entry points and checks what is stored against what
// reads back. SetUp installs the fixture's settings object before the block is made, and TearDown
// puts the former one back after the block is released, since the installed pointer must not
// outlive the fixture. Colour conversion follows the settings installed at the time of the call,
// so tests choose the colour space before they write. A few tests reach into the block's
// descriptors to read or set the colour mark.
class PropertyBlockCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        previous = GlobalSettings_Install(&settings);
        block = Call<PropertyBlock*>("PropertyBlock_Create");
        ASSERT_NE(block, nullptr);
    }
    void TearDown() override {
        // TearDown also runs when the assertion in SetUp fails, and then there is no block to
        // release.
        if (block != nullptr) RefCounted_Release(&block->refHeader);
        GlobalSettings_Install(previous);
        ScriptCallTest::TearDown();
    }
    // The index found is used unchecked, so the id must already hold a value of this kind.
    uint64_t Descriptor(int32_t id, int kind) { return block->entries[SortedIndexRange_Find(block, id, kind)]; }

    GraphicsSettingsObject settings;
    GraphicsSettingsObject* previous = nullptr;
    PropertyBlock* block = nullptr;
};

TEST_F(PropertyBlockCallsTest, ColoursAreStoredLinearAndReadBackAsSet) {
    // Set before the first write, because the conversion happens when a value is stored.
    settings.colorSpace = kColorSpaceLinear;
    EXPECT_TRUE(Call<bool>("PropertyBlock_IsEmpty", block));
    const float colour[4] = {0.5f, 0.25f, 1.0f, 0.5f};
    Call<void>("PropertyBlock_SetColor", block, int32_t{7}, colour);
    // The mark stays on the property and is what makes a later plain vector write to id 7 convert
    // as well.
    EXPECT_NE(Descriptor(7, kPropertyKindVector) & kPropertyDescriptorColor, 0u);
    EXPECT_TRUE(Call<bool>("PropertyBlock_HasVector", block, int32_t{7}));
    EXPECT_FALSE(Call<bool>("PropertyBlock_IsEmpty", block));

    float stored[4], back[4];
    Call<void>("PropertyBlock_GetVector", block, int32_t{7}, static_cast<float*>(stored));
    // With the sRGB curve 0.5 is stored as about 0.214, while 1.0 stays 1.0.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(stored[i], Srgb_ToLinear(colour[i])) << i;
    EXPECT_EQ(stored[3], 0.5f);  // alpha is not a colour channel
    Call<void>("PropertyBlock_GetColor", block, int32_t{7}, static_cast<float*>(back));
    // The value has been through two conversions, so it is compared within a tolerance and not bit
    // for bit.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(back[i], colour[i], 1e-5f) << i;

    // A vector written to a colour property is converted too.
    Call<void>("PropertyBlock_SetVector", block, int32_t{7}, colour);
    // The same input would read back as 0.5 here if the write had dropped the colour mark or
    // ignored it.
    Call<void>("PropertyBlock_GetVector", block, int32_t{7}, static_cast<float*>(stored));
    EXPECT_FLOAT_EQ(stored[0], Srgb_ToLinear(0.5f));
    // A plain vector is stored and read as given.
    Call<void>("PropertyBlock_SetVector", block, int32_t{8}, colour);
    // Id 8 carries no colour mark, so even the colour getter hands its bits back unchanged under
    // linear rendering.
    Call<void>("PropertyBlock_GetColor", block, int32_t{8}, static_cast<float*>(back));
    EXPECT_EQ(std::memcmp(back, colour, 16), 0);
    // An absent colour reads as zeros, an absent vector as the default.
    Call<void>("PropertyBlock_GetColor", block, int32_t{99}, static_cast<float*>(back));
    const float zero[4] = {};
    EXPECT_EQ(std::memcmp(back, zero, 16), 0);
    Call<void>("PropertyBlock_GetVector", block, int32_t{99}, static_cast<float*>(back));
    EXPECT_EQ(std::memcmp(back, kPropertyDefaultVector, 16), 0);
}

TEST_F(PropertyBlockCallsTest, FloatsConvertOnlyOnAColourPropertyUnderLinearRendering) {
    struct Case {
        const char* what;
        int32_t colorSpace;
        bool markColour;
        float expected;
    };
    // Conversion needs both the colour mark and linear rendering; the first and last case each
    // lack one of the two and keep 0.5.
    const Case cases[] = {
        {"new float under linear", kColorSpaceLinear, false, 0.5f},
        {"colour float under linear", kColorSpaceLinear, true, Srgb_ToLinear(0.5f)},
        {"colour float under gamma", 0, true, 0.5f},
    };
    int32_t id = 20;
    // Each case takes a fresh id, 20 to 22, so that a mark set in one case cannot reach the next.
    for (const Case& c : cases) {
        settings.colorSpace = c.colorSpace;
        // The first write only creates the entry, since there must be a descriptor to mark. Its
        // 0.25 differs from the second value, so a second write that did nothing would show.
        Call<void>("PropertyBlock_SetFloat", block, id, 0.25f);
        if (c.markColour) block->entries[SortedIndexRange_Find(block, id, kPropertyKindFloat)] |= kPropertyDescriptorColor;
        Call<void>("PropertyBlock_SetFloat", block, id, 0.5f);
        // The float getter does not convert back: the marked case under linear rendering reads the
        // stored value, about 0.214, not 0.5.
        EXPECT_FLOAT_EQ(Call<float>("PropertyBlock_GetFloat", block, id), c.expected) << c.what;
        ++id;
    }
    // Without a settings object nothing is converted.
    GlobalSettings_Install(nullptr);
    const float colour[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    Call<void>("PropertyBlock_SetColor", block, int32_t{30}, colour);
    float stored[4];
    Call<void>("PropertyBlock_GetVector", block, int32_t{30}, static_cast<float*>(stored));
    EXPECT_EQ(stored[0], 0.5f);
    // Puts the fixture's settings back, so that the block is released under the settings it was
    // made with.
    GlobalSettings_Install(&settings);
}

TEST_F(PropertyBlockCallsTest, ValuesOfEachKindAreApartAndClearEmptiesTheBlock) {
    Call<void>("PropertyBlock_SetInteger", block, int32_t{3}, int32_t{-9});
    EXPECT_EQ(Call<int32_t>("PropertyBlock_GetInteger", block, int32_t{3}), -9);
    // A lookup matches id and kind together. The integer -9 under id 3 is therefore no float, and
    // the float getter answers its default of 0 instead of a converted -9.
    EXPECT_EQ(Call<float>("PropertyBlock_GetFloat", block, int32_t{3}), 0.0f);
    EXPECT_TRUE(Call<bool>("PropertyBlock_HasInteger", block, int32_t{3}));
    EXPECT_FALSE(Call<bool>("PropertyBlock_HasFloat", block, int32_t{3}));
    float m[16];
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i * 2);
    // Goes under id 3 beside the integer; the two live as separate values because their kinds
    // differ.
    Call<void>("PropertyBlock_SetMatrix", block, int32_t{3}, static_cast<const float*>(m));
    float back[16] = {};
    Call<void>("PropertyBlock_GetMatrix", block, int32_t{3}, static_cast<float*>(back));
    EXPECT_EQ(std::memcmp(back, m, 64), 0);
    Call<void>("PropertyBlock_GetMatrix", block, int32_t{4}, static_cast<float*>(back));
    EXPECT_EQ(std::memcmp(back, kPropertyDefaultMatrix, 64), 0);
    // A null texture still creates a value, so HasTexture tells whether the property is present
    // and not whether a texture stands behind it.
    Call<void>("PropertyBlock_SetTexture", block, int32_t{5}, static_cast<EngineObject*>(nullptr));
    EXPECT_TRUE(Call<bool>("PropertyBlock_HasTexture", block, int32_t{5}));
    EXPECT_FALSE(Call<bool>("PropertyBlock_HasKind5", block, int32_t{5}));
    EXPECT_FALSE(Call<bool>("PropertyBlock_HasKind6", block, int32_t{5}));

    EXPECT_EQ(Call<int32_t>("PropertyBlock_GetFloatArrayCount", block, int32_t{40}), 0);
    Call<void>("PropertyBlock_SetFloat", block, int32_t{40}, 1.0f);
    // A single float counts as an array of one.
    EXPECT_EQ(Call<int32_t>("PropertyBlock_GetFloatArrayCount", block, int32_t{40}), 1);

    // At this point the block holds four values under three ids: an integer and a matrix under 3,
    // a texture under 5 and a float under 40.
    Call<void>("PropertyBlock_Clear", block, uint8_t{1});
    EXPECT_TRUE(Call<bool>("PropertyBlock_IsEmpty", block));
    EXPECT_FALSE(Call<bool>("PropertyBlock_HasMatrix", block, int32_t{3}));
}

TEST_F(PropertyBlockCallsTest, ArraysAreBoundedByTheScriptsLengths) {
    float values[3] = {1.0f, 2.0f, 3.0f};
    ScriptArraySpan in{values, 3};
    // A count of 5 over an array of 3 is refused outright. It is not cut down to 3, so the
    // property stays absent and its count is 0.
    Call<void>("PropertyBlock_SetFloatArray", block, int32_t{1}, &in, int32_t{5});
    EXPECT_EQ(Call<int32_t>("PropertyBlock_GetFloatArrayCount", block, int32_t{1}), 0);
    Call<void>("PropertyBlock_SetFloatArray", block, int32_t{1}, &in, int32_t{3});
    EXPECT_EQ(Call<int32_t>("PropertyBlock_GetFloatArrayCount", block, int32_t{1}), 3);

    // Too short for the values: the out record points at the block's own.
    float one[1] = {};
    // The record goes in with the array, its length and status 0. The call rewrites all three:
    // length becomes the full count of 3, and the script's single float is left as it was. The
    // data then belongs to the block, so nothing is released here.
    ScriptOutArray shortOut{one, 1, 0};
    Call<void>("PropertyBlock_GetFloatArray", block, int32_t{1}, &shortOut);
    EXPECT_EQ(shortOut.status, kBindingArrayNative);
    EXPECT_EQ(shortOut.length, 3);
    EXPECT_EQ(static_cast<const float*>(shortOut.data)[2], 3.0f);
    EXPECT_EQ(one[0], 0.0f);

    // Two floats are kept but only one is announced, which makes the second a guard value that
    // shows a write past the end.
    std::span<float> backing = runtime->KeepElements({0.0f, -7.0f});
    ScriptOutArray fill{backing.data(), 1, 0};
    Call<void>("PropertyBlock_FillFloatArray", block, int32_t{1}, &fill);
    EXPECT_EQ(fill.status, kBindingArrayAdopted);
    EXPECT_EQ(backing[1], -7.0f);  // nothing written past the script's array
    // With the adopted status, data names a blob that the caller has to release, unlike the
    // block's own storage handed out above.
    LabeledBlob_Release(static_cast<LabeledBlob*>(fill.data));

    PropertyMatrixElement matrices[2] = {};
    // Element 5 of the second matrix is float 16 + 5 = 21 of the 32. It comes back right only if
    // both the copy in and the copy out step by whole matrices.
    matrices[1].m[5] = 4.0f;
    ScriptArraySpan min{matrices, 2};
    Call<void>("PropertyBlock_SetMatrixArray", block, int32_t{2}, &min, int32_t{2});
    PropertyMatrixElement room[2] = {};
    // There is room for exactly the two matrices, so the values land in the script's own array and
    // no blob has to be released.
    ScriptOutArray exact{room, 2, 0};
    Call<void>("PropertyBlock_FillMatrixArray", block, int32_t{2}, &exact);
    EXPECT_EQ(exact.length, 2);
    EXPECT_EQ(room[1].m[5], 4.0f);
}

TEST_F(PropertyBlockCallsTest, RandomIdsKindsAndLengthsNeverReachPastTheirStorage) {
    settings.colorSpace = kColorSpaceLinear;
    // A fixed seed gives the same sequence on every run, so a failing round can be repeated. The
    // loop expects no particular values; it is enough that all 2000 rounds run through.
    std::mt19937 random(163);
    // The largest announced span is 8 matrices, or 128 floats, well within these 1024.
    std::span<float> buffer = runtime->KeepElements<float>(64 * 16);
    for (int round = 0; round < 2000; ++round) {
        // One round in four draws an id from the full 32 bits, negative ones included. The rest
        // stay within 0 to 31, so that the same ids are met again with other kinds and lengths.
        const auto id = static_cast<int32_t>(round % 4 == 0 ? random() : random() % 32);
        const int32_t length = static_cast<int32_t>(random() % 9);
        // Runs from -2 to 9 while the length runs from 0 to 8, so negative, zero and too large
        // counts all come up.
        const int32_t n = static_cast<int32_t>(random() % 12) - 2;
        ScriptArraySpan span{buffer.data(), length};
        ScriptOutArray out{buffer.data(), length, 0};
        float value[16] = {0.5f, 0.5f, 0.5f, 1.0f};
        switch (random() % 10) {
            case 0: Call<void>("PropertyBlock_SetFloatArray", block, id, &span, n); break;
            case 1: Call<void>("PropertyBlock_SetVectorArray", block, id, &span, n); break;
            case 2: Call<void>("PropertyBlock_SetMatrixArray", block, id, &span, n); break;
            case 3: Call<void>("PropertyBlock_FillFloatArray", block, id, &out); break;
            case 4: Call<void>("PropertyBlock_FillVectorArray", block, id, &out); break;
            case 5: Call<void>("PropertyBlock_FillMatrixArray", block, id, &out); break;
            case 6: Call<void>("PropertyBlock_SetColor", block, id, static_cast<const float*>(value)); break;
            case 7: Call<void>("PropertyBlock_GetColor", block, id, static_cast<float*>(value)); break;
            case 8: Call<void>("PropertyBlock_GetVectorArray", block, id, &out); break;
            default: Call<void>("PropertyBlock_SetFloat", block, id, 0.5f); break;
        }
        // Only the adopted status hands a blob over. An array reported as native belongs to the
        // block, and releasing it here would free storage the block still uses.
        if (out.status == kBindingArrayAdopted) LabeledBlob_Release(static_cast<LabeledBlob*>(out.data));
    }
}

// Sheets keep device handles; reading a texture back finds the live texture
// that owns the handle, and nothing once it is gone. Global values and
// property blocks alike.
TEST_F(PropertyBlockCallsTest, TexturesReadBackAsTheLiveObjectOwningTheirHandle) {
    auto* texture = static_cast<TextureBase*>(ImageTexture_Create(58, 0));
    Object_RegisterNewInstance(texture);
    texture->textureHandle = TextureIdPool_Take();
    // A read goes from the stored handle back to an object through this map, so the texture needs
    // both its handle and its place in the map before the reads below.
    IdPointerMap_InsertUnique(texture->textureHandle, texture);
    auto* textureArg = static_cast<EngineObject*>(texture);
    const uint32_t globalId = 0x00000F31u;  // a named id

    Call<void>("PropertyBlock_SetTexture", block, int32_t{5}, textureArg);
    Call<void>("GlobalProperty_SetTextureHandle", globalId, textureArg);
    Call<void>("PropertyBlock_SetTexture", block, int32_t{6}, static_cast<EngineObject*>(nullptr));
    // The getter answers a managed wrapper, so it is turned back into the native object before the
    // pointers are compared.
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("PropertyBlock_GetTexture", block, int32_t{5})), texture);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("GlobalProperty_GetTexture", globalId)), texture);
    EXPECT_EQ(Call<ScriptObject*>("PropertyBlock_GetTexture", block, int32_t{6}), nullptr);  // handle 0
    EXPECT_EQ(Call<ScriptObject*>("PropertyBlock_GetTexture", block, int32_t{7}), nullptr);  // no such value
    EXPECT_EQ(Call<ScriptObject*>("GlobalProperty_GetTexture", globalId + 1), nullptr);

    // Neither property is written after this. Both still refer to the old handle, and the reads
    // must answer null instead of a pointer to the destroyed texture.
    Object_Destroy(texture);
    EXPECT_EQ(Call<ScriptObject*>("PropertyBlock_GetTexture", block, int32_t{5}), nullptr);
    EXPECT_EQ(Call<ScriptObject*>("GlobalProperty_GetTexture", globalId), nullptr);
}

TEST_F(PropertyBlockCallsTest, BlocksFillAPropertyOfTheGivenCountOrAreLoggedAndRefused) {
    std::vector<CoefficientBlock> coefficients(4);
    std::vector<PropertyVectorElement> vectors(4);
    // Block b is filled with b + 1, so a value read back names its source block: 2.0 can only come
    // from block 1.
    for (int b = 0; b < 4; ++b) {
        for (float& value : coefficients[b].values) value = static_cast<float>(b + 1);
        for (float& value : vectors[b].v) value = static_cast<float>(b + 1);
    }
    ScriptArraySpan coefficientSpan{coefficients.data(), 4};
    ScriptArraySpan vectorSpan{vectors.data(), 4};
    const int32_t coefficientId = PropertyId_FromName(kPropertyBlockCoefficientsName);
    const int32_t vectorId = PropertyId_FromName(kPropertyBlockVectorsName);
    struct Case {
        // The first source block, the number of blocks the property is to hold, and the number of
        // blocks given.
        int32_t start, n, c;
        bool logged;
        int32_t blocks;      // blocks the property holds afterwards (-1: absent)
        float first = 0.0f, last = 0.0f;  // its first and last block's values
    };
    // In the first case the property holds the values 2, 3 and 0. Among the refused ones, start 3
    // with 2 blocks would end at 5 in an array of 4. In the last case start plus count wraps to -2
    // in 32 bits, so a bound checked on the wrapped sum would let it through.
    const Case cases[] = {
        {1, 3, 2, false, 3, 2.0f, 0.0f},  // blocks 1 and 2, then one of zeros
        {0, 2, 4, false, 2, 1.0f, 2.0f},  // more given than the property holds
        {0, 0xFFFFF, 0, false, -1},       // nothing to read: nothing happens, nothing is logged
        {0, 0xFFFFF, 1, true, -1},        // past the descriptor's count
        {0, -1, 1, true, -1},
        {-1, 2, 1, true, -1},             // outside the script's array
        {3, 2, 2, true, -1},
        {0, 2, -3, true, -1},
        {0x7FFFFFFF, 2, 0x7FFFFFFF, true, -1},
    };
    for (const Case& c : cases) {
        for (bool vectorForm : {false, true}) {
            // The one block serves all cases, so it is emptied first; otherwise a refused call
            // would seem to have stored what the case before it left.
            PropertySheet_Clear(block);
            // A capture of its own for each call keeps the log counts of the cases apart.
            LogCapture capture;
            if (vectorForm)
                Call<void>("PropertyBlock_SetVectorBlocks", block, &vectorSpan, c.start, c.n, c.c);
            else
                Call<void>("PropertyBlock_SetCoefficientBlocks", block, &coefficientSpan, c.start, c.n, c.c);
            // Coefficient blocks are stored as plain floats, 27 to a block, and vector blocks as
            // one vector value each.
            const int32_t floatsPerBlock = vectorForm ? 4 : 27;
            const std::string label = std::to_string(c.start) + " " + std::to_string(c.n) + " " +
                                      std::to_string(c.c) + (vectorForm ? " vectors" : " coefficients");
            ASSERT_EQ(capture.Count(), c.logged ? 1u : 0u) << label;
            if (c.logged) {
                EXPECT_EQ(capture.Entries()[0].line, 322) << label;
                EXPECT_EQ(capture.Entries()[0].kind, kLogKindValueWarning) << label;
            }
            const int kind = vectorForm ? kPropertyKindVector : kPropertyKindFloat;
            const int32_t id = vectorForm ? vectorId : coefficientId;
            // Covers the refused calls as well as the one with nothing to read: in both the block
            // must not have gained a property, not even an empty one.
            if (c.blocks < 0) {
                EXPECT_TRUE(Call<bool>("PropertyBlock_IsEmpty", block)) << label;
                continue;
            }
            std::vector<float> values(static_cast<size_t>(c.blocks * floatsPerBlock));
            // The copy counts in values of the kind, not in bytes. Three coefficient blocks are 81
            // floats and so 81 values; three vector blocks are 12 floats but only 3 values.
            ASSERT_EQ(PropertySheet_CopyValues(block, id, kind, values.data(),
                                               values.size() * sizeof(float) / PropertyKind_ValueSize(kind)),
                      values.size() * sizeof(float) / PropertyKind_ValueSize(kind))
                << label;
            EXPECT_EQ(values.front(), c.first) << label;
            EXPECT_EQ(values.back(), c.last) << label;
        }
    }
}

TEST_F(PropertyBlockCallsTest, KindsOfIdsAndCopiesBetweenBlocks) {
    Call<void>("PropertyBlock_SetFloat", block, int32_t{3}, 1.5f);
    Call<void>("PropertyBlock_SetInteger", block, int32_t{4}, int32_t{6});
    struct Case {
        int32_t id, kind;
    };
    // The call answers the kind of the value held under an id, and -1 when there is none, with -1
    // as the id being no exception.
    for (const Case c : {Case{3, kPropertyKindFloat}, Case{4, kPropertyKindInteger}, Case{5, -1}, Case{-1, -1}})
        EXPECT_EQ(Call<int32_t>("PropertyBlock_IntegerOperation", block, c.id), c.kind) << c.id;

    PropertyBlock* other = Call<PropertyBlock*>("PropertyBlock_Create");
    ASSERT_NE(other, nullptr);
    Call<void>("PropertyBlock_SetFloat", other, int32_t{9}, 2.5f);
    // Replaces the whole content of the first block with a copy of the second: id 9 arrives and
    // the float under id 3 is gone.
    Call<void>("PropertyBlock_ForwardA", block, other);
    EXPECT_EQ(Call<float>("PropertyBlock_GetFloat", block, int32_t{9}), 2.5f);
    EXPECT_FALSE(Call<bool>("PropertyBlock_HasFloat", block, int32_t{3}));
    Call<void>("PropertyBlock_SetFloat", block, int32_t{9}, 7.0f);  // the copies are apart
    EXPECT_EQ(Call<float>("PropertyBlock_GetFloat", other, int32_t{9}), 2.5f);
    // A null source must not clear the block, and a block copied onto itself must not lose its
    // values. The 7.0 read afterwards covers both calls and the one that follows them.
    Call<void>("PropertyBlock_ForwardA", block, static_cast<PropertyBlock*>(nullptr));
    Call<void>("PropertyBlock_ForwardA", block, block);
    Call<void>("PropertyBlock_ForwardB", block);
    EXPECT_EQ(Call<float>("PropertyBlock_GetFloat", block, int32_t{9}), 7.0f);
    // TearDown knows only the fixture's own block, so the second one is released here.
    RefCounted_Release(&other->refHeader);
}

}  // namespace
}  // namespace orrery
