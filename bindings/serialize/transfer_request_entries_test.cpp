#include "bindings/serialize/transfer_request_entries.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "core/memory/memory_label.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

// The view only points at the text, so the text has to outlive it; literals do.
ScriptStringView View(const char16_t* text) {
    return {text, static_cast<int32_t>(std::char_traits<char16_t>::length(text))};
}
// A null view becomes a visible marker, so a failed comparison tells null from empty.
std::u16string Units(const ScriptStringView& v) {
    return v.data ? std::u16string(v.data, v.length) : u"<null>";
}

// Start reports startStatus and leaves the state alone, so one test can call Begin several times.
// Shutdown writes through shutdowns, which must be set before the last release.
class StartingRequest : public TransferRequest {
public:
    StartingRequest() : TransferRequest(kTransferLabel) {}
    int32_t Start() override { return startStatus; }
    void Shutdown() override { ++*shutdowns; }
    int32_t startStatus = 1;
    int* shutdowns = nullptr;
};

// Allocates under the transfer label, as the code under test does, so that the release functions
// can free the object.
template <class T>
T* New() {
    return new (MemoryLabel_Allocate(sizeof(T), alignof(T), kTransferLabel, __FILE__, __LINE__)) T();
}

// Each test gets a configurable request with a single reference. The runtime is declared first, so
// it exists before the request is made and is still there while the destructor body releases
// things.
class TransferRequestEntries : public ::testing::Test {
protected:
    TransferRequestEntries() : request(New<StartingRequest>()) { request->shutdowns = &shutdowns; }
    ~TransferRequestEntries() override {
        // Begin leaves a reference in request->operation. Tests that release it themselves set the
        // field to null, so that it is not released twice here.
        if (request->operation != nullptr) TransferOperation_Release(request->operation);
        TransferRequest_Release(request);
    }
    StandInRuntime runtime;
    int shutdowns = 0;
    StartingRequest* request;
};

TEST_F(TransferRequestEntries, SettersWorkOnlyBeforeTheStart) {
    const ScriptStringView custom = View(u"PATCH"), address = View(u"https://example.org"),
                           name = View(u"X-Id");
    EXPECT_EQ(TransferRequest_SetCustomMethod(request, &custom), 0);
    EXPECT_EQ(request->methodCode, 4);
    EXPECT_EQ(TransferRequest_SetMethodCode(request, 2), 0);
    // Choosing a method code drops the custom text set just before.
    EXPECT_TRUE(ShortString_IsEmpty(request->customMethod));
    EXPECT_EQ(TransferRequest_SetAddress(request, &address), 0);
    // Passing the request's own address string must neither fail nor damage it, as the next check
    // shows.
    EXPECT_EQ(TransferRequest_SetAddressNative(request, &request->address), 0);
    EXPECT_STREQ(ShortString_CStr(request->address), "https://example.org");
    EXPECT_EQ(TransferRequest_SetHeader(request, &name, &custom), 0);
    EXPECT_EQ(TransferRequest_SetValue64(request, -3), 0);
    EXPECT_EQ(request->value64, -3);
    EXPECT_EQ(TransferRequest_SetFlagA(request, 7), 0);
    // 7 went in and is kept as a plain true.
    EXPECT_TRUE(TransferRequest_GetFlagA(request));

    // Setting the state by hand stands for a started request. From here on the setters must refuse
    // and leave the old values in place.
    request->state = 2;
    const int32_t expected = TransferResult_NotConfigurable;
    EXPECT_EQ(TransferRequest_SetMethodCode(request, 1), expected);
    EXPECT_EQ(TransferRequest_SetCustomMethod(request, &custom), expected);
    EXPECT_EQ(TransferRequest_SetAddress(request, &custom), expected);
    EXPECT_EQ(TransferRequest_SetHeader(request, &name, &address), expected);
    EXPECT_EQ(TransferRequest_SetReceiver(request, nullptr), expected);
    EXPECT_EQ(TransferRequest_SetValue64(request, 1), expected);
    EXPECT_EQ(TransferRequest_SetFlagC(request, 1), expected);
    EXPECT_EQ(TransferRequest_SetWord(request, 1), expected);
    // Still 2 and -3 from before the start, so the refused calls wrote nothing.
    EXPECT_EQ(request->methodCode, 2);
    EXPECT_EQ(request->value64, -3);
    TransferRequest_SetFlagB(request, 1);  // any state
    EXPECT_TRUE(TransferRequest_GetFlagB(request));
    EXPECT_TRUE(TransferRequest_IsRunning(request));

    ScriptStringView out{};
    // The refused SetHeader tried to put the address under this name; the first value is still
    // there, and reading is allowed while running.
    TransferRequest_GetHeader(request, &name, &out);
    EXPECT_EQ(Units(out), u"PATCH");
}

// The counts run 1 for the new receiver, 2 once it is set, and still 2 when it is set again. The
// test's own release leaves 1, and setting null drops that last one, so the receiver must not be
// touched afterwards.
TEST_F(TransferRequestEntries, HandlersAreCountedWhenReplaced) {
    ReceiverHandler* receiver = New<ReceiverHandler>();
    EXPECT_EQ(TransferRequest_SetReceiver(request, receiver), 0);
    EXPECT_EQ(TransferRequest_SetReceiver(request, receiver), 0);
    EXPECT_EQ(receiver->refCount.load(), 2u);
    ReceiverHandler_Release(receiver);  // the request keeps its own reference
    EXPECT_EQ(TransferRequest_SetReceiver(request, nullptr), 0);
    EXPECT_EQ(request->receiver, nullptr);
}

TEST_F(TransferRequestEntries, ResultByState) {
    ReceiverHandler* receiver = New<ReceiverHandler>();
    struct Case {
        int32_t state;
        bool withReceiver;
        int32_t progress;
        int32_t result;
    };
    // Progress matters only in state 3, and only above 1: progress 1 still gives result 1,
    // progress 2 gives 4. The last row shows that a running request answers 0 even with a receiver
    // at progress 2.
    const Case cases[] = {{1, false, 0, 0}, {3, false, 0, 1}, {3, true, 1, 1}, {3, true, 2, 4},
                          {4, false, 0, 2}, {5, false, 0, 3}, {2, true, 2, 0}};
    for (const Case& c : cases) {
        request->state = c.state;
        // Assigned directly, so the receiver's count does not change and the test stays its only
        // owner.
        request->receiver = c.withReceiver ? receiver : nullptr;
        receiver->progressState = c.progress;
        EXPECT_EQ(TransferRequest_GetResult(request), c.result) << c.state << " " << c.progress;
    }
    // Cleared before the release, or the request would be left pointing at a receiver it holds no
    // reference to.
    request->receiver = nullptr;
    ReceiverHandler_Release(receiver);
}

// Goes through the ways Begin can end: null without an exception, an exception with the status
// text, a started operation, and a refusal because of the state.
TEST_F(TransferRequestEntries, BeginReturnsReleasesOrRaises) {
    auto begin = [&] { return runtime.CallInternal<TransferOperation*>("TransferRequest_Begin", request); };
    BindingTable_Register(TransferRequestEntries_Bindings());

    // With this status the script gets null and no exception, yet the request keeps its operation.
    request->startStatus = 0x11;
    auto silent = begin();
    EXPECT_EQ(silent.exception, nullptr);
    EXPECT_EQ(silent.value, nullptr);
    ASSERT_NE(request->operation, nullptr);
    EXPECT_EQ(request->operation->refHeader.count.load(), 1u);  // the caller's reference was dropped
    // Gives up the request's reference by hand and clears the field for the next round.
    TransferOperation_Release(request->operation);
    request->operation = nullptr;

    request->startStatus = TransferResult_InvalidHeader;
    auto failed = begin();
    ASSERT_NE(failed.exception, nullptr);
    // The message has a fixed beginning, so the status text is searched for within it.
    EXPECT_NE(StandInRuntime::ExceptionMessage(failed.exception)
                  .find(TransferResult_Text(TransferResult_InvalidHeader)),
              std::string::npos);
    TransferOperation_Release(request->operation);
    request->operation = nullptr;

    // Counts as started although it is not 0, the value of Ok.
    request->startStatus = 1;
    auto started = begin();
    ASSERT_NE(started.value, nullptr);
    // One reference for the caller and one for the request. The caller's is dropped below and the
    // fixture drops the other.
    EXPECT_EQ(started.value->refHeader.count.load(), 2u);
    EXPECT_EQ(started.value->owner, request);
    TransferOperation_Release(started.value);

    // No longer configurable, so Begin raises before it makes a new operation; the earlier one
    // stays in place for the fixture.
    request->state = 2;
    EXPECT_NE(begin().exception, nullptr);
}

// Covers both sides of the maximum (128 and 129), the folding of negative values into -1, and the
// floor.
TEST_F(TransferRequestEntries, LimitBounds) {
    BindingTable_Register(TransferRequestEntries_Bindings());
    auto set = [&](int32_t n) {
        return runtime.CallInternal<void>("TransferRequest_SetLimit", request, n).exception;
    };
    EXPECT_EQ(set(128), nullptr);
    EXPECT_EQ(request->limit, 128);
    EXPECT_NE(set(129), nullptr);
    EXPECT_EQ(set(-5), nullptr);
    EXPECT_EQ(request->limit, -1);
    // 9 is one below this floor. The stored limit stays at -1, so a refused value changes nothing.
    request->limitFloor = 10;
    ScriptObject* below = set(9);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(StandInRuntime::ExceptionMessage(below), TransferResult_Text(TransferResult_BelowFloor));
    EXPECT_EQ(request->limit, -1);
}

// The same entry is present throughout; only the state decides whether its headers can be read.
TEST_F(TransferRequestEntries, AnswerHeadersOnlyOnceAvailable) {
    auto* entry = new (MemoryLabel_Allocate(sizeof(TransferEntry), 8, kTransferLabel, __FILE__, __LINE__))
        TransferEntry(200);
    ShortString name, value;
    // The length is given without a terminator: 12 characters here and 10 for the value.
    ShortString_Assign(name, "Content-Type", 12);
    ShortString_Assign(value, "text/plain", 10);
    HeaderTable table;
    HeaderTable_Set(&table, &name, &value);
    // The entry takes over the list the table built, so the headers are made the same way as a
    // request's own.
    LabeledArray_MoveAssign(entry->headers, table.list);
    LabeledArray_PushBack(request->entries, entry);
    // Lower case on purpose: the lookup must find Content-Type whatever the case of the name asked
    // for.
    const ScriptStringView key = View(u"content-type");
    ScriptStringView out{};
    TransferRequest_GetAnswerHeader(request, &key, &out);
    EXPECT_EQ(out.data, nullptr);
    // No answer yet means an empty array, not null.
    EXPECT_EQ(ScriptArray_RawLength(TransferRequest_GetAnswerHeaderNames(request)), 0);
    request->state = 3;
    TransferRequest_GetAnswerHeader(request, &key, &out);
    EXPECT_EQ(Units(out), u"text/plain");
    ScriptObject* names = TransferRequest_GetAnswerHeaderNames(request);
    ASSERT_EQ(ScriptArray_RawLength(names), 1);
    // The name comes back in the case it was stored with, not the one used for the lookup.
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(names, 0)), "Content-Type");
    EXPECT_EQ(TransferRequest_GetLastEntryCode(request), 200);
    ShortString_Destroy(name);
    ShortString_Destroy(value);
}

// Checks a normal byte handler, the refused lengths, an empty handler without a wrapper, and file
// handlers for a missing and an existing file.
TEST_F(TransferRequestEntries, DataHandlersCopyTheirBytesAndRefuseBadInput) {
    BindingTable_Register(TransferRequestEntries_Bindings());
    const uint8_t bytes[] = {1, 2, 3};
    ScriptObject* wrapper = runtime.NewObject(runtime.objectClass());
    auto made = runtime.CallInternal<DataHandler*>("DataHandler_CreateFromBytes", wrapper, bytes, int32_t{3});
    ASSERT_NE(made.value, nullptr);
    EXPECT_EQ(made.value->bytes.count, 3u);
    EXPECT_EQ(made.value->bytes[2], 3);
    // A wrapper was passed, so the handler must hold a handle to it.
    EXPECT_NE(made.value->managedHandle, 0u);
    const ScriptStringView text = View(u"application/octet-stream");
    DataHandler_SetText(made.value, &text);
    ScriptStringView out{};
    DataHandler_GetText(made.value, &out);
    EXPECT_EQ(Units(out), u"application/octet-stream");
    DataHandler_Dispose(made.value);

    const uint8_t* none = nullptr;
    // A negative length is refused even with valid bytes; the next call has a valid length but no
    // bytes.
    EXPECT_NE(runtime.CallInternal<DataHandler*>("DataHandler_CreateFromBytes", wrapper, bytes, int32_t{-1})
                  .exception,
              nullptr);
    EXPECT_NE(runtime.CallInternal<DataHandler*>("DataHandler_CreateFromBytes", wrapper, none, int32_t{4})
                  .exception,
              nullptr);
    // Null bytes are accepted with a length of 0. With no wrapper there is no handle, and Dispose
    // has to cope with that too.
    auto empty = runtime.CallInternal<DataHandler*>("DataHandler_CreateFromBytes", nullptr, none, int32_t{0});
    ASSERT_NE(empty.value, nullptr);
    DataHandler_Dispose(empty.value);

    const ScriptStringView missing = View(u"/nonexistent/orrery-file");
    auto refused = runtime.CallInternal<FileHandler*>("FileHandler_Create", wrapper, &missing);
    ASSERT_NE(refused.exception, nullptr);
    // The exception has to name the path, so a script author can see which file failed.
    EXPECT_NE(StandInRuntime::ExceptionMessage(refused.exception).find("/nonexistent/orrery-file"),
              std::string::npos);
    // Any existing file will do: this test's own source, where CTest says the sources are.
    const char* sourceDir = std::getenv("ORRERY_TEST_SOURCE_DIR");
    // Has to stop the test here, because building a std::string from a null pointer is undefined.
    ASSERT_NE(sourceDir, nullptr) << "ORRERY_TEST_SOURCE_DIR is not set (CTest sets it)";
    const std::string file = std::string(sourceDir) + "/transfer_request_entries_test.cpp";
    // Widens each byte to one unit, which is right for a path in ASCII. The string is named
    // because the view below points into it.
    const std::u16string path(file.begin(), file.end());
    const ScriptStringView self{path.data(), static_cast<int32_t>(path.size())};
    auto opened = runtime.CallInternal<FileHandler*>("FileHandler_Create", wrapper, &self);
    ASSERT_EQ(opened.exception, nullptr);
    EXPECT_EQ(opened.value->opened, 1);
    // A file handler is disposed of through the same call as a byte handler.
    DataHandler_Dispose(opened.value);
}

// The out view is used twice: the unknown code must replace the earlier text with null, not leave
// it standing.
TEST_F(TransferRequestEntries, ResultTexts) {
    ScriptStringView out{};
    TransferResult_GetText(TransferResult_NotConfigurable, &out);
    EXPECT_EQ(Units(out), u"Request has already been sent");
    TransferResult_GetText(12345, &out);
    EXPECT_EQ(out.data, nullptr);
}

}  // namespace
}  // namespace orrery
