/*
 * Drives the script entry points against a mocked service and checks what reaches it, what is
 * stopped by a guard and which code comes back. The fixture installs the mock as the global
 * service with guards that pass, so a test states only the guard it wants to fail. Plain state,
 * such as switches and name tables, is set directly on the service's fields, while calls are
 * checked through gMock expectations. Those stay active after they are used up: a further matching
 * call fails the test, so the order of steps inside a test matters.
 */
#include "bindings/serialize/event_service_entries.h"

#include <gtest/gtest.h>

#include "bindings/serialize/event_service_test_support.h"

namespace orrery {
namespace {

using ::testing::_;
using ::testing::DoAll;
using ::testing::Return;
using ::testing::SetArgPointee;

using EventServiceEntries = EventServiceFixture;

// Three requests in a row: one that goes through, one stopped by the preparation and one stopped
// by the state guard.
TEST_F(EventServiceEntries, SubmitNamedPreparesThenSubmitsTheTransientRecord) {
    service.headerValue = 0xABCD;
    EventRecord* seen = nullptr;
    // The 77 written through the second argument must come back as the last argument of
    // SubmitPrepared, just as headerValue must come back as its second.
    EXPECT_CALL(service, PrepareRecord(_, _)).WillOnce(DoAll(SetArgPointee<1>(77), Return(0)));
    EXPECT_CALL(service, SubmitPrepared(_, 0xABCDu, 1, false, 77)).WillOnce([&](EventRecord* r, auto...) {
        // The record is transient, so its name is read here during the call; afterwards the
        // pointer is only compared with null.
        seen = r;
        EXPECT_STREQ(ShortString_CStr(r->name), "launch");
        return 9;
    });
    const ScriptStringView name = View(u"launch");
    EXPECT_EQ(EventService_SubmitNamed(&name), 9);
    EXPECT_NE(seen, nullptr);

    EXPECT_CALL(service, PrepareRecord(_, _)).WillOnce(Return(5));
    // Stays in force to the end of the test, so it covers the state guard case below as well.
    EXPECT_CALL(service, SubmitPrepared).Times(0);
    EXPECT_EQ(EventService_SubmitNamed(&name), 5);

    // A failing state guard on either pass ends the request.
    EXPECT_CALL(service, CheckState()).WillOnce(Return(0)).WillOnce(Return(4));
    // The guard answers 0 and then 4, and preparation must not have begun by then: both passes
    // come before it.
    EXPECT_CALL(service, PrepareRecord).Times(0);
    EXPECT_EQ(EventService_SubmitNamed(&name), 4);
}

TEST_F(EventServiceEntries, GuardsAndResultCodes) {
    const ScriptStringView name = View(u"n"), qualifier = View(u"q");
    // Used up by the next line, so a later KeyedRequest that slipped past its guard would fail the
    // test as one call too many.
    EXPECT_CALL(service, KeyedRequest(Text("n"), 3, Text("q"))).WillOnce(Return(11));
    EXPECT_EQ(EventService_KeyedRequest(&name, 3, &qualifier), 11);

    service.serviceEnabled = 0;  // readiness guard
    // With serviceEnabled at 0 the answer is settled before the service is asked whether it is
    // ready.
    EXPECT_CALL(service, IsReady()).Times(0);
    EXPECT_EQ(EventService_KeyedRequest(&name, 3, &qualifier), EventResult_Unavailable);
    service.serviceEnabled = 1;
    EXPECT_CALL(service, IsReady()).WillOnce(Return(false));
    EXPECT_EQ(EventService_KeyedRequest(&name, 3, &qualifier), EventResult_Unavailable);

    // The guard's own code, 7, is passed on unchanged. The IsReady expectation above is already
    // used up, so this also shows that the state guard runs before the readiness guard.
    EXPECT_CALL(service, CheckState()).WillOnce(Return(7));
    EXPECT_EQ(EventService_KeyedRequest(&name, 3, &qualifier), 7);

    // The CheckState expectation is used up too, so the null record must be turned away before the
    // state guard is asked.
    EXPECT_EQ(EventService_SubmitRecord(nullptr), EventResult_InvalidArgument);

    // The direct forms reach the service without any guard.
    EXPECT_CALL(service, CheckState()).WillRepeatedly(Return(7));
    EXPECT_CALL(service, KeyedObjectRequestDirect(Text("n"), nullptr, 1, Text("q"))).WillOnce(Return(12));
    EXPECT_EQ(EventService_KeyedObjectRequestDirect(&name, nullptr, 1, &qualifier), 12);
    // Two null views become empty texts and the byte 5 becomes true; the number passes through
    // unchanged.
    EXPECT_CALL(service, TextNumberRequest(Text("n"), 2.5, Text(""), Text("q"), Text(""), true))
        .WillOnce(Return(13));
    EXPECT_EQ(EventService_TextNumberRequest(&name, 2.5, nullptr, &qualifier, nullptr, 5), 13);
}

TEST_F(EventServiceEntries, NoServiceIsUnavailableRatherThanACrash) {
    // Clears only the installed pointer; the mock itself lives on in the fixture.
    installed.Edit().service = nullptr;
    const ScriptStringView name = View(u"n");
    EXPECT_FALSE(EventService_Exists());
    EXPECT_EQ(EventService_KeyedRequest(&name, 0, &name), EventResult_Unavailable);
    EXPECT_EQ(EventService_Activate(), EventResult_Unavailable);
    EXPECT_FALSE(EventService_IsOverridden());
    EXPECT_FALSE(EventService_PostPending());
    // Returns nothing to check: the test passes if the call comes back.
    EventService_SetScriptOverride(1);
}

TEST_F(EventServiceEntries, NameStatesAndOverrides) {
    const ScriptStringView known = View(u"known"), stranger = View(u"stranger");
    // A recorded state of 0 switches off a name the service knows.
    service.nameStates["known"] = 0;
    EXPECT_EQ(EventService_IsNameEnabled(&known), EventResult_Unavailable);
    service.nameStates.clear();
    // With no state of its own, a known name takes the default.
    service.defaultNameState = 1;
    EXPECT_EQ(EventService_IsNameEnabled(&known), EventResult_Ok);
    // The default is still 1 here, yet an unknown name stays unavailable. From now on one more
    // IsNameKnown call, for whichever name, would fail the test, so the SetNameEnabled calls below
    // must not ask.
    EXPECT_CALL(service, IsNameKnown(Text("stranger"))).WillOnce(Return(false));
    EXPECT_EQ(EventService_IsNameEnabled(&stranger), EventResult_Unavailable);

    service.liveEntries.entries["known"].enabled = 1;
    EXPECT_EQ(EventService_SetNameEnabled(&known, 0), EventResult_Ok);
    EXPECT_EQ(service.liveEntries.entries["known"].enabled, 0);
    // There is no live entry for this name, so only the override is written, and the byte 9 is
    // stored as true.
    EXPECT_EQ(EventService_SetNameEnabled(&stranger, 9), EventResult_Ok);
    EXPECT_TRUE(service.nameOverrides.at("stranger"));
    EXPECT_FALSE(service.nameOverrides.at("known"));
}

TEST_F(EventServiceEntries, SwitchesReachTheServiceOnlyWhenTheyChange) {
    EXPECT_CALL(service, ApplySecondaryOption()).Times(1);
    EventService_SetSecondaryOption(1);
    EventService_SetSecondaryOption(1);
    EXPECT_CALL(service, ApplyPrimaryOption()).Times(1);
    // 3 and 1 both mean on, so the second call is no change and ApplyPrimaryOption runs once.
    EventService_SetPrimaryOption(3);
    EventService_SetPrimaryOption(1);

    // The service's own override already holds, so adding the script's leaves the overall state as
    // it was and nothing is notified.
    service.serviceOverride = 1;
    EXPECT_CALL(service, OnOverrideChanged()).Times(0);
    EventService_SetScriptOverride(1);
    service.serviceOverride = 0;
    service.scriptOverride = 0;
    ::testing::Mock::VerifyAndClearExpectations(&service);
    // Both flags are now 0, so the script's flag alone turns the override on, which is one change.
    // Clearing the expectations leaves the fixture's default answers in place.
    EXPECT_CALL(service, OnOverrideChanged()).Times(1);
    EventService_SetScriptOverride(1);
    EXPECT_TRUE(EventService_IsOverridden());
}

TEST_F(EventServiceEntries, OptionQueriesNeedTheConnectionSettings) {
    struct Capability : TransportCapability {
        bool IsAvailable() override { return true; }
    } capability;
    // The service's side of both options is satisfied first, so the two false answers come from
    // the absent settings alone.
    service.primaryOptionRequested = 1;
    service.primaryOptionAvailable = 1;
    service.secondaryOptionRequested = 1;
    EXPECT_FALSE(EventService_IsPrimaryOptionActive());
    EXPECT_FALSE(EventService_IsSecondaryOptionActive());
    ConnectionSettings settings;
    settings.transportCapability = &capability;
    settings.transportFlag = 1;
    // Points the global at a local object; the fixture's destructor resets it before another test
    // can read it.
    g_connectionSettings = &settings;
    EXPECT_TRUE(EventService_IsPrimaryOptionActive());
    EXPECT_TRUE(EventService_IsSecondaryOptionActive());

    ScriptStringView text{};
    EventService_GetSharedSettingText(&text);
    EXPECT_EQ(text.length, 0);
    ShortString_Assign(settings.sharedText, "abc", 3);
    EventService_GetSharedSettingText(&text);
    // Compares by length, so the text need not end in a zero unit.
    EXPECT_EQ(std::u16string(text.data, text.length), u"abc");
    ShortString_Destroy(settings.sharedText);
}

TEST_F(EventServiceEntries, ActivationAndPending) {
    // Pending text holds activation back: the call still returns 0, but the activated flag stays
    // off.
    ShortString_Assign(service.pendingText, "x", 1);
    EXPECT_EQ(EventService_Activate(), 0);
    EXPECT_FALSE(EventService_GetActivated());
    ShortString_Assign(service.pendingText, "", 0);
    // In state 1 activation only sets the flag; in state 2, below, it also calls Resume once.
    service.serviceState = 1;
    EXPECT_CALL(service, Resume()).Times(0);
    EXPECT_EQ(EventService_Activate(), 0);
    EXPECT_TRUE(EventService_GetActivated());
    // Turns the flag off again so that the second activation starts from the same point as the
    // first.
    EventService_SetActivated(0);
    service.serviceState = 2;
    EXPECT_CALL(service, Resume()).Times(1);
    EXPECT_EQ(EventService_Activate(), 0);

    EXPECT_FALSE(EventService_PostPending());
    service.serviceRunning = 1;
    service.pendingBlock.mark = 1;
    // The block is passed by address, so the routine works on the service's own pendingBlock.
    EXPECT_CALL(service,
                PostCallback(service.dispatcher, &EventService_PendingRoutine, &service.pendingBlock));
    EXPECT_TRUE(EventService_PostPending());
}

TEST_F(EventServiceEntries, ForEachSendsEveryNameInOrder) {
    // Element 1 is left null on purpose; it must be sent as empty text between "a" and "c", not
    // skipped.
    ScriptObject* array = runtime.Keep(runtime.NewArray(runtime.stringClass(), 3));
    StandInRuntime::Element<ScriptObject*>(array, 0) = runtime.NewString(u"a");
    StandInRuntime::Element<ScriptObject*>(array, 2) = runtime.NewString(u"c");
    ::testing::InSequence order;
    // The 9 returned here and below must not show up in the result, which stays 0, nor stop the
    // loop.
    EXPECT_CALL(service, KeyedExtendedRequest(Text("a"), 1, 2, Text("q"), 3, Text(""), Text("")))
        .WillOnce(Return(9));
    EXPECT_CALL(service, KeyedExtendedRequest(Text(""), 1, 2, Text("q"), 3, _, _)).WillOnce(Return(9));
    EXPECT_CALL(service, KeyedExtendedRequest(Text("c"), 1, 2, Text("q"), 3, _, _)).WillOnce(Return(9));
    const ScriptStringView q = View(u"q");
    EXPECT_EQ(EventService_KeyedExtendedRequestForEach(array, 1, 2, &q, 3, nullptr, nullptr), 0);
    // The three expectations are used up, so a request sent for a null array would fail the test.
    EXPECT_EQ(EventService_KeyedExtendedRequestForEach(nullptr, 1, 2, &q, 3, nullptr, nullptr), 0);
    // A negative count is an empty list.
    *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(array) + kScriptArrayLengthOffset) = -1;
    EXPECT_EQ(EventService_KeyedExtendedRequestForEach(array, 1, 2, &q, 3, nullptr, nullptr), 0);
}

TEST_F(EventServiceEntries, EntriesAreSetOnlyWhenTheyExist) {
    const ScriptStringView name = View(u"e"), qualifier = View(u"q"), value = View(u"txt");
    EXPECT_EQ(EventService_SetEntryInt(&name, 5, 1, &qualifier), EventResult_Unavailable);
    // Name, number and qualifier together pick the entry; the call above used the same three and
    // failed only because nothing had been added yet.
    EventEntry& entry = EventService_AddEntry(service, "e", 1, "q");
    EXPECT_EQ(EventService_SetEntryInt(&name, 5, 1, &qualifier), 0);
    EXPECT_EQ(entry.hasIntValue, 1);
    EXPECT_EQ(entry.intValue, 5);
    EXPECT_EQ(EventService_SetEntryText(&name, &value, 1, &qualifier), 0);
    EXPECT_STREQ(ShortString_CStr(entry.textValue), "txt");
}

}  // namespace
}  // namespace orrery
