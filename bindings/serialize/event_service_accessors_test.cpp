#include "bindings/serialize/event_service_accessors.h"

#include <gtest/gtest.h>

#include <thread>

#include "bindings/serialize/event_service_test_support.h"
#include "serialize/json/transfer_request.h"

namespace orrery {
namespace {

using ::testing::_;
using ::testing::Return;

using EventServiceAccessors = EventServiceFixture;

struct Owner : LiveEntriesOwner {
    bool ready = false;
    bool IsReady() override { return ready; }
};

TEST_F(EventServiceAccessors, CheckedAndValueRequestsWaitForTheTableOwner) {
    Owner owner;
    service.liveEntries.owner = &owner;
    service.liveEntries.entries["live"].enabled = 1;
    const ScriptStringView live = View(u"live"), missing = View(u"missing"), q = View(u"q");
    EXPECT_EQ(EventService_EntryCheckedObjectRequest(&live, &q, 1, nullptr), EventResult_Unavailable);
    EXPECT_EQ(EventService_EntryValueRequest(&live, &q, 1, 2, 1), EventResult_Unavailable);
    owner.ready = true;
    EXPECT_EQ(EventService_EntryCheckedObjectRequest(&live, &q, 1, nullptr), EventResult_Ok);
    EXPECT_EQ(EventService_EntryCheckedObjectRequest(&missing, &q, 1, nullptr), EventResult_Unavailable);
    // The value request answers 0 whatever the table says.
    EXPECT_EQ(EventService_EntryValueRequest(&missing, &q, 1, 2, 1), EventResult_Ok);
    EXPECT_EQ(EventService_EntryObjectRequest(&live, &q, nullptr), EventResult_Ok);
}

TEST_F(EventServiceAccessors, AbsentServiceAndContextAnswerWithoutACrash) {
    installed.Edit().service = nullptr;
    const ScriptStringView name = View(u"n");
    EXPECT_EQ(EventService_EntryObjectRequest(&name, &name, nullptr), EventResult_Unavailable);
    EXPECT_EQ(EventService_EntryValueRequest(&name, &name, 0, 0, 0), EventResult_Unavailable);
    EXPECT_EQ(EventService_EntryExtendedValueRequest(&name, &name, 0, 0, 0, 0, &name),
              EventResult_Unavailable);
    EXPECT_EQ(EventService_NamedObjectRequest(&name, nullptr, 0, &name), 1);
    EXPECT_FALSE(EventService_EnsureSetup());
    EXPECT_EQ(EventService_GetOptionByte(), 0);
    EXPECT_EQ(ServiceContext_GetWord(), 0);
    ScriptStringView out{};
    ServiceContext_GetText(&out);
    EXPECT_EQ(out.length, 0);
    EventService_LockObject();
    EventService_ResumeIfPending();
}

TEST_F(EventServiceAccessors, ListenersAreRegisteredAndReleased) {
    struct Watch : MockEventService {
        MOCK_METHOD(void, RegisterListener, (EventListener*, void*), (override));
        MOCK_METHOD(void, UnregisterListener, (EventListener*), (override));
    };
    ::testing::NiceMock<Watch> watched;
    installed.Edit().service = &watched;
    int dispatcher = 0;
    watched.listenerDispatcher = &dispatcher;
    EXPECT_CALL(watched, RegisterListener(_, &dispatcher));
    ScriptObject* callback = runtime.NewObject(runtime.objectClass());
    const ScriptStringView name = View(u"on-load");
    EventListener* listener = EventListener_Create(callback, &name);
    ASSERT_NE(listener, nullptr);
    EXPECT_STREQ(ShortString_CStr(listener->name), "on-load");
    EXPECT_EQ(listener->callback, callback);
    EXPECT_EQ(EventListener_GetFlag(listener), 0);
    EXPECT_CALL(watched, UnregisterListener(listener));
    EventListener_Destroy(listener);
    EventListener_Destroy(nullptr);
}

TEST_F(EventServiceAccessors, TextSettingsSetupAndModuleGlobals) {
    BindingTable_Register(EventServiceAccessors_Bindings());
    EXPECT_CALL(service, OnOverrideChanged()).Times(1);
    const ScriptStringView text = View(u"value");
    EventService_SetTextSettingA(&text);
    ScriptStringView out{};
    EventService_GetTextSettingA(&out);
    EXPECT_EQ(std::u16string(out.data, out.length), u"value");

    EXPECT_CALL(service, Setup(_)).WillOnce(Return(0));
    EXPECT_TRUE(EventService_EnsureSetup());
    EXPECT_TRUE(EventService_EnsureSetup());  // no second set-up

    AuxService aux;
    ShortString_Assign(aux.text, "aux", 3);
    g_auxService = &aux;
    AuxService_GetText(&out);
    EXPECT_EQ(out.length, 0);
    aux.enabled = 1;
    AuxService_GetText(&out);
    EXPECT_EQ(std::u16string(out.data, out.length), u"aux");
    g_auxService = nullptr;
    ShortString_Destroy(aux.text);

    const ScriptStringView nullText{nullptr, 3};
    ServiceModule_SetTextPair(&text, &nullText);
    EXPECT_EQ(g_moduleTextTarget.hasFirst, 1);
    EXPECT_EQ(g_moduleTextTarget.hasSecond, 0);
    EXPECT_STREQ(ShortString_CStr(g_moduleTextTarget.first), "value");

    g_moduleModeRecord.mode = 1;
    EXPECT_EQ(ServiceModule_GuardedCall(), 1);
    g_moduleModeRecord.mode = 0;
    auto call = runtime.CallInternal<int64_t>("ServiceModule_GuardedCall");
    EXPECT_NE(call.exception, nullptr);
}

TEST_F(EventServiceAccessors, LockPairHoldsTheObjectsMutex) {
    ServiceLockable lockable;
    service.lockedObject = &lockable;
    EventService_LockObject();
    EventService_LockObject();  // recursive
    EXPECT_NE(lockable.mutex.owner.load(), 0u);
    EventService_UnlockObject();
    EventService_UnlockObject();
    EXPECT_EQ(lockable.mutex.lockWord.load(), 0u);
}

}  // namespace
}  // namespace orrery
