// A service whose operations tests can watch, installed as the global one.
#pragma once

#include <gmock/gmock.h>

#include <string>

#include "scripting/runtime/script_runtime.h"
#include "serialize/json/event_service.h"

namespace orrery {

// Only the virtual operations are replaced. The data fields are inherited from the real service,
// so tests can set a field and have the entry points read it.
class MockEventService : public EventService {
public:
    MOCK_METHOD(int32_t, SubmitPrepared, (EventRecord*, uint64_t, int32_t, bool, int64_t), (override));
    MOCK_METHOD(bool, IsReady, (), (override));
    MOCK_METHOD(void, Resume, (), (override));
    MOCK_METHOD(bool, IsOverriddenByHost, (), (override));
    MOCK_METHOD(int32_t, CheckState, (), (override));
    MOCK_METHOD(bool, IsNameKnown, (const ShortString&), (override));
    MOCK_METHOD(int32_t, PrepareRecord, (EventRecord*, int64_t*), (override));
    MOCK_METHOD(void, OnOverrideChanged, (), (override));
    MOCK_METHOD(void, ApplyPrimaryOption, (), (override));
    MOCK_METHOD(void, ApplySecondaryOption, (), (override));
    MOCK_METHOD(int32_t, KeyedRequest, (const ShortString*, int32_t, const ShortString*), (override));
    MOCK_METHOD(int32_t, KeyedExtendedRequest,
                (const ShortString*, int32_t, int32_t, const ShortString*, int32_t, const ShortString*,
                 const ShortString*),
                (override));
    MOCK_METHOD(int32_t, KeyedObjectRequestDirect,
                (const ShortString*, ScriptObject*, int32_t, const ShortString*), (override));
    MOCK_METHOD(int32_t, TextNumberRequest,
                (const ShortString*, double, const ShortString*, const ShortString*, const ShortString*,
                 bool),
                (override));
    MOCK_METHOD(void, PostCallback, (void*, EventPendingRoutine, void*), (override));
    MOCK_METHOD(int32_t, Setup, (const ShortString&), (override));
};

// Takes the stored size, so a zero byte inside the text does not cut the comparison short.
inline std::string Str(const ShortString& s) { return std::string(ShortString_CStr(s), ShortString_Size(s)); }
inline std::string Str(const ShortString* s) { return Str(*s); }
// The two Str overloads let one matcher serve both reference and pointer arguments. A pointer is
// dereferenced, so it must not be null.
MATCHER_P(Text, expected, "") { return Str(arg) == expected; }

// Borrows the characters without copying them: the text must outlive the view, as a literal does.
inline ScriptStringView View(const char16_t* text) {
    return {text, static_cast<int32_t>(std::char_traits<char16_t>::length(text))};
}

class EventServiceFixture : public ::testing::Test {
protected:
    // Default answers that let a request through: state code 0, ready, name known, no override by
    // the host. A test's own EXPECT_CALL with an action takes precedence over them.
    EventServiceFixture() {
        using ::testing::_;
        using ::testing::Return;
        ON_CALL(service, CheckState()).WillByDefault(Return(0));
        ON_CALL(service, IsReady()).WillByDefault(Return(true));
        ON_CALL(service, IsNameKnown(_)).WillByDefault(Return(true));
        ON_CALL(service, IsOverriddenByHost()).WillByDefault(Return(false));
    }
    // Tests may leave the global pointing at settings on their own stack, so it is reset here.
    ~EventServiceFixture() override { g_connectionSettings = nullptr; }

    StandInRuntime runtime;
    ::testing::NiceMock<MockEventService> service;
    // Takes the address of service, so it must be declared after it; members are destroyed in
    // reverse, which ends the installation while the mock still exists.
    ScopedHooks<EventServiceHooks> installed{g_eventService, {&service}};
};

}  // namespace orrery
