// Compute and dispatch programs as scripts call them on a started library:
// parameters reach the program with their kind and bytes, kernels are found
// by name, textures bind with their mip checked after the bind, thread-group
// sizes and support come from the kernel's variant, kernel resources need
// their capability, and dispatches land on the recording device only when
// their checks pass.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <string>
#include <vector>

#include "bindings/gfx/compute_program_bindings.h"
#include "gfx/compute_program.h"
#include "gfx/device/recording_device_testing.h"
#include "gfx/gpu_buffer_object.h"
#include "gfx/resource_object.h"
#include "gfx/texture_base.h"
#include "gfx/textures/builtin_textures.h"
#include "library/script_call_test_support.h"
#include "services/logging/log_report.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

// gtest builds a new fixture object for each test, so the two programs start fresh every time.
// They are plain members rather than heap objects, which is why SetUp registers them by hand and
// TearDown unregisters them before the base fixture's own teardown runs.
class ComputeProgramCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        // The cast gives null when the library runs on any other device type; the assert then
        // fails SetUp, so no test body runs with a null device.
        device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
        ASSERT_NE(device, nullptr);
        Object_RegisterNewInstance(&compute);
        Object_RegisterNewInstance(&dispatch);
        ShortString_Assign(dispatch.passName, "blur", 4);
        const uint32_t sizes[3] = {8, 4, 1};
        // The order of these two calls fixes the indices the tests use: CSMain is kernel 0,
        // supported, with groups of 8x4x1, and CSOld is kernel 1, marked unsupported.
        ComputeProgram_AddKernel(&compute, PropertyId_FromName("CSMain"), sizes, true);
        ComputeProgram_AddKernel(&compute, PropertyId_FromName("CSOld"), sizes, false);
    }
    void TearDown() override {
        // Every buffer made through Buffer() is released here, before the base teardown, so a test
        // must not release one itself.
        for (GpuBufferObject* buffer : buffers) GpuBufferObject_Release(buffer);
        Object_UnregisterInstance(&compute);
        Object_UnregisterInstance(&dispatch);
        ScriptCallTest::TearDown();
    }
    // Makes a buffer of count elements of stride bytes and keeps it for TearDown: Buffer(3, 4)
    // holds 12 bytes, Buffer(11, 1) holds 11.
    GpuBufferObject* Buffer(uint64_t count, uint64_t stride) {
        GpuBufferObject* buffer = GpuBufferObject_New(count, 0, stride, 0x100);
        buffers.push_back(buffer);
        return buffer;
    }

    RecordingGraphicsDevice* device = nullptr;
    ComputeProgram compute{58};
    DispatchProgram dispatch{58};
    std::vector<GpuBufferObject*> buffers;
};

TEST_F(ComputeProgramCallsTest, ParametersReachTheProgramWithTheirKindAndBytes) {
    // Each row of the binding table must resolve by its name to that row's own function; the name
    // is printed on failure because the pointers alone would not tell which row broke.
    for (const BindingEntry& entry : ComputeProgramBindings())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
    const float five[5] = {1, 2, 3, 4, 5};
    // The span takes a non-const pointer, hence the cast. The array itself is const, so the entry
    // point may only read through it.
    const ScriptArraySpan floats{const_cast<float*>(five), 5};
    Call<void>("ComputeProgram_SetFloats", &compute, int32_t{7}, &floats);
    const ProgramParam& param = compute.params.at(7);
    EXPECT_EQ(param.kind, kProgramParamFloat);
    // Five floats of 4 bytes make 20. This is an ASSERT so that the memcmp below cannot read past
    // a shorter parameter.
    ASSERT_EQ(param.bytes.size(), 20u);
    EXPECT_EQ(std::memcmp(param.bytes.data(), five, 20), 0);

    struct Case {
        const char* entry;
        int32_t kind;
        size_t bytes;
    };
    const float matrix[16] = {1};
    // Both cases for a program write the same id 9, so the second must replace the first: the
    // 16-byte vector becomes a 64-byte matrix, with its kind changed as well.
    for (const Case& c : {Case{"ComputeProgram_SetVector", kProgramParamVector, 16},
                          Case{"ComputeProgram_SetMatrix", kProgramParamMatrix, 64},
                          Case{"DispatchProgram_SetVector", kProgramParamVector, 16},
                          Case{"DispatchProgram_SetMatrix", kProgramParamMatrix, 64}}) {
        SCOPED_TRACE(c.entry);
        // rfind with position 0 can match only at the very start, so this is a prefix test. It
        // picks the object whose type the entry point expects as its first argument.
        const bool onCompute = std::string(c.entry).rfind("Compute", 0) == 0;
        if (onCompute)
            Call<void>(c.entry, &compute, int32_t{9}, matrix);
        else
            Call<void>(c.entry, &dispatch, int32_t{9}, matrix);
        const ProgramParam& p = onCompute ? compute.params.at(9) : dispatch.params.at(9);
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.bytes.size(), c.bytes);
    }
    Call<void>("DispatchProgram_SetInt", &dispatch, int32_t{3}, int32_t{-2});
    EXPECT_EQ(dispatch.params.at(3).elementCount, 1);
    const int32_t ints[3] = {4, 5, 6};
    const ScriptArraySpan intSpan{const_cast<int32_t*>(ints), 3};
    // This reuses id 3, so the array replaces the single int set above: the element count goes
    // from 1 to 3 and the size becomes 3 * 4 = 12 bytes.
    Call<void>("DispatchProgram_SetInts", &dispatch, int32_t{3}, &intSpan);
    EXPECT_EQ(dispatch.params.at(3).elementCount, 3);
    EXPECT_EQ(dispatch.params.at(3).bytes.size(), 12u);
}

TEST_F(ComputeProgramCallsTest, KernelsAreFoundByNameAndAnswerFromTheirVariant) {
    const std::u16string main = u"CSMain", missing = u"CSMissing";
    const ScriptStringView mainView = View(main), missingView = View(missing);
    EXPECT_EQ(Call<int32_t>("ComputeProgram_FindKernel", &compute, &mainView), 0);
    EXPECT_TRUE(Call<bool>("ComputeProgram_HasKernel", &compute, &mainView));
    // An unknown name is an ordinary false here, while FindKernel raises for it and puts the name
    // in the message.
    EXPECT_FALSE(Call<bool>("ComputeProgram_HasKernel", &compute, &missingView));
    EXPECT_NE(Raised("ComputeProgram_FindKernel", &compute, &missingView).find("CSMissing"), std::string::npos);

    // The outputs start at 9, a value no group size here has, so a call that leaves them untouched
    // cannot pass for one that wrote them.
    uint32_t x = 9, y = 9, z = 9;
    Call<void>("ComputeProgram_GetThreadGroupSizes", &compute, int32_t{0}, &x, &y, &z);
    EXPECT_EQ(x, 8u);
    EXPECT_EQ(y, 4u);
    EXPECT_EQ(z, 1u);
    x = y = z = 9;
    // With two kernels the valid indices are 0 and 1, so 2 is the first one past the end.
    EXPECT_NE(Raised("ComputeProgram_GetThreadGroupSizes", &compute, int32_t{2}, &x, &y, &z), "");
    EXPECT_EQ(x + y + z, 0u);  // zeroed before the raise
    EXPECT_TRUE(Call<bool>("ComputeProgram_IsKernelSupported", &compute, int32_t{0}));
    // Index 1 exists but was added as unsupported, and index 5 does not exist. Both answer false,
    // where GetThreadGroupSizes raises for a bad index.
    EXPECT_FALSE(Call<bool>("ComputeProgram_IsKernelSupported", &compute, int32_t{1}));
    EXPECT_FALSE(Call<bool>("ComputeProgram_IsKernelSupported", &compute, int32_t{5}));
    EXPECT_EQ(Call<float>("ComputeProgram_KernelCountAsFloat", &compute), 2.0f);
    // Only the count is overwritten, to get the empty case. It comes after the lookups above
    // because they need both kernels.
    compute.kernels.count = 0;
    EXPECT_EQ(Call<float>("ComputeProgram_KernelCountAsFloat", &compute), 0.0f);
    EXPECT_EQ(RaisedClass<float>("ComputeProgram_KernelCountAsFloat", static_cast<ComputeProgram*>(nullptr)),
              "System.NullReferenceException");
}

TEST_F(ComputeProgramCallsTest, ABadMipBindsMipZeroAndRaisesAfterTheBind) {
    // The texture lives on the stack, so it is unregistered further down, before it goes out of
    // scope.
    ImageTexture texture(58);
    Object_RegisterNewInstance(&texture);
    texture.mipCount = 3;
    // Three mips make 0 to 2 valid; -1 and 3 are the nearest values outside on either side.
    for (const int32_t mip : {-1, 3}) {
        SCOPED_TRACE(mip);
        // Emptied on each pass so that the entry found after the raise must come from this call
        // and not from the pass before.
        compute.kernelStates[0].textures.clear();
        const std::string raised =
            Raised("ComputeProgram_SetTexture", &compute, int32_t{0}, int32_t{11}, static_cast<TextureBase*>(&texture), mip);
        EXPECT_NE(raised.find(std::to_string(mip)), std::string::npos);
        EXPECT_NE(raised.find(std::to_string(texture.instanceId)), std::string::npos);
        EXPECT_NE(raised.find("3 mips"), std::string::npos);
        // The raise does not undo the bind: the slot holds the texture at mip 0, not the requested
        // mip. The ASSERT keeps the at() calls below from throwing on a missing entry.
        ASSERT_EQ(compute.kernelStates[0].textures.count(11), 1u);
        EXPECT_EQ(compute.kernelStates[0].textures.at(11).mip, 0);
        EXPECT_EQ(compute.kernelStates[0].textures.at(11).textureId, texture.instanceId);
    }
    Call<void>("ComputeProgram_SetTexture", &compute, int32_t{0}, int32_t{11}, static_cast<TextureBase*>(&texture),
               int32_t{2});
    EXPECT_EQ(compute.kernelStates[0].textures.at(11).mip, 2);
    // The mip is valid this time, so the raise comes from kernel index 4, which is past the two
    // kernels.
    EXPECT_NE(Raised("ComputeProgram_SetTexture", &compute, int32_t{4}, int32_t{11}, static_cast<TextureBase*>(&texture),
                     int32_t{0}),
              "");
    Object_UnregisterInstance(&texture);

    // Built-ins: known ids bind, others raise on a compute program and are
    // ignored by a dispatch program.
    Call<void>("ComputeProgram_SetBuiltinTexture", &compute, int32_t{0}, int32_t{12}, kBuiltinTexturePropertyBase);
    EXPECT_EQ(compute.kernelStates[0].textures.count(12), 1u);
    // Slot 12 is still bound from the call above, so only the raise is checked here. The dispatch
    // program below starts with that slot empty, so its count of 0 does show that the id was
    // ignored.
    EXPECT_NE(Raised("ComputeProgram_SetBuiltinTexture", &compute, int32_t{0}, int32_t{12}, uint32_t{5}), "");
    Call<void>("DispatchProgram_SetBuiltinTexture", &dispatch, int32_t{12}, uint32_t{5});
    EXPECT_EQ(dispatch.textures.count(12), 0u);
    Call<void>("DispatchProgram_SetBuiltinTexture", &dispatch, int32_t{12}, kBuiltinTexturePropertyBase + 1);
    EXPECT_EQ(dispatch.textures.at(12).dimension, 2u);
}

TEST_F(ComputeProgramCallsTest, KernelResourcesNeedTheirCapabilityAndOnlyLog) {
    ResourceObject resource(58);
    // This call is made before the log capture starts, so the count of 2 below belongs to the
    // missing handle and the bad kernel alone.
    Call<void>("ComputeProgram_SetKernelResource", &compute, int32_t{0}, int32_t{5}, &resource);  // no capability
    // The capability constant is numbered from 32 for this word, so 32 is subtracted before the
    // shift; a constant of 35, say, would set bit 3.
    EditCapabilities(*device, [](DeviceCapabilities& c) { c.featureBits |= 1u << (kKernelResourceCapabilityBit - 32); });
    LogCapture log;
    Call<void>("ComputeProgram_SetKernelResource", &compute, int32_t{0}, int32_t{5}, &resource);  // no handle
    resource.deviceHandle = TextureHandle{3, 1};
    Call<void>("ComputeProgram_SetKernelResource", &compute, int32_t{7}, int32_t{5}, &resource);  // bad kernel
    EXPECT_EQ(log.Count(), 2u);
    // Covers the two refused calls that named kernel 0; the third named kernel 7, which does not
    // exist.
    EXPECT_TRUE(compute.kernelStates[0].resources.empty());
    Call<void>("ComputeProgram_SetKernelResource", &compute, int32_t{0}, int32_t{5}, &resource);
    // What is stored is the first field of the handle {3, 1}, not the whole handle.
    EXPECT_EQ(compute.kernelStates[0].resources.at(5), 3u);
    resource.deviceHandle = TextureHandle{};  // the device never made it
}

TEST_F(ComputeProgramCallsTest, DispatchesReachTheDeviceOnlyPastTheirChecks) {
    Call<void>("ComputeProgram_Dispatch", &compute, int32_t{0}, int32_t{4}, int32_t{2}, int32_t{1});
    const auto groups = ExpectLastCall<device_call::DispatchCompute>(*device);
    EXPECT_EQ(groups.program, uint32_t(compute.instanceId));
    EXPECT_EQ(groups.x, 4u);
    EXPECT_EQ(groups.y, 2u);

    const std::u16string entry = u"Run";
    const ScriptStringView entryView = View(entry);
    // One dispatch is on record from the compute program above. The same count after the loop
    // shows that none of the three refused dispatches reached the device.
    ExpectCallCount<device_call::DispatchCompute>(*device, 1);
    // Each triple has a zero on one axis only, so each of the three axes has to be checked by
    // itself. The raised message carries the pass name set in SetUp.
    for (const auto& [w, h, d] : {std::tuple{0, 1, 1}, std::tuple{1, 0, 1}, std::tuple{1, 1, 0}}) {
        const std::string raised = Raised("DispatchProgram_Dispatch", &dispatch, &entryView, int32_t(w), int32_t(h),
                                          int32_t(d), static_cast<EngineObject*>(nullptr));
        EXPECT_NE(raised.find("blur"), std::string::npos);
    }
    ExpectCallCount<device_call::DispatchCompute>(*device, 1);
    Call<void>("DispatchProgram_Dispatch", &dispatch, &entryView, int32_t{8}, int32_t{8}, int32_t{1},
               static_cast<EngineObject*>(nullptr));
    // A dispatch program names its kernel by string, and the device receives the property id of
    // that name rather than an index.
    EXPECT_EQ(ExpectLastCall<device_call::DispatchCompute>(*device).kernel, PropertyId_FromName("Run"));

    // Indirect arguments are three 32-bit group counts, 12 bytes. The first buffer is exactly
    // large enough at 3 * 4, the second is one byte short at 11 * 1.
    GpuBufferObject* twelve = Buffer(3, 4);
    GpuBufferObject* eleven = Buffer(11, 1);
    EXPECT_NE(Raised("DispatchProgram_DispatchIndirect", &dispatch, &entryView, eleven, uint32_t{0},
                     static_cast<EngineObject*>(nullptr)),
              "");
    EXPECT_NE(Raised("DispatchProgram_DispatchIndirect", &dispatch, &entryView,
                     static_cast<GpuBufferObject*>(nullptr), uint32_t{0}, static_cast<EngineObject*>(nullptr)),
              "");
    // Checked before the valid call so that neither the short buffer nor the null one can have
    // been recorded.
    ExpectCallCount<device_call::DispatchComputeIndirect>(*device, 0);
    Call<void>("DispatchProgram_DispatchIndirect", &dispatch, &entryView, twelve, uint32_t{0},
               static_cast<EngineObject*>(nullptr));
    EXPECT_EQ(ExpectLastCall<device_call::DispatchComputeIndirect>(*device).arguments, twelve->device->handle);
    // The compute program takes a kernel index where the dispatch program takes a name; the same
    // 12-byte buffer serves both, which brings the total to 2.
    Call<void>("ComputeProgram_DispatchIndirect", &compute, int32_t{0}, twelve, uint32_t{0});
    ExpectCallCount<device_call::DispatchComputeIndirect>(*device, 2);
    EXPECT_EQ(RaisedClass("DispatchProgram_Dispatch", static_cast<DispatchProgram*>(nullptr), &entryView,
                          int32_t{1}, int32_t{1}, int32_t{1}, static_cast<EngineObject*>(nullptr)),
              "System.NullReferenceException");
}

TEST_F(ComputeProgramCallsTest, DispatchProgramsKeepTheirBindings) {
    GpuBufferObject* buffer = Buffer(4, 4);
    Call<void>("DispatchProgram_SetBuffer", &dispatch, int32_t{1}, buffer);
    // Dispatch programs keep only the handle's index, while the compute program checks at the end
    // of this test compare against the whole handle.
    EXPECT_EQ(dispatch.buffers.at(1), buffer->device->handle.index);
    // The handle is passed by address and kept as given; 77 does not come from a buffer made here.
    const uint32_t handle = 77;
    Call<void>("DispatchProgram_SetBufferHandle", &dispatch, int32_t{2}, &handle);
    EXPECT_EQ(dispatch.buffers.at(2), 77u);
    // The two numbers differ on purpose of the check: if they were swapped on the way in, the
    // offset would read 32.
    Call<void>("DispatchProgram_SetConstantBuffer", &dispatch, int32_t{3}, buffer, int32_t{16}, int32_t{32});
    EXPECT_EQ(dispatch.constantBuffers.at(3).offset, 16);
    Call<void>("DispatchProgram_SetObject", &dispatch, int32_t{4}, static_cast<EngineObject*>(nullptr));
    // A null object leaves no entry at all, rather than an entry holding null.
    EXPECT_EQ(dispatch.objects.count(4), 0u);
    Call<void>("DispatchProgram_SetObject", &dispatch, int32_t{4}, static_cast<EngineObject*>(&compute));
    EXPECT_EQ(dispatch.objects.at(4), &compute);
    const std::u16string pass = u"sharpen";
    const ScriptStringView passView = View(pass);
    Call<void>("DispatchProgram_SetPassName", &dispatch, &passView);
    // The new pass name replaces the "blur" from SetUp, and GetName reads it back.
    EXPECT_STREQ(dispatch.GetName(), "sharpen");
    Call<void>("ComputeProgram_SetConstantBuffer", &compute, int32_t{3}, buffer, int32_t{0}, int32_t{16});
    EXPECT_EQ(compute.constantBuffers.at(3).buffer, buffer->device->handle);
    Call<void>("ComputeProgram_SetBuffer", &compute, int32_t{0}, int32_t{6}, buffer);
    EXPECT_EQ(compute.kernelStates[0].buffers.at(6), buffer->device->handle);
}

}  // namespace
}  // namespace orrery
