// The transfer hub and channel entry points as scripts call them on a
// started library, against a loopback HTTP server the test starts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "bindings/net/transfer_bindings.h"
#include "library/script_call_test_support.h"
#include "net/loopback_http_server.h"
#include "net/result_loader.h"
#include "net/script_transfer_request.h"
#include "net/scripted_handler.h"
#include "net/transfer_channel.h"
#include "net/transfer_hub.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Calls the transfer entry points by name, as a script would, and checks both what they return and
// the fields of the native objects behind them. The hub and channel tests talk to a loopback
// server and wait by polling with an upper limit. The request, loader and handler tests set the
// state fields by hand, so no transfer has to run. Managed objects sit in slots and lead to their
// native side in two ways: through a pointer in the first field, or through the wrapper of a
// result. The tests destroy the native objects themselves, and results separately from the object
// that built them.
class TransferCallsTest : public ScriptCallTest {
protected:
    // A managed object as the runtime hands one to a constructor, rooted.
    ScriptObject* NewManaged() {
        ScriptObject* managed = nullptr;
        ScriptSlot_Store(&managed, runtime->NewObject(runtime->engineObjectClass()));
        return managed;
    }
    // Reads the first field as a raw pointer, which is where the constructors under test leave the
    // native object. The managed object must not be null.
    static void* BoundNative(ScriptObject* managed) {
        return *static_cast<void**>(ScriptObject_FirstField(managed));
    }
    // The cast is unchecked, so the wrapper must stand for a result. The answer is null once the
    // native object is destroyed, even while the wrapper is still held.
    static ResultObject* ResultOf(ScriptObject* wrapper) {
        return static_cast<ResultObject*>(ManagedToNativeObject(wrapper));
    }
    // Takes the length from the stored size and not from a terminator, so a wrong size shows up in
    // the comparison.
    static std::string TextOf(const ResultObject* result) {
        return std::string(ShortString_CStr(result->text), ShortString_Size(result->text));
    }
};

TEST_F(TransferCallsTest, EveryEntryPointIsFoundByName) {
    // Walking the binding table itself covers a newly added row without a change here.
    for (const BindingEntry& entry : TransferBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(TransferCallsTest, PostedTransfersRunOnTheJobSystem) {
    http_test::LoopbackHttpServer server;
    server.Answer("/a", http_test::LoopbackHttpServer::Response(204, "No Content", ""));
    auto* hub = Call<TransferHub*>("TransferHub_Create");
    ASSERT_NE(hub, nullptr);
    TransferItem items[2];
    const std::string url = server.Url("/a");
    for (TransferItem& item : items) {
        item.handle = TransferLibrary_CreateHandle();
        TransferLibrary_SetUrl(item.handle, url.c_str());
        // The hub is given the item's address, and done and result are read back from that same
        // item, so the array has to outlive the hub's work.
        Call<void>("TransferHub_Post", hub, &item);
    }
    for (TransferItem& item : items) {
        // At most 5000 waits of a millisecond, so a transfer that never finishes fails the check
        // below instead of hanging the run. The acquire load comes before the plain read of
        // result, so a value written before a releasing store to done is visible.
        for (int i = 0; i < 5000 && item.done.load(std::memory_order_acquire) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(item.done.load(std::memory_order_acquire), 1);
        // The result is 0 although the server answers 204, so this field is not the HTTP status.
        EXPECT_EQ(item.result, 0);
    }
    Call<void>("TransferHub_Destroy", hub);
    // Two items with the same address reach the server as two requests; they are not merged.
    EXPECT_EQ(server.Requests().size(), 2u);
    // The test made the handles, so it destroys them, and only after the hub that was working with
    // them is gone.
    for (TransferItem& item : items) TransferLibrary_DestroyHandle(item.handle);
    Call<void>("TransferHub_Destroy", static_cast<TransferHub*>(nullptr));
}

TEST_F(TransferCallsTest, ChannelExchangeStatusTextsAndCounters) {
    http_test::LoopbackHttpServer server;
    server.Answer("/missing", http_test::LoopbackHttpServer::Response(404, "Not Found", "absent"));
    // The second text is 35 characters long, which is the length expected from GetText below.
    const char* texts[] = {"alpha", "a text longer than thirty-one bytes"};
    TransferChannel* channel = TransferChannel_Create(server.Url("/missing").c_str(), texts, 2, true);
    ASSERT_NE(channel, nullptr);

    uint32_t length = 0;
    const char* text = Call<const char*>("TransferChannel_GetText", channel, uint32_t{1}, &length);
    // Comparing pointers, not characters, shows that the caller gets the channel's own storage and
    // no copy to free.
    EXPECT_EQ(text, ShortString_CStr(channel->texts.data[1]));
    EXPECT_EQ(length, 35u);
    // Index 2 equals the number of texts and is the first one out of range. The length held 35
    // from the call before, so the 0 proves that it is written on failure too.
    EXPECT_EQ(Call<const char*>("TransferChannel_GetText", channel, uint32_t{2}, &length), nullptr);
    EXPECT_EQ(length, 0u);
    // Nothing has been sent yet, and Receive answers null at once instead of waiting, which is
    // what makes the polling loop below possible.
    EXPECT_EQ(Call<void*>("TransferChannel_Receive", channel, &length), nullptr);

    char message[] = "hello";
    Call<void>("TransferChannel_Send", channel, static_cast<const void*>(message), uint32_t{5}, int32_t{0});
    std::memset(message, 0, sizeof message);  // mode 0 sent a copy
    void* answer = nullptr;
    // The loop stops at the first answer, so Receive is not called again after it has handed one
    // over.
    for (int i = 0; i < 5000 && answer == nullptr; ++i) {
        answer = Call<void*>("TransferChannel_Receive", channel, &length);
        if (answer == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(answer, nullptr);
    // The body of a 404 reply is delivered like any other; the failure shows only in the status.
    EXPECT_EQ(std::string(static_cast<const char*>(answer), length), "absent");
    EXPECT_EQ(Call<int32_t>("TransferChannel_GetStatus", channel), 404);
    uint64_t outA = 0, outB = 0;
    Call<void>("TransferChannel_GetCounters", channel, &outA, &outB);
    // Six is the length of "absent" and five that of "hello", without a terminator in either
    // count.
    EXPECT_EQ(outA, 6u);  // received
    EXPECT_EQ(outB, 5u);  // sent
    ASSERT_EQ(server.Requests().size(), 1u);
    // The buffer was zeroed right after the send, so "hello" can arrive only if the channel took
    // its own copy.
    EXPECT_EQ(server.Requests()[0].body, "hello");

    Call<void>("TransferChannel_Close", channel);
    // Sending on a closed channel raises nothing and queues nothing, as the empty outbound list
    // shows.
    Call<void>("TransferChannel_Send", channel, static_cast<const void*>(message), uint32_t{5}, int32_t{0});
    EXPECT_EQ(channel->outbound.count, 0u);
    Call<void>("TransferChannel_Destroy", channel);
    Call<void>("TransferChannel_Destroy", static_cast<TransferChannel*>(nullptr));
}

TEST_F(TransferCallsTest, RequestsBindToTheirWrappersAndBuildTheirResultOnce) {
    ScriptObject* managed = nullptr;
    ScriptSlot_Store(&managed, NewManaged());
    const std::u16string address = u"http://127.0.0.1/a", body = u"payload";
    const ScriptStringView addressView = View(address), bodyView = View(body);
    auto* request = Call<ScriptTransferRequest*>("ScriptTransferRequest_NewWithTexts", managed, &addressView,
                                                 &bodyView, int64_t{40}, int32_t{2});
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(BoundNative(managed), request);
    // The address was passed as UTF-16 and is held by the handler as a byte string.
    EXPECT_EQ(ShortString_CStr(request->handler->address), std::string("http://127.0.0.1/a"));

    // Running requests have no result and build none.
    struct StateCase {
        int32_t state;
        bool finished;
    };
    // The states are stored directly: 0 and 1 count as running, 2 and 3 as finished.
    for (const StateCase& c : {StateCase{0, false}, StateCase{1, false}, StateCase{2, true}, StateCase{3, true}}) {
        request->state.store(c.state);
        EXPECT_EQ(Call<bool>("ScriptTransferRequest_IsFinished", request), c.finished) << c.state;
    }
    for (int32_t state : {0, 1}) {
        request->state.store(state);
        EXPECT_EQ(Call<ScriptObject*>("ScriptTransferRequest_GetResult", request), nullptr);
        // Asking too early must not finish the handler, or the later call in state 2 would have
        // nothing left to do.
        EXPECT_EQ(request->handler->finished, 0);
    }
    // Finished: the handler finishes, the result is built from its output
    // and returned on every later call.
    request->state.store(2);
    ScriptObject* result = nullptr;
    ScriptSlot_Store(&result, Call<ScriptObject*>("ScriptTransferRequest_GetResult", request));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(request->handler->finished, 1);
    // GetResult itself moves the state from 2 to 3 once the handler has finished.
    EXPECT_EQ(request->state.load(), 3);
    EXPECT_EQ(TextOf(ResultOf(result)), "payload");
    // 42 is the sum of the 40 and the 2 given to the constructor.
    EXPECT_EQ(ResultOf(result)->value, 42);
    // Putting the state back to 2 tells a kept result from a new build: a build would move the
    // state to 3 again, yet it stays 2.
    request->state.store(2);
    EXPECT_EQ(Call<ScriptObject*>("ScriptTransferRequest_GetResult", request), result);
    EXPECT_EQ(request->state.load(), 2);

    // The one-text form starts with nothing to send.
    ScriptObject* other = nullptr;
    ScriptSlot_Store(&other, NewManaged());
    auto* single = Call<ScriptTransferRequest*>("ScriptTransferRequest_NewWithText", other, &addressView, int32_t{5});
    EXPECT_EQ(BoundNative(other), single);
    single->state.store(3);
    ResultObject* built = ResultOf(Call<ScriptObject*>("ScriptTransferRequest_GetResult", single));
    ASSERT_NE(built, nullptr);
    // An empty text still gives a result here, unlike the loader, where an empty source makes the
    // build fail.
    EXPECT_EQ(TextOf(built), "");
    EXPECT_EQ(built->value, 5);
    EXPECT_EQ(single->handler->finished, 0);  // state 3 builds without finishing again

    // The results are objects of their own, so they are destroyed apart from the requests that
    // built them.
    Object_Destroy(built);
    Object_Destroy(ResultOf(result));
    ScriptTransferRequest_Destroy(single);
    ScriptTransferRequest_Destroy(request);
}

TEST_F(TransferCallsTest, RequestOptionChangesOnlyWhileNoEngineBitIsSet) {
    const std::u16string address = u"a";
    const ScriptStringView view = View(address);
    ScriptObject* managed = nullptr;
    ScriptSlot_Store(&managed, NewManaged());
    auto* request = Call<ScriptTransferRequest*>("ScriptTransferRequest_NewWithText", managed, &view, int32_t{0});
    // The first two values are equal, so setting the option to what it already is gets covered.
    // The last value leaves it on for the check below.
    for (bool value : {true, true, false, true}) {
        Call<void>("ScriptTransferRequest_SetOption", request, value);
        EXPECT_EQ(Call<bool>("ScriptTransferRequest_GetOption", request), value);
    }
    request->flags.fetch_or(0x10);  // the engine took the request
    EXPECT_NE(Raised("ScriptTransferRequest_SetOption", request, false), "");
    // 0x11 is the engine bit 0x10 together with the option bit 0x01 left on by the loop. The
    // refused call did not clear it, and reading the option is still allowed.
    EXPECT_EQ(request->flags.load(), 0x11u);
    EXPECT_TRUE(Call<bool>("ScriptTransferRequest_GetOption", request));
    ScriptTransferRequest_Destroy(request);
}

TEST_F(TransferCallsTest, LoaderBuildsOnceRefusesIncompleteDataAndRemembersAFailedBuild) {
    const std::u16string source = u"source text", empty;
    const ScriptStringView sourceView = View(source), emptyView = View(empty);
    ScriptObject* managed = nullptr;
    ScriptSlot_Store(&managed, NewManaged());
    auto* loader = Call<ResultLoader*>("ResultLoader_New", managed, &sourceView, int32_t{7});
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(BoundNative(managed), loader);

    // Each refusal is provoked alone: first ready is 0, then ready is 1 while busy is 1. The two
    // texts must differ so that a script can tell the cases apart.
    loader->ready.store(0);
    const std::string incomplete = Raised("ResultLoader_GetResult", loader);
    loader->ready.store(1);
    loader->busy.store(1);
    const std::string busy = Raised("ResultLoader_GetResult", loader);
    loader->busy.store(0);
    EXPECT_NE(incomplete, "");
    EXPECT_NE(busy, "");
    EXPECT_NE(incomplete, busy);
    // Id 0 means that no result is remembered, so the refused calls built nothing.
    EXPECT_EQ(loader->resultId, 0);

    // The option is set before the first build because the result takes its value then; it comes
    // back as second being 1.
    Call<void>("ResultLoader_SetSecondOption", loader, true);
    ScriptObject* result = nullptr;
    ScriptSlot_Store(&result, Call<ScriptObject*>("ResultLoader_GetResult", loader));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(TextOf(ResultOf(result)), "source text");
    EXPECT_EQ(ResultOf(result)->value, 7);
    EXPECT_EQ(ResultOf(result)->second, 1);
    loader->busy.store(1);  // a built result is returned whatever the bytes say
    EXPECT_EQ(Call<ScriptObject*>("ResultLoader_GetResult", loader), result);

    ScriptObject* failing = nullptr;
    ScriptSlot_Store(&failing, NewManaged());
    auto* empty_loader = Call<ResultLoader*>("ResultLoader_New", failing, &emptyView, int32_t{0});
    // A failed build answers null without raising; the reason is left in errorCode.
    EXPECT_EQ(Call<ScriptObject*>("ResultLoader_GetResult", empty_loader), nullptr);
    EXPECT_EQ(empty_loader->errorCode, kResultLoaderBuildFailed);
    // No retry and no error afterwards, even while the data reads as incomplete.
    empty_loader->ready.store(0);
    // With a source that could now be built, a retry would succeed. The null answer shows that the
    // recorded failure is looked at before both the source and the ready byte.
    ShortString_Assign(empty_loader->source, "now there", 9);
    EXPECT_EQ(Call<ScriptObject*>("ResultLoader_GetResult", empty_loader), nullptr);
    EXPECT_EQ(empty_loader->resultId, 0);

    Object_Destroy(ResultOf(result));
    ResultLoader_Destroy(empty_loader);
    ResultLoader_Destroy(loader);
}

// A script may destroy the result while the loader lives on: asked again,
// the loader reads nothing of the freed object and builds a fresh result
// from its source, which it then keeps.
TEST_F(TransferCallsTest, LoaderBuildsAFreshResultOnceItsResultIsDestroyed) {
    const std::u16string source = u"kept source";
    const ScriptStringView view = View(source);
    ScriptObject* managed = nullptr;
    ScriptSlot_Store(&managed, NewManaged());
    auto* loader = Call<ResultLoader*>("ResultLoader_New", managed, &view, int32_t{3});
    ScriptObject* first = nullptr;
    ScriptSlot_Store(&first, Call<ScriptObject*>("ResultLoader_GetResult", loader));
    ASSERT_NE(ResultOf(first), nullptr);
    // The id is copied now because the native object cannot be read after the destroy call.
    const int32_t firstId = ResultOf(first)->instanceId;
    Call<void>("Object_DestroyImmediate", first);
    // The wrapper is still held in its slot but no longer leads to a native object, which is the
    // condition the loader has to notice.
    ASSERT_EQ(ResultOf(first), nullptr);

    ScriptObject* second = nullptr;
    ScriptSlot_Store(&second, Call<ScriptObject*>("ResultLoader_GetResult", loader));
    ASSERT_NE(ResultOf(second), nullptr);
    // A different id proves a new object, not the old one revived.
    EXPECT_NE(ResultOf(second)->instanceId, firstId);
    EXPECT_EQ(TextOf(ResultOf(second)), "kept source");
    EXPECT_EQ(ResultOf(second)->value, 3);
    EXPECT_EQ(Call<ScriptObject*>("ResultLoader_GetResult", loader), second);
    Object_Destroy(ResultOf(second));
    ResultLoader_Destroy(loader);
}

TEST_F(TransferCallsTest, ContradictoryLoaderOptionsAreWarnedAboutAndStored) {
    const std::u16string source = u"s";
    const ScriptStringView view = View(source);
    ScriptObject* managed = nullptr;
    ScriptSlot_Store(&managed, NewManaged());
    auto* loader = Call<ResultLoader*>("ResultLoader_New", managed, &view, int32_t{0});
    struct OptionCase {
        const char* setter;
        bool value;
        int warningLine;  // 0: no warning
        bool first, second;
    };
    // The rows run in order on one loader, so each starts from the options the row before left.
    // SetFirstOption warns while the second option is on, even when it turns the first off, as the
    // third row shows. SetSecondOption warns in the last row, where the first option is already
    // on.
    const OptionCase cases[] = {
        {"ResultLoader_SetSecondOption", true, 0, false, true},
        {"ResultLoader_SetFirstOption", true, 81, true, true},
        {"ResultLoader_SetFirstOption", false, 81, false, true},
        {"ResultLoader_SetSecondOption", false, 0, false, false},
        {"ResultLoader_SetFirstOption", true, 0, true, false},
        {"ResultLoader_SetSecondOption", true, 92, true, true},
    };
    for (const OptionCase& c : cases) {
        // A new capture for each row keeps the count to the messages of that one call.
        LogCapture log;
        Call<void>(c.setter, loader, c.value);
        const auto entries = log.Entries();
        if (c.warningLine == 0) {
            EXPECT_TRUE(entries.empty()) << c.setter << " " << c.value;
        } else {
            ASSERT_EQ(entries.size(), 1u) << c.setter << " " << c.value;
            // The recorded line tells the two setters apart: 81 comes from the first option's
            // setter and 92 from the second's.
            EXPECT_EQ(entries[0].line, c.warningLine);
            EXPECT_EQ(entries[0].kind, kLogKindValueWarning);
        }
        // Both options are read after every row, so a warning that also blocked the change would
        // be caught.
        EXPECT_EQ(Call<bool>("ResultLoader_GetFirstOption", loader), c.first);
        EXPECT_EQ(Call<bool>("ResultLoader_GetSecondOption", loader), c.second);
    }
    ResultLoader_Destroy(loader);
}

TEST_F(TransferCallsTest, ResultsAreMadeDirectlyFromAText) {
    const std::u16string source = u"direct", empty;
    const ScriptStringView view = View(source), emptyView = View(empty);
    ScriptObject* result = nullptr;
    // The flags true and false come back as first 1 and second 0, and the number 3 as the value.
    ScriptSlot_Store(&result, Call<ScriptObject*>("ResultLoader_CreateFromText", static_cast<void*>(nullptr), &view,
                                                  true, false, int32_t{3}));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(TextOf(ResultOf(result)), "direct");
    EXPECT_EQ(ResultOf(result)->first, 1);
    EXPECT_EQ(ResultOf(result)->second, 0);
    EXPECT_EQ(ResultOf(result)->value, 3);
    // An empty text gives null and raises nothing.
    EXPECT_EQ(Call<ScriptObject*>("ResultLoader_CreateFromText", static_cast<void*>(nullptr), &emptyView, false,
                                  false, int32_t{0}),
              nullptr);
    Object_Destroy(ResultOf(result));
}

TEST_F(TransferCallsTest, HandlersHoldTheirCounterpartAndHandTheirResultOverOnce) {
    // The value needs more than 32 bits, so a cut anywhere on the way to word or to a rebuilt
    // result would show.
    const int64_t value = 0x1234567890;
    auto* detached = Call<ScriptedHandler*>("ScriptedHandler_New", static_cast<ScriptObject*>(nullptr), &value);
    ASSERT_NE(detached, nullptr);
    // Without a managed counterpart the handle stays 0 instead of pointing at null.
    EXPECT_EQ(detached->managedHandle, 0u);
    EXPECT_EQ(detached->word, static_cast<uint64_t>(value));
    // The one reference belongs to the caller, who gives it up with DataHandler_Release.
    EXPECT_EQ(detached->refCount.load(), 1u);
    EXPECT_EQ(detached->label, kScriptTransferLabel);
    // Done with nothing pending: nothing to hand over.
    detached->resultState = 2;
    EXPECT_EQ(Call<ScriptObject*>("ScriptedHandler_GetResult", detached), nullptr);
    DataHandler_Release(detached);

    ScriptObject* managed = nullptr;
    ScriptSlot_Store(&managed, NewManaged());
    auto* handler = Call<ScriptedHandler*>("ScriptedHandler_New", managed, &value);
    ASSERT_NE(handler->managedHandle, 0u);
    EXPECT_EQ(ManagedHandle_Target(handler->managedHandle), managed);
    EXPECT_NE(Raised("ScriptedHandler_GetResult", handler), "");  // not complete yet

    ResultObject* pending = ResultObject_Create("answer", 6, 1, false, false);
    const int32_t pendingId = pending->instanceId;
    // The test leaves resultState alone here: a pending result is enough for the call that raised
    // a moment ago to succeed.
    handler->pending = pending;
    ScriptObject* first = nullptr;
    ScriptSlot_Store(&first, Call<ScriptObject*>("ScriptedHandler_GetResult", handler));
    EXPECT_EQ(ResultOf(first), pending);
    // The pointer is cleared on handing over and only the id is remembered, so later calls look
    // the object up and cannot follow a stale pointer.
    EXPECT_EQ(handler->pending, nullptr);
    EXPECT_EQ(handler->resultId, pendingId);
    EXPECT_EQ(Call<ScriptObject*>("ScriptedHandler_GetResult", handler), first);

    // Once the object is gone it is rebuilt from the handler, under a new id.
    Object_Destroy(pending);
    // The text is set after the first result is gone, so finding it in the second proves that the
    // handler's present content was used.
    ShortString_Assign(handler->text, "rebuilt", 7);
    ScriptObject* second = nullptr;
    ScriptSlot_Store(&second, Call<ScriptObject*>("ScriptedHandler_GetResult", handler));
    ASSERT_NE(second, nullptr);
    ResultObject* rebuilt = ResultOf(second);
    EXPECT_EQ(TextOf(rebuilt), "rebuilt");
    EXPECT_EQ(rebuilt->value, value);
    EXPECT_NE(rebuilt->instanceId, 0);
    EXPECT_NE(rebuilt->instanceId, pendingId);
    EXPECT_EQ(handler->resultId, rebuilt->instanceId);
    EXPECT_EQ(Call<ScriptObject*>("ScriptedHandler_GetResult", handler), second);

    // An object of another class under the remembered id is not the result.
    Object_Destroy(rebuilt);
    // The remembered id now names a live entity. A lookup by id alone would succeed, so the class
    // has to be checked before the object is taken for a result.
    handler->resultId = ManagedWrapper_ToInstanceId(NewEntity(u"notAResult"));
    const int32_t entityId = handler->resultId;
    ResultObject* replacement = ResultOf(Call<ScriptObject*>("ScriptedHandler_GetResult", handler));
    ASSERT_NE(replacement, nullptr);
    EXPECT_NE(replacement->instanceId, entityId);
    Object_Destroy(replacement);
    DataHandler_Release(handler);
}

}  // namespace
}  // namespace orrery
