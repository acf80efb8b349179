// The material property entry points by id as scripts call them on a
// started library.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "bindings/gfx/material_like_bindings.h"
#include "gfx/material.h"
#include "gfx/shader_resource.h"
#include "library/script_call_test_support.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "serialize/properties/property_sheet.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Calls the material's property entry points by name, the way scripts reach them, and compares
// what comes back with what the native material holds. The fixture supplies a shader, a material
// made from it and a script wrapper that is passed as the call's target. Tests store values
// through a binding or directly in the property sheet, then read them through a binding, with
// output storage often prefilled so that a missing or excessive write shows. Array reads are
// judged by the status, length and data pointer left in the ScriptOutArray, and matrix misses also
// by what reaches the log.
constexpr int32_t kMatrixId = 4101;
constexpr int32_t kArrayId = 4102;

// TearDown destroys exactly what is in made, before the base class tears down, so an engine object
// created inside a test has to be added to that list.
class MaterialLikeCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        shader = NewEngineObject<Shader>(made, 58);
        material = Material_CreateFrom(shader, 0);
        // Material_CreateFrom is not given the list, so the material is added by hand; otherwise
        // TearDown would not destroy it.
        made.push_back(material);
        self = Wrap(material);
    }
    void TearDown() override {
        for (EngineObject* object : made) Object_Destroy(object);
        ScriptCallTest::TearDown();
    }
    // Sixteen consecutive values, so no two elements are equal and a shifted or partial copy fails
    // the comparison. Matrix(3.0f) runs from 3 to 18.
    static std::vector<float> Matrix(float first) {
        std::vector<float> m(16);
        for (int i = 0; i < 16; ++i) m[i] = first + static_cast<float>(i);
        return m;
    }

    Shader* shader = nullptr;
    Material* material = nullptr;
    ScriptObject* self = nullptr;
    std::vector<EngineObject*> made;
};

TEST_F(MaterialLikeCallsTest, EveryEntryPointIsFoundByName) {
    // Walks the binding list itself, so an entry added there is covered without touching the test.
    // The lookup must yield the same function pointer, not merely some function.
    for (const BindingEntry& entry : MaterialLike_Bindings())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

// A missing matrix reads as the default matrix whatever the shader. The shader decides only about
// the log: a material still pointing at its own shader reports the miss, while one on the default
// shader or with an id that resolves to nothing stays silent.
TEST_F(MaterialLikeCallsTest, MissingMatrixIsTheIdentityAndWarnsOnlyForAMaterialOfItsOwnShader) {
    struct Case {
        const char* what;
        bool present;
        int32_t source;  // 1: the test's shader, 2: the default shader, 0: none
        bool logs;
    };
    // The default shader gets an id for the test only: shutdown destroys
    // every registered object, and this one is static.
    Shader* fallback = DefaultObject_Get();
    // An instanceId of 0 means the shader is not registered yet. The flag remembers that this test
    // did the registration, so that an id which already existed is left alone at the end.
    const bool registered = fallback->instanceId == 0;
    if (registered) Object_RegisterNewInstance(fallback);
    const Case cases[] = {
        {"present", true, 1, false},
        {"missing, own shader", false, 1, true},
        {"missing, default shader", false, 2, false},
        {"missing, shader gone", false, 0, false},
    };
    const std::vector<float> stored = Matrix(3.0f);
    for (const Case& c : cases) {
        Material* m = Material_CreateFrom(shader, 0);
        made.push_back(m);
        // Stored directly in the sheet, which leaves the read as the one binding call in the loop.
        if (c.present) PropertySheet_SetMatrix(Material_GetWritableProperties(m, 0)->sheet, kMatrixId, stored.data(), 0);
        // The id is replaced after creation, so the material keeps its properties and only its
        // shader lookup changes. 987654321 serves as an id that belongs to no object.
        m->shaderId = c.source == 1 ? shader->instanceId : c.source == 2 ? fallback->instanceId : 987654321;
        float out[16];
        // The fill pattern makes sure a call that writes nothing cannot pass on leftover contents.
        // The comparison below covers 64 bytes, which is all 16 floats.
        std::memset(out, 0xCD, sizeof out);
        // Capturing starts after the material is set up, so the count covers the read alone.
        LogCapture log;
        Call<void>("MaterialLike_GetMatrix", Wrap(m), kMatrixId, static_cast<float*>(out));
        EXPECT_EQ(std::memcmp(out, c.present ? stored.data() : kPropertyDefaultMatrix, 64), 0) << c.what;
        // This has to stop the test on a mismatch, because the first entry is read right after it
        // and would not exist if nothing had been logged.
        ASSERT_EQ(log.Count(), c.logs ? 1u : 0u) << c.what;
        if (c.logs) {
            const LogCapture::Entry entry = log.Entries()[0];
            EXPECT_EQ(entry.line, 1856);
            EXPECT_EQ(entry.kind, 1);
            // The log entry names the material that was asked, not the shader it uses.
            EXPECT_EQ(entry.instanceId, m->instanceId);
        }
    }
    // Puts the static shader back to id 0, the value that TheEnginesMaterialAndNullTargets expects
    // to find on it.
    if (registered) {
        Object_UnregisterInstance(fallback);
        fallback->instanceId = 0;
    }
}

TEST_F(MaterialLikeCallsTest, MatrixWhoseOffsetLiesOutsideTheDataIsAbsent) {
    const std::vector<float> stored = Matrix(1.0f);
    PropertySheet* sheet = Material_GetWritableProperties(material, 0)->sheet;
    PropertySheet_SetMatrix(sheet, kMatrixId, stored.data(), 0);
    // Setting all bits of the mask gives the largest offset the descriptor can hold and leaves its
    // other bits alone. The entry can still be found by id and kind, but its data would lie beyond
    // the sheet's, so the read must fall back to the default matrix.
    sheet->entries[SortedIndexRange_Find(sheet, kMatrixId, kPropertyKindMatrix)] |= kPropertyDescriptorOffsetMask;
    float out[16];
    LogCapture log;  // the material's own shader: the miss is reported
    Call<void>("MaterialLike_GetMatrix", self, kMatrixId, static_cast<float*>(out));
    EXPECT_EQ(std::memcmp(out, kPropertyDefaultMatrix, 64), 0);
}

TEST_F(MaterialLikeCallsTest, ArraysGoInAndComeBackWithTheWriteBackStatuses) {
    // Taken before the first write, since storing through the binding must raise the version.
    const uint32_t before = Material_GetVersion(material);
    PropertyVectorElement three[3] = {{{1, 2, 3, 4}}, {{5, 6, 7, 8}}, {{9, 10, 11, 12}}};
    ScriptArraySpan in{three, 3};
    Call<void>("MaterialLike_SetVectorArray", self, kArrayId, &in, int32_t{3});
    EXPECT_GT(Material_GetVersion(material), before);
    EXPECT_EQ(Call<int32_t>("MaterialLike_GetVectorArrayLength", self, kArrayId), 3);
    // Vectors and colours share one kind of storage, so the array is seen at the same length
    // through both. Asked for as floats, the same id counts as absent and gives 0.
    EXPECT_EQ(Call<int32_t>("MaterialLike_GetColorArrayLength", self, kArrayId), 3);
    EXPECT_EQ(Call<int32_t>("MaterialLike_GetFloatArrayLength", self, kArrayId), 0);

    // The status tells the caller how its storage compares with the array, here 3 elements long.
    // Room for 4 gives 1, an exact fit gives 0, too little room gives kBindingArrayAdopted with
    // the full length 3, and an unknown id gives kBindingArrayEmpty with length 0.
    struct Case {
        const char* call;
        int32_t id;
        int32_t room;
        int32_t status;
        int32_t length;
    };
    const Case cases[] = {
        {"MaterialLike_GetVectorArray", kArrayId, 4, 1, 3},
        {"MaterialLike_GetColorArray", kArrayId, 3, 0, 3},
        {"MaterialLike_GetVectorArray", kArrayId, 2, kBindingArrayAdopted, 3},
        {"MaterialLike_GetColorArray", 999, 2, kBindingArrayEmpty, 0},
        {"MaterialLike_FillVectorArray", kArrayId, 5, 1, 3},
        {"MaterialLike_FillVectorArray", kArrayId, 1, kBindingArrayAdopted, 3},
        {"MaterialLike_FillVectorArray", 999, 2, kBindingArrayEmpty, 0},
    };
    for (const Case& c : cases) {
        // One element more is allocated than the call is told about. That last element, at index
        // room, must still hold -1 afterwards, which catches a write past the end.
        std::span<PropertyVectorElement> storage =
            runtime->KeepElements<PropertyVectorElement>(static_cast<size_t>(c.room) + 1, {{-1, -1, -1, -1}});
        ScriptOutArray out{storage.data(), c.room, 0};
        Call<void>(c.call, self, c.id, &out);
        EXPECT_EQ(out.status, c.status) << c.call << " room " << c.room;
        EXPECT_EQ(out.length, c.length) << c.call << " room " << c.room;
        EXPECT_EQ(storage[static_cast<size_t>(c.room)].v[0], -1.0f) << c.call << ": wrote past the storage";
        const PropertyVectorElement* values = static_cast<PropertyVectorElement*>(out.data);
        // When the array did not fit, out.data no longer points at elements but at a LabeledBlob
        // whose data holds them. The caller then owns that blob and has to release it, after the
        // last use of values.
        if (out.status == kBindingArrayAdopted) {
            auto* blob = static_cast<LabeledBlob*>(out.data);
            values = static_cast<const PropertyVectorElement*>(blob->data);
            EXPECT_EQ(values[2].v[3], 12.0f) << c.call;
            LabeledBlob_Release(blob);
        } else if (c.length != 0) {
            EXPECT_EQ(values[2].v[3], 12.0f) << c.call;
        }
    }

    // A count past the array or negative changes nothing.
    for (int32_t bad : {4, -1}) {
        // The span still holds 3 elements, so a count of 4 would read beyond it. The length
        // staying at 3 shows that the earlier array was kept rather than cut or cleared.
        Call<void>("MaterialLike_SetVectorArray", self, kArrayId, &in, bad);
        EXPECT_EQ(Call<int32_t>("MaterialLike_GetVectorArrayLength", self, kArrayId), 3) << bad;
    }

    float floats[2] = {0.5f, 0.25f};
    ScriptArraySpan fin{floats, 2};
    Call<void>("MaterialLike_SetFloatArray", self, int32_t{4103}, &fin, int32_t{2});
    float room[2] = {};
    ScriptOutArray out{room, 2, 0};
    Call<void>("MaterialLike_FillFloatArray", self, int32_t{4103}, &out);
    // Two floats fit a room of two, so the pointer must still be the caller's own storage.
    EXPECT_EQ(out.data, static_cast<void*>(room));
    EXPECT_EQ(room[1], 0.25f);
    const std::vector<float> m = Matrix(7.0f);
    // The length counts matrices, not floats: 1 covers all 16 values of m. The cast is needed
    // because the span takes a pointer to non-const data.
    ScriptArraySpan min{const_cast<float*>(m.data()), 1};
    Call<void>("MaterialLike_SetMatrixArray", self, int32_t{4104}, &min, int32_t{1});
    EXPECT_EQ(Call<int32_t>("MaterialLike_GetMatrixArrayLength", self, int32_t{4104}), 1);
    PropertyMatrixElement matrixRoom[1] = {};
    ScriptOutArray mout{matrixRoom, 1, 0};
    Call<void>("MaterialLike_GetMatrixArray", self, int32_t{4104}, &mout);
    // The last of the 16 floats is 7 + 15 = 22, so the whole matrix made the round trip.
    EXPECT_EQ(matrixRoom[0].m[15], 22.0f);
}

// Unlike the vector fill, this one never hands over a blob when the storage is too small. With 3
// stored and room for 2 it copies 2, reports length 2 and status 0; with room for 5 it copies 3
// and reports 1; with no room it reports kBindingArrayEmpty.
TEST_F(MaterialLikeCallsTest, ColourFillCopiesOnlyWhatTheCallersStorageHolds) {
    PropertyVectorElement three[3] = {{{1, 2, 3, 4}}, {{5, 6, 7, 8}}, {{9, 10, 11, 12}}};
    ScriptArraySpan in{three, 3};
    Call<void>("MaterialLike_SetVectorArray", self, kArrayId, &in, int32_t{3});
    struct Case {
        int32_t room;
        int32_t length;
        int32_t status;
    };
    for (const Case c : {Case{2, 2, 0}, Case{5, 3, 1}, Case{0, 0, kBindingArrayEmpty}}) {
        std::span<PropertyVectorElement> storage =
            runtime->KeepElements<PropertyVectorElement>(static_cast<size_t>(c.room) + 1, {{-1, -1, -1, -1}});
        ScriptOutArray out{storage.data(), c.room, 0};
        Call<void>("MaterialLike_FillColorArray", self, kArrayId, &out);
        EXPECT_EQ(out.length, c.length) << c.room;
        EXPECT_EQ(out.status, c.status) << c.room;
        // Holds for a room of 0 too: the pointer is not replaced or cleared.
        EXPECT_EQ(out.data, static_cast<void*>(storage.data())) << c.room;
        EXPECT_EQ(storage[static_cast<size_t>(c.room)].v[0], -1.0f) << c.room;
        // With a room of 0 the storage has just its guard element, so index 1 may be read only
        // when at least two elements were copied.
        if (c.length >= 2) {
            EXPECT_EQ(storage[1].v[0], 5.0f);
        }
    }
}

TEST_F(MaterialLikeCallsTest, SingleValuesAndHalfSettersOfTextureTransforms) {
    PropertySheet* sheet = Material_GetWritableProperties(material, 0)->sheet;
    const float vector[4] = {1.5f, 2.5f, 3.5f, 4.5f};
    PropertySheet_SetVector(sheet, int32_t{4110}, vector, 0);
    Material_SetFloat(material, int32_t{4111}, 0.75f);
    Material_StoreInteger(material, int32_t{4112}, 42);
    float out[4];
    Call<void>("MaterialLike_GetVector", self, int32_t{4110}, static_cast<float*>(out));
    EXPECT_EQ(std::memcmp(out, vector, 16), 0);
    // Id 4199 is set nowhere, and out still holds the earlier vector, so the default must really
    // be written over it.
    Call<void>("MaterialLike_GetVector", self, int32_t{4199}, static_cast<float*>(out));
    EXPECT_EQ(std::memcmp(out, kPropertyDefaultVector, 16), 0);
    float slot = -1.0f;
    Call<void>("MaterialLike_GetFloatSlotA", self, int32_t{4111}, &slot);
    EXPECT_EQ(slot, 0.75f);
    // slot holds 0.75 from the call before, so the 0 shows that a miss writes its result too.
    Call<void>("MaterialLike_GetFloatSlotA", self, int32_t{4199}, &slot);
    EXPECT_EQ(slot, 0.0f);
    int32_t integer = -1;
    // The value arrives as an integer through an int32_t pointer, whatever the entry point's name
    // suggests.
    Call<void>("MaterialLike_GetFloatSlotB", self, int32_t{4112}, &integer);
    EXPECT_EQ(integer, 42);

    const int32_t texture = 4120;
    Call<void>("MaterialLike_GetTextureTransform", self, texture, static_cast<float*>(out));
    EXPECT_EQ(std::memcmp(out, kTextureTransformDefault, 16), 0);
    // A NaN with a payload and a negative zero survive the other half's write.
    const float odd = std::bit_cast<float>(0x7FC01234u);
    Call<void>("MaterialLike_SetTextureTransformXY", self, texture, odd, -0.0f);
    // The transform is four floats under one id, and each setter replaces two of them. The other
    // two must be carried over bit for bit.
    Call<void>("MaterialLike_SetTextureTransformZW", self, texture, 0.25f, 0.5f);
    Call<void>("MaterialLike_GetTextureTransform", self, texture, static_cast<float*>(out));
    // Bits are compared because a NaN is unequal even to itself, and -0.0f would compare equal to
    // 0.0f and hide a lost sign.
    EXPECT_EQ(std::bit_cast<uint32_t>(out[0]), 0x7FC01234u);
    EXPECT_EQ(std::bit_cast<uint32_t>(out[1]), 0x80000000u);
    EXPECT_EQ(out[2], 0.25f);
    EXPECT_EQ(out[3], 0.5f);
    // The same check in the other direction: writing the first half must leave 0.25 and 0.5 in the
    // second.
    Call<void>("MaterialLike_SetTextureTransformXY", self, texture, 2.0f, 3.0f);
    Call<void>("MaterialLike_GetTextureTransform", self, texture, static_cast<float*>(out));
    EXPECT_EQ(out[0], 2.0f);
    EXPECT_EQ(out[2], 0.25f);
    EXPECT_EQ(out[3], 0.5f);
}

TEST_F(MaterialLikeCallsTest, TheEnginesMaterialAndNullTargets) {
    ScriptObject* first = runtime->Keep(Call<ScriptObject*>("MaterialLike_GetSingletonWrapper"));
    ASSERT_NE(first, nullptr);
    // The cast checks that the object behind the wrapper is a Material, not just some engine
    // object.
    Material* native = dynamic_cast<Material*>(ManagedToNativeObject(first));
    ASSERT_NE(native, nullptr);
    // It draws with the default shader without making that static object an
    // instance that shutdown would destroy.
    EXPECT_EQ(Material_Shader(native), DefaultObject_Get());
    EXPECT_EQ(DefaultObject_Get()->instanceId, 0);
    // A second call returns the same wrapper, so the material is made once and then reused.
    EXPECT_EQ(Call<ScriptObject*>("MaterialLike_GetSingletonWrapper"), first);
    // Destroyed by a script, it is made again.
    Object_Destroy(native);
    ScriptObject* again = Call<ScriptObject*>("MaterialLike_GetSingletonWrapper");
    ASSERT_NE(again, nullptr);
    // What counts is a live native object behind the wrapper; whether the wrapper equals the first
    // one is left open.
    EXPECT_NE(ManagedToNativeObject(again), nullptr);

    float out[16];
    EXPECT_EQ(RaisedClass("MaterialLike_GetMatrix", static_cast<ScriptObject*>(nullptr), kMatrixId,
                          static_cast<float*>(out)),
              "System.NullReferenceException");
    // A live wrapper of the wrong native type raises a different exception from a null target.
    ScriptObject* shaderWrapper = Wrap(shader);
    EXPECT_EQ(RaisedClass("MaterialLike_GetVector", shaderWrapper, kMatrixId, static_cast<float*>(out)),
              "System.ArgumentException");
}

}  // namespace
}  // namespace orrery
