// Render textures as scripts call them on a started library: made for their
// wrappers and marked as a script's, their descriptor read and edited only
// until surfaces exist, bound as the active target, and the updated render
// texture's references and settings with the reactions each change runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "bindings/gfx/render_texture_bindings.h"
#include "gfx/device/recording_device.h"
#include "gfx/render_settings.h"
#include "gfx/render_target_texture.h"
#include "gfx/targets/updatable_render_target.h"
#include "image/conversion_chain.h"
#include "image/pixel_converter_matrix.h"
#include "image/texture_format_table.h"
#include "library/change_count_test_support.h"
#include "library/script_call_test_support.h"
#include "objects/identity/engine_object.h"
#include "render/loop/render_loop_context.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"
#include "services/logging/profiler_scope.h"

namespace orrery {
namespace {

// Gives each test a running library through its base and owns the textures made by Create. Tests
// hold plain pointers, and TearDown destroys the objects, so a test may release a texture's
// surfaces but must not destroy the texture itself.
class RenderTextureCallsTest : public ScriptCallTest {
protected:
    void TearDown() override {
        // The textures go before the base fixture is torn down, because destroying them still
        // needs the library that the base keeps running.
        for (EngineObject* object : made) Object_Destroy(object);
        ScriptCallTest::TearDown();
    }
    // A render texture made through the entry point, with its wrapper.
    template <class T = RenderTargetTexture>
    T* Create(const char* entry, ScriptObject** wrapper) {
        *wrapper = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
        // The entry point returns nothing: it ties the new native object to the wrapper, and that
        // is where the next line finds it.
        Call<void>(entry, *wrapper);
        // The cast yields null when the native object is of another type than T. Create then
        // records a failure but still returns, so callers check the result with an ASSERT before
        // using it.
        auto* texture = dynamic_cast<T*>(ManagedToNativeObject(*wrapper));
        EXPECT_NE(texture, nullptr);
        if (texture != nullptr) made.push_back(texture);
        return texture;
    }
    // Raw pointers in creation order; null is never added, so TearDown needs no check.
    std::vector<EngineObject*> made;
};

// Covers both creation entry points, and first that the script table resolves each binding's name
// to the very function the binding list gives.
TEST_F(RenderTextureCallsTest, ScriptsMakeRenderTexturesMarkedAsTheirs) {
    for (const BindingEntry& entry : RenderTextureBindings())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
    // With a collection before each allocation, a wrapper that nothing holds could vanish while
    // its texture is being made. The Keep in Create is what carries the wrappers through.
    runtime->SetCollectBeforeEveryAllocation(true);
    ScriptObject* plainWrapper = nullptr;
    ScriptObject* updatedWrapper = nullptr;
    RenderTargetTexture* plain = Create("RenderTexture_Create", &plainWrapper);
    auto* updated = Create<UpdatableRenderTargetTexture>("RenderTexture_CreateDerived", &updatedWrapper);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(updated, nullptr);
    // The cast gives both list elements the same pointer type, which the braced list needs in
    // order to deduce its own type.
    for (RenderTargetTexture* texture : {plain, static_cast<RenderTargetTexture*>(updated)}) {
        EXPECT_NE(texture->desc.flags & kRtFlagScriptCreated, 0u);
        EXPECT_NE(texture->instanceId, 0);
        EXPECT_EQ(Object_Label(texture), kRenderTextureObjectLabel);
    }
}

TEST_F(RenderTextureCallsTest, DescriptorQueriesReadTheFieldsAndTheFormatTable) {
    ScriptObject* wrapper = nullptr;
    RenderTargetTexture* texture = Create("RenderTexture_Create", &wrapper);
    ASSERT_NE(texture, nullptr);
    struct Size {
        int32_t width, height;
        bool powerOfTwo;
    };
    // Both sides have to pass: 300 x 256 fails by its width alone and 256 x 3 by its height alone.
    // Zero counts as a power of two, so 0 x 0 is true.
    for (const Size& s : {Size{256, 256, true}, Size{0, 0, true}, Size{300, 256, false}, Size{256, 3, false}}) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        // Written straight into the descriptor, so the getters are tested without relying on the
        // setters.
        texture->desc.width = s.width;
        texture->desc.height = s.height;
        EXPECT_EQ(Call<bool>("RenderTexture_IsPowerOfTwo", texture), s.powerOfTwo);
        EXPECT_EQ(Call<int32_t>("RenderTexture_GetWidthField", texture), s.width);
        EXPECT_EQ(Call<int32_t>("RenderTexture_GetHeightField", texture), s.height);
    }
    struct Bit {
        const char* entry;
        uint32_t bit;
    };
    for (const Bit& b : {Bit{"RenderTexture_GetFlagBit0", 1u << 0}, Bit{"RenderTexture_GetFlagBit1", 1u << 1},
                         Bit{"RenderTexture_GetFlagBit4", 1u << 4}, Bit{"RenderTexture_GetFlagBit11", 1u << 11},
                         Bit{"RenderTexture_GetFlagBit14", 1u << 14}}) {
        SCOPED_TRACE(b.entry);
        // First every bit except the tested one is set, then only that one. A getter that reads a
        // neighbouring bit fails both halves: for bit 4 the flags are 0xFFFFFFEF, expecting false,
        // then 0x10, expecting true.
        texture->desc.flags = ~b.bit;
        EXPECT_FALSE(Call<bool>(b.entry, texture));
        texture->desc.flags = b.bit;
        EXPECT_TRUE(Call<bool>(b.entry, texture));
    }
    texture->desc.volumeDepth = 3;
    texture->desc.usageMode = 2;
    // GetValueA reads volumeDepth and GetValueB reads usageMode. The two fields hold different
    // values here, so swapped getters would show.
    EXPECT_EQ(Call<int32_t>("RenderTexture_GetValueA", texture), 3);
    EXPECT_EQ(Call<int32_t>("RenderTexture_GetValueB", texture), 2);
    RenderTargetTextureDesc out{};
    Call<void>("RenderTexture_GetDescriptor", texture, &out);
    // A byte comparison covers the whole descriptor, including fields that this test never sets.
    EXPECT_EQ(std::memcmp(&out, &texture->desc, sizeof(out)), 0);

    // A format id past the table reads descriptor 0.
    texture->desc.depthFormat = 400;
    EXPECT_EQ(Call<bool>("RenderTexture_DepthFormatHasFlag2", texture),
              (TextureFormatTable_Entry(0).flags & kFormatFlagSrgbVariant) != 0);
    // A null texture is a valid argument to RenderTexture_FormatSupportsFlag9: it answers for the
    // device's default depth format. The expected value comes from the format table, so the check
    // holds whichever format the device names.
    const uint32_t fallback = GetGraphicsDeviceCapabilities().defaultDepthFormat;
    EXPECT_EQ(Call<bool>("RenderTexture_FormatSupportsFlag9", static_cast<RenderTargetTexture*>(nullptr)),
              (TextureFormatTable_Entry(fallback).flags & kFormatFlagStencil) != 0);
}

// Follows one texture through editable, created, and released. Edits are stored in the first and
// last state, and in the middle one they are logged and dropped.
TEST_F(RenderTextureCallsTest, TheDescriptorIsEditableOnlyUntilSurfacesExist) {
    ScriptObject* wrapper = nullptr;
    RenderTargetTexture* texture = Create("RenderTexture_Create", &wrapper);
    ASSERT_NE(texture, nullptr);
    Call<void>("RenderTexture_SetValueA", texture, int32_t{2});
    Call<void>("RenderTexture_SetWidth", texture, int32_t{64});
    Call<void>("RenderTexture_SetHeight", texture, int32_t{32});
    EXPECT_EQ(texture->desc.volumeDepth, 2);
    EXPECT_EQ(texture->desc.width, 64);
    // Back to a depth of 1 before the surfaces are made, so the refused 4 further down is compared
    // with a known 1.
    Call<void>("RenderTexture_SetValueA", texture, int32_t{1});
    EXPECT_FALSE(Call<bool>("RenderTexture_IsCreated", texture));
    ASSERT_TRUE(Call<bool>("RenderTexture_CreateSurfaces", texture));
    EXPECT_TRUE(Call<bool>("RenderTexture_IsCreated", texture));

    // Capturing starts only now, so the count of 3 is one message for each of the three refused
    // calls: the depth, the width and the whole descriptor.
    LogCapture log;
    Call<void>("RenderTexture_SetValueA", texture, int32_t{4});
    Call<void>("RenderTexture_SetWidth", texture, int32_t{128});
    // A copy that differs only in its height, 8 against 32. The unchanged 32 afterwards shows that
    // the descriptor as a whole was refused.
    RenderTargetTextureDesc other = texture->desc;
    other.height = 8;
    Call<void>("RenderTexture_SetDescriptor", texture, static_cast<const RenderTargetTextureDesc*>(&other));
    EXPECT_EQ(log.Count(), 3u);
    EXPECT_EQ(texture->desc.volumeDepth, 1);
    EXPECT_EQ(texture->desc.width, 64);
    EXPECT_EQ(texture->desc.height, 32);

    // Release drops the surfaces but keeps the texture and its descriptor, which makes the same
    // SetValueA call succeed again.
    Call<void>("RenderTexture_Release", texture);
    EXPECT_FALSE(Call<bool>("RenderTexture_IsCreated", texture));
    Call<void>("RenderTexture_SetValueA", texture, int32_t{4});
    EXPECT_EQ(texture->desc.volumeDepth, 4);
}

// A script's resolve of a multi-sampled render texture leaves what was drawn
// into its multi-sampled surface in its resolve surface, where a readback
// finds it.
TEST_F(RenderTextureCallsTest, AResolvesBytesReadBack) {
    ScriptObject* wrapper = nullptr;
    RenderTargetTexture* texture = Create("RenderTexture_Create", &wrapper);
    ASSERT_NE(texture, nullptr);
    Call<void>("RenderTexture_SetWidth", texture, int32_t{4});
    Call<void>("RenderTexture_SetHeight", texture, int32_t{4});
    // Four samples are what give the texture a separate resolve surface. The count has to be set
    // before CreateSurfaces, since the descriptor is locked afterwards.
    Call<void>("RenderTexture_SetSampleCount", texture, int32_t{4});
    ASSERT_TRUE(Call<bool>("RenderTexture_CreateSurfaces", texture));
    ASSERT_FALSE(texture->colorResolveSurface.IsEmpty());
    // The recording device keeps texture contents in memory, which lets the test look at the bytes
    // behind a native handle.
    auto* device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
    ASSERT_NE(device, nullptr);
    const TextureHandle drawn = texture->colorSurface->nativeHandle;
    const TextureHandle resolved = texture->colorResolveSurface->nativeHandle;
    const std::vector<uint8_t>* held = device->TextureBytes(drawn);
    ASSERT_NE(held, nullptr);
    // The surface is 4 x 4, so its bytes must divide evenly among 16 pixels whatever the format's
    // pixel size.
    ASSERT_EQ(held->size() % 16, 0u);
    std::vector<uint8_t> pixels(held->size());
    // Neighbouring bytes get different values, so shifted or swapped data cannot match. Byte 0 is
    // 1, byte 1 is 2, and byte 255 wraps to 0.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i + 1);
    // What a draw leaves in the multi-sampled surface.
    ASSERT_TRUE(device->UpdateTexture(drawn, 0, {0, 0, 0, 4, 4, 1}, pixels.data(), pixels.size()));
    Call<void>("RenderTexture_Resolve", texture);
    // Filled with a value that differs from the first pixel byte, 1, so a readback that writes
    // nothing fails the comparison.
    std::vector<uint8_t> read(pixels.size(), 0xEE);
    const ReadbackDeviceHandle readback = device->CreateReadback(read.size());
    device->ReadbackTexture(readback, resolved, {0, 0, 0, 4, 4, 1, 0, 0}, read.data());
    device->PollReadback(readback, true);
    device->ReleaseReadback(readback);
    EXPECT_EQ(read, pixels);
    // The device counts calls it finds invalid; zero means that the upload, the resolve and the
    // readback were all made with arguments it accepts.
    EXPECT_EQ(device->InvalidCallCount(), 0u);
}

// Every descriptor setter announces the change it stores, once; a value the
// texture already has is no change (the sizes and mip settings announce
// every store), and a setter refused once surfaces exist announces nothing.
TEST_F(RenderTextureCallsTest, DescriptorSettersAnnounceTheirChanges) {
    ScriptObject* wrapper = nullptr;
    RenderTargetTexture* texture = Create("RenderTexture_Create", &wrapper);
    ASSERT_NE(texture, nullptr);
    // Looks for the lowest depth or stencil format that the texture does not already have. With
    // its current format the first SetDepthFormat call would be no change and would announce
    // nothing.
    int32_t depthFormat = 1;
    while (!TextureFormat_IsDepthOrStencil(uint32_t(depthFormat)) || depthFormat == texture->desc.depthFormat)
        ++depthFormat;
    // The same search for a colour format: it skips the depth and stencil ones as well as the
    // current one.
    int32_t colorFormat = 1;
    while (TextureFormat_IsDepthOrStencil(uint32_t(colorFormat)) || colorFormat == texture->desc.colorFormat)
        ++colorFormat;
    // Counts notices for the texture's class. It is made after the texture, so the creation itself
    // is not counted.
    ScopedChangeCounter changes(Object_ClassIndex(texture));
    struct Case {
        const char* entry;
        std::function<void(const char*)> call;
        int again;  // notices for the same value once more
    };
    // The returned functions outlive the call that builds them, so they capture the value and the
    // texture pointer by copy rather than by reference.
    auto i32 = [&](int32_t v) { return [this, texture, v](const char* e) { Call<void>(e, texture, v); }; };
    auto flag = [&](bool v) { return [this, texture, v](const char* e) { Call<void>(e, texture, v); }; };
    // The rows run in order on one texture, so its descriptor gathers their values. Each value
    // must differ from what the texture holds when its row is reached, or the first call would
    // announce nothing; that is why bit 1 is cleared while the other flags are set.
    const Case cases[] = {
        {"RenderTexture_SetWidth", i32(128), 1},
        {"RenderTexture_SetHeight", i32(64), 1},
        {"RenderTexture_SetMipCount", i32(3), 1},
        {"RenderTexture_SetMipmapped", flag(true), 1},
        {"RenderTexture_SetValueA", i32(4), 0},
        {"RenderTexture_SetSampleCount", i32(4), 0},
        {"RenderTexture_SetColorFormat", i32(colorFormat), 0},
        {"RenderTexture_SetDepthFormat", i32(depthFormat), 0},
        {"RenderTexture_SetDimension", i32(5), 0},
        {"RenderTexture_SetDepthSamplingMode", i32(0), 0},
        {"RenderTexture_SetUsageMode", i32(1), 0},
        {"RenderTexture_SetSurfaceHintMask", [this, texture](const char* e) { Call<void>(e, texture, 3u); }, 0},
        {"RenderTexture_SetDescFlagBit1", flag(false), 0},
        {"RenderTexture_SetDescFlagBit2", flag(true), 0},
        {"RenderTexture_SetRandomWrite", flag(true), 0},
        {"RenderTexture_SetFlagBit10", flag(true), 0},
        {"RenderTexture_SetBindMultisampled", flag(true), 0},
        {"RenderTexture_SetFlagBit14", flag(true), 0},
        {"RenderTexture_SetFlagBit16", flag(true), 0},
        {"RenderTexture_SetFlagBit17", flag(true), 0},
    };
    // Each row makes the same call twice. SetWidth to 128 gives one notice both times, whereas
    // SetValueA to 4 gives one and then none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        c.call(c.entry);
        // Take also resets the count, so the check after the second call sees only that call's
        // notices.
        EXPECT_EQ(changes.Take(), 1);
        c.call(c.entry);
        EXPECT_EQ(changes.Take(), c.again);
    }
    // A fresh texture, because the first one's descriptor now carries the values of all the rows
    // above.
    RenderTargetTexture* created = Create("RenderTexture_Create", &wrapper);
    ASSERT_NE(created, nullptr);
    ASSERT_TRUE(Call<bool>("RenderTexture_CreateSurfaces", created));
    // Throws away the notices from making this texture and its surfaces, leaving the count at zero
    // for the refused setters.
    changes.Take();
    LogCapture refused;
    Call<void>("RenderTexture_SetUsageMode", created, int32_t{2});
    Call<void>("RenderTexture_SetFlagBit16", created, true);
    EXPECT_EQ(changes.Take(), 0);
    // Refused setters stay silent towards listeners but not in the log, where each leaves one
    // message.
    EXPECT_EQ(refused.Count(), 2u);
}

TEST_F(RenderTextureCallsTest, TheActiveTargetIsTheBoundTexture) {
    ScriptObject* wrapper = nullptr;
    RenderTargetTexture* texture = Create("RenderTexture_Create", &wrapper);
    ASSERT_NE(texture, nullptr);
    Call<void>("RenderTexture_SetActive", texture);
    EXPECT_TRUE(texture->HasSurfaces());  // created for the bind
    // The getter hands back the same wrapper object the script created, not a new one for the same
    // texture.
    EXPECT_EQ(Call<ScriptObject*>("RenderTexture_GetActive"), wrapper);
    // Null unbinds the texture, which also keeps it from being the active target when TearDown
    // destroys it. The check asks only that the getter no longer returns this wrapper and leaves
    // open what it returns instead.
    Call<void>("RenderTexture_SetActive", static_cast<RenderTargetTexture*>(nullptr));
    EXPECT_NE(Call<ScriptObject*>("RenderTexture_GetActive"), wrapper);
}

TEST_F(RenderTextureCallsTest, UpdatedTextureReferencesRunTheirReactionsOnlyOnAChange) {
    ScriptObject* wrapper = nullptr;
    auto* texture = Create<UpdatableRenderTargetTexture>("RenderTexture_CreateDerived", &wrapper);
    ASSERT_NE(texture, nullptr);
    ScriptObject* objectWrapper = nullptr;
    RenderTargetTexture* object = Create("RenderTexture_Create", &objectWrapper);
    ASSERT_NE(object, nullptr);
    // The total of profiler scopes begun serves as the counter of update reactions: a reaction
    // that runs raises it by one, and one that is skipped leaves it alone.
    const auto updates = [] { return ProfilerScope_Totals().begun; };

    // Values other than the reset ones, so the clearing done by SetReference2 can be seen.
    texture->initTextureRef = object->instanceId;
    texture->initMaterialVersion = 5;
    texture->initColor[0] = 0.25f;
    uint64_t before = updates();
    // A new object is stored as its instance id in initMaterialRef. The change also clears
    // initTextureRef and initMaterialVersion, puts the colour back to 1, and runs one update.
    Call<void>("DerivedRT_SetReference2", texture, objectWrapper);
    EXPECT_EQ(updates(), before + 1);
    EXPECT_EQ(texture->initMaterialRef, object->instanceId);
    EXPECT_EQ(texture->initTextureRef, 0);
    EXPECT_EQ(texture->initMaterialVersion, 0);
    EXPECT_EQ(texture->initColor[0], 1.0f);
    EXPECT_EQ(Call<ScriptObject*>("DerivedRT_GetReference2", texture), objectWrapper);
    // GetReference3 reads initTextureRef, and an id of 0 comes back as null.
    EXPECT_EQ(Call<ScriptObject*>("DerivedRT_GetReference3", texture), nullptr);

    // A marker: if setting the same object ran the reaction again, 77 would be reset to 0.
    texture->initTextureRef = 77;
    before = updates();
    Call<void>("DerivedRT_SetReference2", texture, objectWrapper);  // the same object: nothing
    EXPECT_EQ(updates(), before);
    EXPECT_EQ(texture->initTextureRef, 77);

    // Reference 1 follows the same rule, one update for the change and none for the repeat. The
    // value of before is not refreshed from here on, so before + 1 stays the expected total to the
    // end.
    Call<void>("DerivedRT_SetReference1", texture, objectWrapper);
    EXPECT_EQ(updates(), before + 1);
    Call<void>("DerivedRT_SetReference1", texture, objectWrapper);
    EXPECT_EQ(updates(), before + 1);

    // The marker 77 is still in initTextureRef, so null is a real change. It resets the version to
    // 0 but begins no scope, unlike the other two references.
    texture->initMaterialVersion = 9;
    Call<void>("DerivedRT_SetReference3", texture, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(texture->initTextureRef, 0);
    EXPECT_EQ(texture->initMaterialVersion, 0);
    EXPECT_EQ(updates(), before + 1);
    // An id nothing answers to reads as null.
    texture->materialRef = 123457;
    EXPECT_EQ(Call<ScriptObject*>("DerivedRT_GetReference1", texture), nullptr);
}

TEST_F(RenderTextureCallsTest, UpdatedTextureSettingsStoreAndReact) {
    ScriptObject* wrapper = nullptr;
    auto* texture = Create<UpdatableRenderTargetTexture>("RenderTexture_CreateDerived", &wrapper);
    ASSERT_NE(texture, nullptr);
    // Negative and NaN inputs are both stored as 0. NaN is the case that a simple less-than-zero
    // test would let through, as every ordered comparison with NaN is false.
    for (const auto& [value, stored] : {std::pair{-5.0f, 0.0f}, std::pair{std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                        std::pair{2.5f, 2.5f}}) {
        SCOPED_TRACE(value);
        Call<void>("DerivedRT_SetFloat", texture, value);
        EXPECT_EQ(Call<float>("DerivedRT_GetFloat", texture), stored);
    }
    const uint64_t before = ProfilerScope_Totals().begun;
    // Passing the mode the texture already has must run nothing; the 0 that follows is a change
    // and runs one update.
    Call<void>("DerivedRT_SetValue2", texture, texture->updateMode);
    EXPECT_EQ(ProfilerScope_Totals().begun, before);
    Call<void>("DerivedRT_SetValue2", texture, int32_t{0});
    EXPECT_EQ(ProfilerScope_Totals().begun, before + 1);
    EXPECT_EQ(Call<int32_t>("DerivedRT_GetValue2", texture), 0);
    // Set to 3 so that the reset to 0 caused by SetValue1 is visible.
    texture->initMaterialVersion = 3;
    Call<void>("DerivedRT_SetValue1", texture, int32_t{1});
    EXPECT_EQ(texture->initMaterialVersion, 0);
    EXPECT_EQ(Call<int32_t>("DerivedRT_GetValue1", texture), 1);
    Call<void>("DerivedRT_SetByte1", texture, true);
    EXPECT_TRUE(Call<bool>("DerivedRT_GetByte1", texture));
    float color[4] = {};
    Call<void>("DerivedRT_GetVector", texture, color);
    // Checks the last of the four components, which shows that the copy reaches the end of the
    // array.
    EXPECT_EQ(color[3], texture->initColor[3]);

    // The getter's result is an array of this value type, so the class must be known to the
    // runtime before the call. It is defined only if the lookup finds none, which avoids a second
    // definition.
    if (runtime->FindClass("Orrery", "Orrery", "UpdateZone") == nullptr)
        runtime->DefineValueType("Orrery", "Orrery", "UpdateZone", 36, 4);
    UpdateZone zones[2] = {};
    // Marks the second element, not the first, so reading it back checks the element stride as
    // well as the count.
    zones[1].pass = 3;
    const ScriptArraySpan span{zones, 2};
    Call<void>("DerivedRT_SetRecordArray", texture, &span);
    EXPECT_EQ(texture->zonesDirty, 1);
    ScriptObject* records = nullptr;
    // The array is held in a slot, because it is read through a raw data pointer afterwards.
    ScriptSlot_Store(&records, Call<ScriptObject*>("DerivedRT_GetRecordArray", texture));
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(ScriptArray_RawLength(records), 2);
    EXPECT_EQ(reinterpret_cast<const UpdateZone*>(ScriptArray_Data(records))[1].pass, 3);
}

TEST_F(RenderTextureCallsTest, SurfaceOperationsCreateReleaseAndJoinAsTheTexturesOwn) {
    ScriptObject* wrapper = nullptr;
    RenderTargetTexture* texture = Create("RenderTexture_Create", &wrapper);
    ASSERT_NE(texture, nullptr);
    // Chosen before creation, since the format cannot be changed once surfaces exist, and the
    // release of the depth surface below needs one to be there.
    Call<void>("RenderTexture_SetDepthFormat", texture, int32_t{1});
    EXPECT_FALSE(Call<bool>("RenderTexture_VirtualOp2", texture));  // nothing to render into yet
    EXPECT_FALSE(Call<bool>("RenderTexture_HolderKindIs3Or4", texture));
    ASSERT_TRUE(Call<bool>("RenderTexture_CreateAndOpA", texture));
    EXPECT_TRUE(Call<bool>("RenderTexture_VirtualOp2", texture));
    // VirtualOp5 reports the descriptor's volumeDepth.
    EXPECT_EQ(Call<int32_t>("RenderTexture_VirtualOp5", texture), texture->desc.volumeDepth);
    EXPECT_FALSE(Call<bool>("RenderTexture_VirtualOp6", texture));

    // Only the depth surface goes; the colour stays usable.
    ASSERT_TRUE(RenderSurface_IsCreated(texture->depthSurface.get()));
    Call<void>("RenderTexture_ReleaseDepth", texture);
    EXPECT_FALSE(RenderSurface_IsCreated(texture->depthSurface.get()));
    EXPECT_TRUE(RenderSurface_IsCreated(texture->colorSurface.get()));

    // Takes away both things that OpE is expected to restore, the script mark and the place in the
    // texture list. Afterwards the texture is back at the head of that list.
    texture->desc.flags &= ~kRtFlagScriptCreated;
    RenderTargetTexture_Unlink(texture);
    Call<void>("RenderTexture_OpE", texture);
    EXPECT_NE(texture->desc.flags & kRtFlagScriptCreated, 0u);
    EXPECT_EQ(RenderTargetTextureList_First(), texture);

    ScriptObject* otherWrapper = nullptr;
    RenderTargetTexture* target = Create("RenderTexture_Create", &otherWrapper);
    ASSERT_NE(target, nullptr);
    // A null source raises the script exception before the target is touched, so the target still
    // has no surfaces.
    EXPECT_EQ(RaisedClass("RenderTexture_Blit", target, static_cast<TextureBase*>(nullptr), int32_t{-1}),
              "System.NullReferenceException");
    EXPECT_FALSE(target->HasSurfaces());
    {
        // The blit copies through the built-in copy material, whose shader
        // this library does not ship: it says so and draws nothing.
        LogCapture log;
        Call<void>("RenderTexture_Blit", target, static_cast<TextureBase*>(texture), int32_t{-1});
        EXPECT_TRUE(log.Contains("Hidden/BlitCopy"));
    }
    EXPECT_TRUE(target->HasSurfaces());  // made before the blit draws into it
}

TEST_F(RenderTextureCallsTest, TheVerticalTexelSizeFollowsTheScreenAndTheTargetOrientation) {
    ScriptObject* wrapper = nullptr;
    RenderTargetTexture* texture = Create("RenderTexture_Create", &wrapper);
    ASSERT_NE(texture, nullptr);
    // The screen state and the capability record are globals shared with other tests; both are
    // saved here and put back after the loop.
    const ScreenState screen = g_screenState;
    const uint8_t upright = g_capabilityRecord.textureTargetsUpright;
    struct Case {
        int32_t height;
        uint8_t upright;
        float expected;
    };
    // The size is one over the screen height, negated when texture targets are not upright: for a
    // height of 400 that is 0.0025 or -0.0025. A height of 0 gives 0 instead of a division by
    // zero.
    for (const Case& c : {Case{400, 1, 1.0f / 400}, Case{400, 0, -1.0f / 400}, Case{0, 0, 0.0f}}) {
        g_screenState.height = c.height;
        g_capabilityRecord.textureTargetsUpright = c.upright;
        // The texture's own height is never set here, so the result can follow only the screen
        // height.
        Call<void>("RenderTexture_UpdateFloatFromDevice", texture);
        EXPECT_EQ(texture->texelSize[1], c.expected) << c.height << " " << int(c.upright);
    }
    g_screenState = screen;
    g_capabilityRecord.textureTargetsUpright = upright;
}

TEST_F(RenderTextureCallsTest, TheCurrentContextTakesOnlyATextureWithSurfaces) {
    ScriptObject* wrapper = nullptr;
    RenderTargetTexture* texture = Create("RenderTexture_Create", &wrapper);
    ASSERT_NE(texture, nullptr);
    // The current context is global, so it is saved and restored at the end. Clearing it first
    // exercises both calls with no context at all: the getter returns null, and the pair logs one
    // message in total.
    RenderLoopContext* saved = RenderLoopCurrent.context;
    RenderLoopCurrent.context = nullptr;
    LogCapture log;
    EXPECT_EQ(Call<ScriptObject*>("RenderTexture_GetGlobalContextTexture"), nullptr);
    Call<void>("RenderTexture_SetGlobalContextTexture", texture);
    EXPECT_EQ(log.Count(), 1u);

    // The context lives on the stack, so the global pointer must be put back before the function
    // returns.
    RenderLoopContext context;
    RenderLoopContext_Init(&context);
    RenderLoopCurrent.context = &context;
    Call<void>("RenderTexture_SetGlobalContextTexture", texture);  // no surfaces yet
    EXPECT_EQ(log.Count(), 2u);
    // The second message carries the texture's id, and the refused texture leaves the context's
    // key untouched.
    EXPECT_EQ(log.Entries()[1].instanceId, texture->instanceId);
    EXPECT_EQ(context.key.targetTexture, nullptr);
    ASSERT_TRUE(Call<bool>("RenderTexture_CreateSurfaces", texture));
    Call<void>("RenderTexture_SetGlobalContextTexture", texture);
    EXPECT_EQ(Call<ScriptObject*>("RenderTexture_GetGlobalContextTexture"), wrapper);
    // Null clears the target and is not treated as an error: the message count stays at 2.
    Call<void>("RenderTexture_SetGlobalContextTexture", static_cast<RenderTargetTexture*>(nullptr));
    EXPECT_EQ(Call<ScriptObject*>("RenderTexture_GetGlobalContextTexture"), nullptr);
    EXPECT_EQ(log.Count(), 2u);
    RenderLoopContext_Release(&context);
    RenderLoopCurrent.context = saved;
}

TEST_F(RenderTextureCallsTest, TheUpdatedTexturesSecondBufferIsMadeAndFreedOnRequest) {
    ScriptObject* wrapper = nullptr;
    auto* texture = Create<UpdatableRenderTargetTexture>("RenderTexture_CreateDerived", &wrapper);
    ASSERT_NE(texture, nullptr);
    // Both modes are written directly, so no setter reaction runs. Op1 then sorts the texture by
    // them: here it joins the init list and stays out of the update list.
    texture->updateMode = 0;
    texture->initMode = 1;
    Call<void>("DerivedRT_Op1", texture);
    EXPECT_TRUE(UpdatableRenderTargetList_Contains(kUpdatableInitList, texture));
    EXPECT_FALSE(UpdatableRenderTargetList_Contains(kUpdatableUpdateList, texture));

    // Op4 brings the second buffer in line with the doubleBuffered field, so its first call has
    // nothing to make.
    Call<void>("DerivedRT_Op4", texture);
    EXPECT_EQ(texture->secondBuffer, nullptr);  // not double buffered
    texture->doubleBuffered = 1;
    Call<void>("DerivedRT_Op4", texture);
    ASSERT_NE(texture->secondBuffer, nullptr);
    Call<void>("DerivedRT_FreeBuffer", texture);
    EXPECT_EQ(texture->secondBuffer, nullptr);
    // Freeing twice is allowed, because the first call left secondBuffer null.
    Call<void>("DerivedRT_FreeBuffer", texture);  // nothing left to free
    Call<void>("DerivedRT_Op4", texture);
    EXPECT_NE(texture->secondBuffer, nullptr);  // made again on the next match
}

TEST_F(RenderTextureCallsTest, UploadsLandInTheColourSurfaceConvertedToItsFormat) {
    auto* device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
    ASSERT_NE(device, nullptr);
    constexpr int32_t kRgba8 = 8;
    // A one-channel byte format the converter turns into RGBA8's red.
    uint32_t red8 = 0;
    // Takes the first format with one byte per pixel, a single colour component read from channel
    // 0 and no alpha, neither compressed nor sRGB. Zero means that none was found, and it also
    // keeps the loop going.
    for (uint32_t code = 1; code < kTextureFormatCount && red8 == 0; ++code) {
        const TextureFormatDescriptor& d = TextureFormatTable_Entry(code);
        if (d.blockBytes == 1 && d.blockWidth == 1 && d.colorComponentCount == 1 && d.alphaComponentCount == 0 &&
            d.channelSource[0] == 0 && (d.flags & (kFormatFlagCompressed | kFormatFlagSrgbVariant)) == 0)
            red8 = code;
    }
    ASSERT_NE(red8, 0u);
    uint32_t blockFormat = 0;
    // Takes the first format in this range whose blocks are 4 pixels wide, for the block-coded
    // refusal below.
    for (uint32_t code = 96; code <= 109 && blockFormat == 0; ++code)
        if (TextureFormatTable_Entry(code).blockWidth == 4) blockFormat = code;
    // A plain format the converter has no way from.
    PixelConverters_InitOnce();
    // The search asks the converter itself for a format without a complete chain to RGBA8, so it
    // must come after the initialisation above. Compressed, depth and stencil formats are skipped,
    // leaving the missing conversion as the reason for the refusal.
    uint32_t unconvertible = 0;
    for (uint32_t code = 1; code < kTextureFormatCount && unconvertible == 0; ++code) {
        const TextureFormatDescriptor& d = TextureFormatTable_Entry(code);
        if (d.blockWidth == 1 && d.blockBytes != 0 &&
            (d.flags & (kFormatFlagCompressed | kFormatFlagDepth | kFormatFlagStencil)) == 0 &&
            !ConversionChain_IsComplete(ConverterChainFor(code, kRgba8)))
            unconvertible = code;
    }
    ASSERT_NE(unconvertible, 0u);

    ScriptObject* wrapper = nullptr;
    RenderTargetTexture* texture = Create("RenderTexture_Create", &wrapper);
    ASSERT_NE(texture, nullptr);
    Call<void>("RenderTexture_SetWidth", texture, int32_t{4});
    Call<void>("RenderTexture_SetHeight", texture, int32_t{2});
    Call<void>("RenderTexture_SetColorFormat", texture, kRgba8);
    // 4 x 2 pixels of 4 bytes are 32 bytes, numbered 1 to 32 so that each position can be told
    // apart.
    std::vector<uint8_t> rgba(32, 0);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i + 1);
    const std::vector<uint8_t> reds = {200, 201, 202, 203};
    // The spans point into the vector without copying it, and the short one is a single byte below
    // the 32 that the full rectangle needs.
    const ScriptArraySpan rgbaSpan{rgba.data(), 32}, shortSpan{rgba.data(), 31};
    const ScriptArraySpan redSpan{const_cast<uint8_t*>(reds.data()), 4};
    {
        LogCapture log;  // no surfaces yet
        Call<void>("RenderTexture_UploadConverted", texture, int32_t{0}, int32_t{0}, int32_t{4}, int32_t{2}, kRgba8,
                   &rgbaSpan);
        Call<void>("RenderTexture_UploadRaw", texture, int32_t{0}, int32_t{0}, int32_t{4}, int32_t{2}, &rgbaSpan);
        EXPECT_EQ(log.Count(), 2u);
    }
    ASSERT_TRUE(Call<bool>("RenderTexture_CreateSurfaces", texture));
    const TextureHandle native = texture->colorSurface.get()->nativeHandle;

    Call<void>("RenderTexture_UploadConverted", texture, int32_t{0}, int32_t{0}, int32_t{4}, int32_t{2}, kRgba8,
               &rgbaSpan);
    // The device's stored bytes are looked up again after an upload instead of relying on the
    // earlier pointer.
    const std::vector<uint8_t>* bytes = device->TextureBytes(native);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(*bytes, rgba);
    // Four one-byte reds into the 2 x 2 rectangle at the right.
    Call<void>("RenderTexture_UploadConverted", texture, int32_t{2}, int32_t{0}, int32_t{2}, int32_t{2},
               int32_t(red8), &redSpan);
    bytes = device->TextureBytes(native);
    // Rows are 4 pixels of 4 bytes, so pixel (2, 0) starts at byte 8, (3, 0) at 12 and (3, 1) at
    // 28. The source is read row by row: 200 and 201 fill the top row, 202 and 203 the bottom one.
    EXPECT_EQ((*bytes)[2 * 4], 200);
    EXPECT_EQ((*bytes)[3 * 4], 201);
    EXPECT_EQ((*bytes)[(4 + 3) * 4], 203);
    EXPECT_EQ((*bytes)[4 * 4], rgba[4 * 4]);  // outside the rectangle: as it was

    struct Case {
        const char* what;
        int32_t x, y, width, height, format;
        const ScriptArraySpan* span;
    };
    // Each row breaks one rule. In the first, x 1 plus width 4 is 5, past the width of 4; in the
    // fourth, 31 bytes are offered where 32 are needed.
    const std::vector<Case> refused = {
        {"a rectangle past the right edge", 1, 0, 4, 2, kRgba8, &rgbaSpan},
        {"a negative origin", 0, -1, 1, 1, kRgba8, &rgbaSpan},
        {"an empty rectangle", 0, 0, 0, 2, kRgba8, &rgbaSpan},
        {"fewer bytes than the rectangle", 0, 0, 4, 2, kRgba8, &shortSpan},
        {"block-coded pixels", 0, 0, 4, 2, int32_t(blockFormat), &rgbaSpan},
        {"a format past the table", 0, 0, 1, 1, 400, &rgbaSpan},
        {"pixels the converter cannot read", 0, 0, 1, 1, int32_t(unconvertible), &rgbaSpan},
    };
    // A copy, not a reference, so that any byte written by a refused upload shows up as a
    // difference.
    const std::vector<uint8_t> before = *device->TextureBytes(native);
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        Call<void>("RenderTexture_UploadConverted", texture, c.x, c.y, c.width, c.height, c.format, c.span);
        // One message for each refusal, tied to the texture by its instance id.
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].instanceId, texture->instanceId);
        EXPECT_EQ(*device->TextureBytes(native), before);
    }
    {
        LogCapture log;
        Call<void>("RenderTexture_UploadRaw", texture, int32_t{0}, int32_t{0}, int32_t{4}, int32_t{2}, &shortSpan);
        // The raw upload checks its bounds too: x 3 plus width 2 is 5, one past the right edge.
        Call<void>("RenderTexture_UploadRaw", texture, int32_t{3}, int32_t{1}, int32_t{2}, int32_t{1}, &rgbaSpan);
        EXPECT_EQ(log.Count(), 2u);
        EXPECT_EQ(*device->TextureBytes(native), before);
    }
    // The span still points at this memory, so it now delivers 32 down to 1. That differs from
    // what the surface holds, and the raw upload must store it byte for byte.
    std::reverse(rgba.begin(), rgba.end());
    Call<void>("RenderTexture_UploadRaw", texture, int32_t{0}, int32_t{0}, int32_t{4}, int32_t{2}, &rgbaSpan);
    EXPECT_EQ(*device->TextureBytes(native), rgba);
}

}  // namespace
}  // namespace orrery
