#include "bindings/gfx/command_stream_bindings.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "gfx/commands/command_stream.h"
#include "gfx/commands/command_stream_replay.h"
#include "gfx/material.h"
#include "gfx/device/recording_device.h"
#include "gfx/gfx_module.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

// An engine object with no behaviour beyond its registration, which lasts exactly as long as the
// object. It serves as shader, source and as the element that is no material. It has to be created
// after SetUp has initialised the identity tables, and as a local of the test body it is destroyed
// before TearDown shuts them down.
struct Plain : EngineObject {
    Plain() : EngineObject(1) { Object_RegisterNewInstance(this); }
    ~Plain() override { Object_UnregisterInstance(this); }
};

// The native resource every registered source hands out.
struct TestResource : RefCountedObject {
    TestResource() : RefCountedObject(1) {}
};

// Owns the global setup around one command stream. The runtime and the device are members, so they
// outlive TearDown, which still calls into the runtime and puts the old device back.
class CommandStreamBindingsTest : public ::testing::Test {
protected:
    // Tables come first, then the graphics module, then the device; the entry points must be
    // registered before CommandStream_CreateScript can be called by name. A failed ASSERT here
    // skips the test body, but TearDown still runs.
    void SetUp() override {
        IdentityTables_Init();
        Gfx_Install();
        previousDevice = SetGraphicsDevice(&device);
        for (const BindingEntry& e : CommandStreamBindings())
            runtime.RegisterInternalCall(e.name, e.function);
        self = runtime.Keep(runtime.NewObject(runtime.engineObjectClass()));
        ASSERT_EQ(runtime.CallInternal<void>("CommandStream_CreateScript", self).exception, nullptr);
    }
    // Undoes SetUp in reverse. The stream is released while the device and the tables are still in
    // place.
    void TearDown() override {
        runtime.CallInternal<void>("CommandStream_ReleaseScript", self);
        SetGraphicsDevice(previousDevice);
        Gfx_Uninstall();
        IdentityTables_Shutdown();
    }
    // The managed object keeps the native pointer in its first field, so this reads the live value
    // on each call. Use it only between creation and release of the stream.
    CommandStream* List() { return *static_cast<CommandStream**>(ScriptObject_FirstField(self)); }
    ScriptObject* Wrap(EngineObject* object) {
        ScriptObject* wrapper = nullptr;
        NativeToManagedObject(&wrapper, object);
        return runtime.Keep(wrapper);
    }
    // Passes self ahead of the given arguments and returns the exception, so a null result means
    // the call succeeded. Argument types are deduced, which is why callers spell out int32_t{...},
    // 1u or a cast null pointer to match the entry point's parameter.
    template <class... Args>
    ScriptObject* Raised(const char* name, Args... arguments) {
        return runtime.CallInternal<void>(name, self, arguments...).exception;
    }
    StandInRuntime runtime;
    RecordingGraphicsDevice device;
    GraphicsDevice* previousDevice = nullptr;
    ScriptObject* self = nullptr;
};

// Separates errors that leave a record behind from errors that leave the stream as it was. The
// steps share one stream and build on each other, so sizes are compared with a value read just
// before the call.
TEST_F(CommandStreamBindingsTest, NamesFlagsAndErrorsRaisedAfterRecording) {
    const std::u16string name = u"Shadows";
    const ScriptStringView view{name.data(), static_cast<int32_t>(name.size())};
    EXPECT_EQ(Raised("CommandStream_SetNameScript", &view), nullptr);
    EXPECT_STREQ(ShortString_CStr(List()->name), "Shadows");
    EXPECT_EQ(Raised("CommandStream_SetExecutionFlagsScript", uint32_t{2}), nullptr);

    Plain shader;
    // A negative kernel keeps its record and raises.
    EXPECT_NE(Raised("RecordDispatchScript", Wrap(&shader), int32_t{-1}, 1u, 1u, 1u), nullptr);
    EXPECT_GT(runtime.CallInternal<int32_t>("CommandStream_GetSizeInBytesScript", self).value, 0);
    EXPECT_NE(Raised("CommandStream_SetExecutionFlagsScript", uint32_t{5}), nullptr);
    // The refused value 5 must not replace the 2 that was set earlier.
    EXPECT_EQ(List()->executionFlags, 2u);
    // A matrix pair of one matrix raises and records nothing more.
    const int32_t size = CommandStream_GetSizeInBytes(List());
    // A count of 1 is too few for the pair. Unlike the negative kernel above, this is refused
    // before recording, so the size must stay equal.
    const RecordMatrix one{};
    EXPECT_NE(Raised("RecordTwoMatricesScript", &one, int32_t{1}), nullptr);
    EXPECT_EQ(CommandStream_GetSizeInBytes(List()), size);
    // A slot past the limit: recorded, then the range error.
    const int32_t before = CommandStream_GetSizeInBytes(List());
    const TargetIdentifier target{3, -1, 7};
    // Passing the limit itself shows that it is exclusive: the highest valid slot is one below it.
    EXPECT_NE(Raised("RecordSlotTargetScript", kCommandStreamSlotLimit, &target), nullptr);
    EXPECT_GT(CommandStream_GetSizeInBytes(List()), before);
    // A managed object that wraps nothing is refused, not read.
    ScriptObject* notWrapper = runtime.Keep(runtime.NewObject(runtime.objectClass()));
    EXPECT_NE(Raised("RecordDispatchScript", notWrapper, int32_t{0}, 1u, 1u, 1u), nullptr);

    EXPECT_EQ(Raised("CommandStream_ClearScript"), nullptr);
    EXPECT_EQ(CommandStream_GetSizeInBytes(List()), 0);
    // Released early so that the next call finds no stream. TearDown releases the same object a
    // second time, and that call has to tolerate it.
    runtime.CallInternal<void>("CommandStream_ReleaseScript", self);
    EXPECT_NE(Raised("CommandStream_ClearScript"), nullptr);  // no list behind the wrapper
}

// Table test: each forwarder runs on an emptied stream, and replay must then report exactly the
// one expected record code. Payloads are not compared, so the argument values here only need to be
// accepted.
TEST_F(CommandStreamBindingsTest, ForwardersRecordTheirOperationsCode) {
    Plain object;
    ScriptObject* wrapper = Wrap(&object);
    const TargetIdentifier target{3, -1, 7};
    const RecordMatrix matrix{};
    const RectF rect{0.4f, 0.6f, 10, 10};
    const uint8_t value16[16] = {};
    const int32_t ints[3] = {1, 2, 3};
    const LocalKeywordScript keyword{0, runtime.Keep(runtime.NewString(u"_GLOW")), 0x10003};
    // The calls take different argument types, so each is wrapped in a std::function without
    // parameters. The lambdas capture the locals above by reference, which must therefore stay
    // alive until the loop ends.
    struct Case {
        const char* name;
        std::function<ScriptObject*()> call;
        uint32_t code;
    };
    const Case cases[] = {
        {"RecordWordAScript", [&] { return Raised("RecordWordAScript", 5u); }, 46},
        {"RecordIdFloatScript", [&] { return Raised("RecordIdFloatScript", 1u, 3.0f); }, 48},
        {"RecordIdMatrixScript", [&] { return Raised("RecordIdMatrixScript", 1u, &matrix); }, 50},
        {"RecordTargetRefScript", [&] { return Raised("RecordTargetRefScript", &target); }, 72},
        {"RecordObjectPairScript", [&] { return Raised("RecordObjectPairScript", wrapper, wrapper); }, 73},
        {"RecordPixelRectAScript", [&] { return Raised("RecordPixelRectAScript", &rect); }, 37},
        {"RecordMarkerFScript", [&] { return Raised("RecordMarkerFScript"); }, 102},
        {"RecordRawValue16Script",
         [&] { return Raised("RecordRawValue16Script", static_cast<const void*>(value16)); }, 10},
        {"RecordFirstMatrixScript", [&] { return Raised("RecordFirstMatrixScript", &matrix); }, 7},
        {"RecordObjectParameterFloatScript",
         [&] { return Raised("RecordObjectParameterFloatScript", wrapper, 2u, 1.5f); }, 11},
        {"RecordObjectParameterBIntArrayScript",
         [&] {
             return Raised("RecordObjectParameterBIntArrayScript", wrapper, 2u,
                           RecordArrayView<int32_t>{ints, 3});
         },
         25},
        {"RecordObjectKeywordCScript",
         [&] { return Raised("RecordObjectKeywordCScript", wrapper, &keyword, uint8_t{1}); }, 61},
        {"RecordObjectKeywordAScript",
         [&] { return Raised("RecordObjectKeywordAScript", wrapper, &keyword, uint8_t{0}); }, 62},
        {"RecordTargetSetScript",
         [&] {
             return Raised("RecordTargetSetScript", RecordArrayView<TargetIdentifier>{&target, 1}, &target);
         },
         55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing, codes from earlier cases would show up in this case's replay.
        CommandStream_Clear(List());
        EXPECT_EQ(c.call(), nullptr);
        std::vector<uint32_t> codes;
        CommandStream_Replay(List(), [&](const CommandRecordView& v) { codes.push_back(v.code); });
        // Comparing whole vectors catches a missing record and an extra one as well as a wrong
        // code.
        EXPECT_EQ(codes, std::vector<uint32_t>{c.code});
    }
    // Records by pointer and fixed arrays must be there; an error of the
    // operation is raised.
    CommandStream_Clear(List());
    EXPECT_NE(Raised("RecordTargetRefScript", static_cast<const TargetIdentifier*>(nullptr)), nullptr);
    EXPECT_NE(Raised("RecordRawValue16Script", static_cast<const void*>(nullptr)), nullptr);
    EXPECT_NE(Raised("RecordTargetObjectScript", static_cast<ScriptObject*>(nullptr)), nullptr);
    // A null pointer with a count of 4 claims data that is not there, so it must raise.
    EXPECT_NE(
        Raised("RecordObjectParameterFloatArrayScript", wrapper, 2u, RecordArrayView<float>{nullptr, 4}),
        nullptr);
    // The four refused calls together must have added no bytes.
    EXPECT_EQ(CommandStream_GetSizeInBytes(List()), 0);
}

// Checks that a managed list becomes material references in order, and that one unsuitable element
// refuses the whole list.
TEST_F(CommandStreamBindingsTest, MaterialListsConvertUntilAnElementIsNoMaterial) {
    Material a(1), b(1);
    Object_RegisterNewInstance(&a);
    Object_RegisterNewInstance(&b);
    Plain other;
    ScriptObject* list = runtime.Keep(runtime.NewObject(runtime.listClass()));
    auto fill = [&](std::vector<int32_t> ids) {
        ManagedList_WriteInstanceObjects(list, ids.data(), static_cast<uint32_t>(ids.size()));
    };
    // The repeated material is deliberate: a, b, a must give three references with b at index 1,
    // so duplicates are kept.
    fill({a.instanceId, b.instanceId, a.instanceId});
    EXPECT_EQ(Raised("RecordMaterialListScript", list), nullptr);
    EXPECT_EQ(List()->materialRefList.count, 3u);
    EXPECT_EQ(List()->materialRefList.data[1], static_cast<uint32_t>(b.instanceId));
    const int32_t size = CommandStream_GetSizeInBytes(List());
    // One list fails at its second element, after a valid material; the other fails at once on id
    // 0. Neither may change the recorded size, so a partly converted list leaves no record.
    for (const std::vector<int32_t>& bad :
         {std::vector<int32_t>{a.instanceId, other.instanceId}, std::vector<int32_t>{0, a.instanceId}}) {
        fill(bad);
        EXPECT_NE(Raised("RecordMaterialListScript", list), nullptr);
        EXPECT_EQ(CommandStream_GetSizeInBytes(List()), size);
    }
    EXPECT_NE(Raised("RecordMaterialListScript", static_cast<ScriptObject*>(nullptr)), nullptr);
    // These two were registered by hand, so they are unregistered by hand while they still exist;
    // Plain does this in its destructor.
    Object_UnregisterInstance(&b);
    Object_UnregisterInstance(&a);
}

// Follows a registry from creation to destruction: a source is registered, looked up by its
// handle, and the registry is refused once destroyed.
TEST_F(CommandStreamBindingsTest, RegistriesRegisterSourcesAndAnswerTheirWrappers) {
    // Static because the hook lambda captures nothing and so cannot reach an ordinary local.
    static TestResource* resource = nullptr;
    resource = new (MemoryLabel_Allocate(sizeof(TestResource), 8, 1, __FILE__, __LINE__)) TestResource();
    static const HandleRegistrySourceHooks hooks{[](EngineObject*) -> RefCountedHeader* {
                                                     // The hook hands out a reference of its own,
                                                     // separate from the one the test gives up at the
                                                     // end.
                                                     RefCounted_Retain(&resource->refHeader);
                                                     return &resource->refHeader;
                                                 },
                                                 nullptr, nullptr};
    ScopedHooks<HandleRegistrySourceHooks> sourceHooks(g_handleRegistrySourceHooks, hooks);
    ScriptObject* owner = runtime.Keep(runtime.NewObject(runtime.engineObjectClass()));
    ASSERT_EQ(runtime.CallInternal<void>("HandleRegistry_CreateScript", owner, uint64_t{9}).exception,
              nullptr);
    Plain source;
    ScriptObject* wrapper = Wrap(&source);
    auto handle = runtime.CallInternal<uint32_t>("HandleRegistry_RegisterResourceScript", owner, wrapper);
    ASSERT_EQ(handle.exception, nullptr);
    EXPECT_NE(handle.value, 0u);
    // The lookup must answer the very same managed object, compared by pointer, while an unknown
    // handle gives null.
    EXPECT_EQ(
        runtime.CallInternal<ScriptObject*>("HandleRegistry_GetResourceSourceScript", owner, handle.value)
            .value,
        wrapper);
    EXPECT_EQ(
        runtime.CallInternal<ScriptObject*>("HandleRegistry_GetResourceSourceScript", owner, uint32_t{12345})
            .value,
        nullptr);
    EXPECT_NE(runtime
                  .CallInternal<uint32_t>("HandleRegistry_RegisterResourceScript", owner,
                                          static_cast<ScriptObject*>(nullptr))
                  .exception,
              nullptr);
    EXPECT_EQ(runtime.CallInternal<void>("HandleRegistry_DestroyScript", owner).exception, nullptr);
    EXPECT_NE(runtime.CallInternal<void>("HandleRegistry_SetPassMaskScript", owner, 1u).exception, nullptr);
    // The test lets go of the resource last, after the registry that used it has been destroyed.
    RefCounted_Release(&resource->refHeader);
}

}  // namespace
}  // namespace orrery
