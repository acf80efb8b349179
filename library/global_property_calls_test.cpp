// The global shader property entry points as scripts call them on a started
// library: built-in ids land in the device's block, the others in the global
// sheet. Named ids are picked far from the engine's own so tests keep apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "bindings/gfx/property_entry_support.h"
#include "gfx/device/graphics_device.h"
#include "gfx/texture_base.h"
#include "library/script_call_test_support.h"
#include "render/state/shader_globals.h"
#include "scripting/managed_arrays.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

// Drives the global shader property entry points by name and checks where a value lands. Ids for
// built-in slots go to the device's constant block, whose dirty byte records writes; the remaining
// ids go to the process-wide property sheet. The fixture fetches the block after the library has
// started and gives the tests shifted ids, because the sheet outlives a test. For the same reason
// counts are compared with a reading taken just before the write, not with fixed totals. The last
// test throws random ids, kinds and lengths at the same calls.
class GlobalPropertyCallsTest : public ScriptCallTest {
protected:
    // The base SetUp has to run first, since the device is looked up on the started library. A
    // failed ASSERT here makes GoogleTest skip the test body, so the tests use block without
    // checking it for null.
    void SetUp() override {
        ScriptCallTest::SetUp();
        GraphicsDevice* device = GetGraphicsDevice();
        ASSERT_NE(device, nullptr);
        block = device->GetGlobalConstantBlock();
        ASSERT_NE(block, nullptr);
    }
    int32_t KindCount(int32_t kind) { return Call<int32_t>("GlobalProperty_GetKindCount", kind); }
    // The global sheet is the process's and keeps every name any run added:
    // each test's named ids are its own.
    PropertyId Named(PropertyId id) const { return id + 1000 * run; }
    // GoogleTest builds a new fixture object per test, so run grows by one each time, repeated
    // runs in one process included. Named(910001) is 910001 for run 0 and 912001 for run 2. Base
    // ids must therefore stay within one span of 1000, or one run's ids would meet the next run's.
    static inline uint32_t s_runs = 0;
    const uint32_t run = s_runs++;

    BuiltinPropertyBlock* block = nullptr;
};

TEST_F(GlobalPropertyCallsTest, BuiltinIdsWriteTheDeviceBlockAndReadsLeaveItsDirtyByte) {
    // Sixteen different values, so a shifted, transposed or partly copied matrix fails the byte
    // comparison.
    float m[16];
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i + 1);
    // Cleared by hand before a write, so that the 1 seen afterwards can come from that write
    // alone.
    block->dirty = 0;
    Call<void>("GlobalProperty_SetMatrix", PropertyId{0x80000002u}, static_cast<const float*>(m));
    EXPECT_EQ(block->dirty, 1);
    EXPECT_EQ(std::memcmp(GlobalConstantBlock_Matrix(block, 2), m, 64), 0);

    const float v[4] = {1.5f, 2.5f, 3.5f, 4.5f};
    block->dirty = 0;
    Call<void>("GlobalProperty_SetVector", BuiltinVectorId(5), v);
    EXPECT_EQ(block->dirty, 1);
    EXPECT_EQ(std::memcmp(GlobalConstantBlock_Vector(block, 5), v, 16), 0);
    // Cleared once for the rest of the test. The two reads, the vector past the last slot and the
    // matrix past the last slot must all leave it at 0.
    block->dirty = 0;
    // Room for a matrix; the vector reads fill the first 16 bytes and the matrix read all 64.
    float back[16] = {};
    Call<void>("GlobalProperty_GetVector", BuiltinVectorId(5), static_cast<float*>(back));
    EXPECT_EQ(std::memcmp(back, v, 16), 0);
    Call<void>("GlobalProperty_GetMatrix", PropertyId{0x80000002u}, static_cast<float*>(back));
    EXPECT_EQ(std::memcmp(back, m, 64), 0);
    EXPECT_EQ(block->dirty, 0);

    // Slots past the block's are named ids: kept in the sheet, the block
    // (whose matrix area follows the vectors) untouched.
    const float w[4] = {9.0f, 8.0f, 7.0f, 6.0f};
    // Both readings must come before the write. This id isn't shifted by run, so on a repeat in
    // the same process the sheet already holds it: added is then 0 and the count must stay the
    // same, while on a first run it grows by 1.
    const int32_t vectors = KindCount(kPropertyKindVector);
    // Added on the first write in the process only: the sheet keeps it.
    const int32_t added =
        Call<int32_t>("GlobalProperty_GetVectorArrayCount", BuiltinVectorId(kGlobalVectorSlotCount)) == 0 ? 1 : 0;
    Call<void>("GlobalProperty_SetVector", BuiltinVectorId(kGlobalVectorSlotCount), w);
    EXPECT_EQ(block->dirty, 0);
    // Shows that matrix 0 starts right where vector slot kGlobalVectorSlotCount would be. A vector
    // write without a range check would land there, which is why the next line looks for w in
    // matrix 0.
    EXPECT_EQ(GlobalConstantBlock_Matrix(block, 0)[0], block->words[kGlobalVectorSlotCount][0]);
    EXPECT_NE(std::memcmp(GlobalConstantBlock_Matrix(block, 0), w, 16), 0);
    EXPECT_EQ(KindCount(kPropertyKindVector), vectors + added);
    Call<void>("GlobalProperty_GetVector", BuiltinVectorId(kGlobalVectorSlotCount), static_cast<float*>(back));
    EXPECT_EQ(std::memcmp(back, w, 16), 0);
    Call<void>("GlobalProperty_SetMatrix", BuiltinMatrixId(kGlobalMatrixSlotCount), static_cast<const float*>(m));
    EXPECT_EQ(block->dirty, 0);
}

TEST_F(GlobalPropertyCallsTest, NamedValuesAreAddedOnFirstWriteAndKindsStayApart) {
    // A shifted id is needed here: an id left in the sheet by an earlier run would not raise the
    // counts on its first write.
    const PropertyId id = Named(910001);
    const int32_t count = Call<int32_t>("GlobalProperty_GetCount");
    const int32_t integers = KindCount(kPropertyKindInteger);
    Call<void>("GlobalProperty_SetInteger", id, int32_t{-42});
    EXPECT_EQ(KindCount(kPropertyKindInteger), integers + 1);
    EXPECT_EQ(Call<int32_t>("GlobalProperty_GetCount"), count + 1);
    EXPECT_EQ(Call<int32_t>("GlobalProperty_GetInteger", id), -42);
    // Writing the same id again replaces the value in place, so the kind's count stays at integers
    // + 1.
    Call<void>("GlobalProperty_SetInteger", id, int32_t{7});
    EXPECT_EQ(KindCount(kPropertyKindInteger), integers + 1);
    EXPECT_EQ(Call<int32_t>("GlobalProperty_GetInteger", id), 7);
    // The id now holds the integer 7, yet the float read gives 0: a value is found by id and kind
    // together, and is not converted from another kind.
    EXPECT_EQ(Call<float>("GlobalProperty_GetFloat", id), 0.0f);

    float m[16];
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(-i);
    Call<void>("GlobalProperty_SetMatrix", Named(910002), static_cast<const float*>(m));
    // A value set singly counts as an array of length 1.
    EXPECT_EQ(Call<int32_t>("GlobalProperty_GetMatrixArrayCount", Named(910002)), 1);

    float out[16] = {};
    // Reads that find nothing still fill the caller's buffer, with the default for that kind. The
    // buffer is reused, so the matrix read must overwrite what the vector read left.
    Call<void>("GlobalProperty_GetVector", kNoBuiltinProperty, static_cast<float*>(out));
    EXPECT_EQ(std::memcmp(out, kPropertyDefaultVector, 16), 0);
    Call<void>("GlobalProperty_GetMatrix", Named(910003), static_cast<float*>(out));
    EXPECT_EQ(std::memcmp(out, kPropertyDefaultMatrix, 64), 0);

    const int32_t vectors = KindCount(kPropertyKindVector);
    const float v[4] = {1, 2, 3, 4};
    // The ids come out of order on purpose: the third lies between the first two, so adding it
    // must neither replace nor lose a neighbour.
    for (PropertyId named : {Named(910010), Named(910012), Named(910011)})
        Call<void>("GlobalProperty_SetVector", named, v);
    EXPECT_EQ(KindCount(kPropertyKindVector), vectors + 3);
    // A kind outside the known range, negative or too large, answers 0 instead of being used as an
    // index.
    for (int32_t kind : {-1, 7, 1000}) EXPECT_EQ(KindCount(kind), 0) << kind;
}

TEST_F(GlobalPropertyCallsTest, ArraysGoInAndOutWithinTheScriptsBuffers) {
    const PropertyId id = Named(910020);
    PropertyVectorElement three[3] = {{{1, 2, 3, 4}}, {{5, 6, 7, 8}}, {{9, 10, 11, 12}}};
    // The span carries the array's real length, while the count is passed separately, so the two
    // can disagree.
    ScriptArraySpan in{three, 3};
    // A count past the array's length is refused.
    Call<void>("GlobalProperty_SetVectorArray", id, &in, int32_t{4});
    // The refusal is total: the count isn't cut down to 3 and the name gets no values.
    EXPECT_EQ(Call<int32_t>("GlobalProperty_GetVectorArrayCount", id), 0);
    Call<void>("GlobalProperty_SetVectorArray", id, &in, int32_t{3});
    EXPECT_EQ(Call<int32_t>("GlobalProperty_GetVectorArrayCount", id), 3);

    PropertyVectorElement room[4] = {};
    // length is the room in elements on the way in and the number of stored elements on the way
    // out: 4 becomes 3 here, and the data pointer stays the caller's.
    ScriptOutArray big{room, 4, 0};
    Call<void>("GlobalProperty_GetVectorArray", id, &big);
    EXPECT_EQ(big.length, 3);
    EXPECT_EQ(big.data, static_cast<void*>(room));
    EXPECT_EQ(room[2].v[3], 12.0f);

    // A fill into a shorter array never writes past it: the values go back
    // in storage the script adopts.
    PropertyVectorElement shortBuffer[2] = {};
    PropertyVectorElement guard{{-1, -1, -1, -1}};
    // The backing storage has three elements but the call is told of two. The third is a guard: if
    // the fill wrote all three stored vectors in place, its -1 would turn into 9.
    std::span<PropertyVectorElement> backing = runtime->KeepElements({shortBuffer[0], shortBuffer[1], guard});
    ScriptOutArray fill{backing.data(), 2, 0};
    Call<void>("GlobalProperty_FillVectorArray", id, &fill);
    EXPECT_EQ(fill.status, kBindingArrayAdopted);
    EXPECT_EQ(fill.length, 3);
    EXPECT_EQ(backing[2].v[0], -1.0f);
    ASSERT_NE(fill.data, static_cast<void*>(backing.data()));
    // After adoption, data points to a LabeledBlob and no longer to elements; the values are
    // behind blob->data. The receiver owns the blob, so the test has to release it.
    auto* blob = static_cast<LabeledBlob*>(fill.data);
    EXPECT_EQ(static_cast<const PropertyVectorElement*>(blob->data)[1].v[0], 5.0f);
    LabeledBlob_Release(blob);

    float floats[2] = {0.5f, 0.25f};
    ScriptArraySpan fin{floats, 2};
    Call<void>("GlobalProperty_SetFloatArray", Named(910021), &fin, int32_t{2});
    float fillRoom[5] = {};
    // Five places for two stored floats: the fill fits, so the values go into the caller's buffer
    // and length drops from 5 to 2.
    ScriptOutArray exact{fillRoom, 5, 0};
    Call<void>("GlobalProperty_FillFloatArray", Named(910021), &exact);
    EXPECT_EQ(exact.length, 2);
    EXPECT_EQ(fillRoom[1], 0.25f);
    // Reading an array through the single-value getter gives its first element.
    EXPECT_EQ(Call<float>("GlobalProperty_GetFloat", Named(910021)), 0.5f);
}

TEST_F(GlobalPropertyCallsTest, TexturesAreKeptByHandleWithTheirDerivedVectors) {
    int32_t id;
    InitGlobalFromLiteral(&id, "_ScriptGlobalTex");
    // A null texture still creates the record: its handle is 0, but the derived vectors are added
    // and their indices filled in.
    Call<void>("GlobalProperty_SetTexture", static_cast<PropertyId>(id), static_cast<EngineObject*>(nullptr),
               int32_t{0});
    PropertyTextureValue record{};
    Call<void>("GlobalProperty_GetKindSixRecord", static_cast<PropertyId>(id), &record);
    EXPECT_EQ(record.handle, 0u);
    // The indices are positions in the sheet's arrays. They are asserted before use because
    // texelSizeIndex subscripts sheet->names below, where a -1 would read out of bounds.
    ASSERT_GE(record.texelSizeIndex, 0);
    ASSERT_GE(record.hdrIndex, 0);
    const PropertySheet* sheet = ShaderGlobals_Get()->properties;
    int32_t texelSize;
    InitGlobalFromLiteral(&texelSize, "_ScriptGlobalTex_TexelSize");
    EXPECT_EQ(sheet->names[record.texelSizeIndex], texelSize);

    // A name that was never written also reports handle 0. Its vectorIndex of -1 says there is no
    // entry to follow.
    Call<void>("GlobalProperty_GetKindSixRecord", Named(910099), &record);
    EXPECT_EQ(record.handle, 0u);
    EXPECT_EQ(record.vectorIndex, -1);
}

TEST_F(GlobalPropertyCallsTest, AttachedResourcesStoreTheDeviceHandleTheObjectCarries) {
    auto* texture = new (MemoryLabel_Allocate(sizeof(TextureBase), 8, 58, __FILE__, __LINE__)) TextureBase(58);
    Object_RegisterNewInstance(texture);
    // Set directly on the object, so the test needs no real device texture, just a recognisable
    // number.
    texture->textureHandle = 4242;
    // An object that isn't a texture: it has no handle to offer, so 0 must be stored, as for null.
    auto* plain = new (MemoryLabel_Allocate(sizeof(EngineObject), 8, 58, __FILE__, __LINE__)) EngineObject(58);
    Object_RegisterNewInstance(plain);
    struct Case {
        const char* name;
        EngineObject* object;
        uint32_t handle;
    };
    const Case cases[] = {
        {"_ScriptAttachedTex", texture, 4242u},
        {"_ScriptAttachedPlain", plain, 0u},
        {"_ScriptAttachedNone", nullptr, 0u},
    };
    for (const Case& c : cases) {
        int32_t id;
        InitGlobalFromLiteral(&id, c.name);
        // A stale handle first, so that 0 is seen to be written.
        PropertySheet_SetTextureHandle(ShaderGlobals_Get()->properties, id, 99u);
        Call<void>("GlobalProperty_SetAttachedResource", static_cast<PropertyId>(id), c.object);
        // Reads the raw record from the sheet, since the test is about the stored handle. The
        // view's data stays null when the lookup fails, hence the ASSERT before it is
        // dereferenced.
        PropertyValuesView view{};
        PropertySheet_FindValues(ShaderGlobals_Get()->properties, &view, id, kPropertyKindTexture);
        ASSERT_NE(view.data, nullptr) << c.name;
        EXPECT_EQ(static_cast<const PropertyTextureValue*>(view.data)->handle, c.handle) << c.name;
    }
    Object_Destroy(texture);
    Object_Destroy(plain);
}

TEST_F(GlobalPropertyCallsTest, RandomIdsKindsAndLengthsNeverReachPastTheirStorage) {
    // The fixed seed makes the sequence the same in each run, so a failing round can be repeated.
    std::mt19937 random(49);
    // 1024 floats. The largest request is 8 matrices of 16 floats, 128 in total, so spans with the
    // lengths below lie inside the buffer whichever element type the call assumes.
    std::span<float> buffer = runtime->KeepElements<float>(64 * 16);
    for (int round = 0; round < 2000; ++round) {
        // Random words, and small ids of every family (slots near the block's end).
        const PropertyId id = round % 3 == 0 ? static_cast<PropertyId>(random())
                                             : static_cast<PropertyId>(random() % 160) | (random() % 4) << 30;
        const int32_t length = static_cast<int32_t>(random() % 9);
        // From -2 to 9 against lengths of 0 to 8, so negative, zero, fitting and too large counts
        // all occur.
        const int32_t n = static_cast<int32_t>(random() % 12) - 2;
        ScriptArraySpan span{buffer.data(), length};
        ScriptOutArray out{buffer.data(), length, 0};
        float value[16] = {};
        switch (random() % 10) {
            case 0: Call<void>("GlobalProperty_SetFloatArray", id, &span, n); break;
            case 1: Call<void>("GlobalProperty_SetVectorArray", id, &span, n); break;
            case 2: Call<void>("GlobalProperty_SetMatrixArray", id, &span, n); break;
            case 3: Call<void>("GlobalProperty_FillFloatArray", id, &out); break;
            case 4: Call<void>("GlobalProperty_FillVectorArray", id, &out); break;
            case 5: Call<void>("GlobalProperty_FillMatrixArray", id, &out); break;
            case 6: Call<void>("GlobalProperty_SetMatrix", id, static_cast<const float*>(value)); break;
            case 7: Call<void>("GlobalProperty_GetVector", id, static_cast<float*>(value)); break;
            case 8: Call<void>("GlobalProperty_GetMatrixArray", id, &out); break;
            default: Call<int32_t>("GlobalProperty_GetKindCount", static_cast<int32_t>(random() % 20) - 5); break;
        }
        // The array getters and fills may hand back adopted storage, which has to be released in
        // the same round. For the other calls status keeps its initial 0. There is no expectation
        // on values: the test is that the calls stay within their storage.
        if (out.status == kBindingArrayAdopted) LabeledBlob_Release(static_cast<LabeledBlob*>(out.data));
    }
}

}  // namespace
}  // namespace orrery
