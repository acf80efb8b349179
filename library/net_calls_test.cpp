// The secure connection and message queue entry points as scripts call
// them on a started library: found by name, on handles made through entry
// points, over an in-memory TLS pipe to an in-process server.
#include <gtest/gtest.h>

#include <climits>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "bindings/net/content_item_bindings.h"
#include "bindings/net/content_module_bindings.h"
#include "bindings/net/message_queue_bindings.h"
#include "bindings/net/secure_connection_bindings.h"
#include "core/lockfree/handle_entry_pool.h"
#include "library/script_call_test_support.h"
#include "net/content_blob.h"
#include "objects/entities/draw_order_group.h"
#include "net/content_item_registry.h"
#include "net/content_provider.h"
#include "net/managed_object_holder.h"
#include "net/message_queue.h"
#include "net/module_settings.h"
#include "net/secure_connection.h"
#include "net/tls_session.h"
#include "net/tls_test_peer.h"
#include "scripting/binding_array.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// Adds nothing to the base fixture, which supplies the entry point table, the runtime and the Call
// and Raised helpers used below. The tests that need a content registry or owners use
// ContentItemCallsTest instead.
class NetCallsTest : public ScriptCallTest {};

TEST_F(NetCallsTest, EveryEntryPointIsFoundByName) {
    for (BindingTable bindings :
         {SecureConnectionBindings_Table(), MessageQueueBindings_Table(), ContentItemBindings_Table(),
          ContentModuleBindings_Table()}) {
        // An empty table would let the loop below run zero times and pass without checking a
        // single name, so emptiness ends the test here.
        ASSERT_FALSE(bindings.empty());
        // Comparing addresses says more than a non-null lookup would: a name that resolves to some
        // other function fails too, and the message names the entry.
        for (const BindingEntry& entry : bindings)
            EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
    }
}

TEST_F(NetCallsTest, SettingsDefaultsMatchTheEngineRecord) {
    SecureStreamSettings fromScript;
    // Both records start from the same 0xEE pattern, so bytes that neither call writes, padding
    // among them, compare equal. A field set by just one of the two calls, or set to a different
    // value, shows up in the byte comparison.
    std::memset(&fromScript, 0xEE, sizeof fromScript);
    SecureStreamSettings expected;
    std::memset(&expected, 0xEE, sizeof expected);
    Call<void>("SecureStreamSettings_Init", &fromScript);
    SecureStreamSettings_Init(&expected);
    EXPECT_EQ(std::memcmp(&fromScript, &expected, sizeof expected), 0);
}

// A connection is a client's or a server's: any other role is refused and
// makes no handle.
TEST_F(NetCallsTest, ARoleOtherThanClientOrServerIsRefused) {
    // Elsewhere in these tests 0 and 1 are accepted. The list takes the neighbours on both sides,
    // -1 and 2, then a distant value and the smallest int32, so a check of only one bound would
    // let something through.
    for (const int32_t role : {99, -1, 2, INT32_MIN})
        EXPECT_EQ(RaisedClass<SecureConnection*>("SecureConnection_Create", role, ~uint64_t{0}),
                  "System.ArgumentException")
            << role;
}

// A handle without an attached state answers as one without a session.
TEST_F(NetCallsTest, ConnectionWithoutStateAnswersNeutrally) {
    // No SecureConnection_Attach follows, so the connection stays without a session for the whole
    // test.
    auto* connection = Call<SecureConnection*>("SecureConnection_Create", int32_t{1}, uint64_t{42});
    ASSERT_NE(connection, nullptr);
    // The role given at creation is answered even though no session exists.
    EXPECT_TRUE(Call<bool>("SecureConnection_IsRole1", connection));
    const uint8_t data[4] = {1, 2, 3, 4};
    EXPECT_EQ(Call<uint32_t>("SecureConnection_Send", connection, static_cast<const void*>(data), uint64_t{4}),
              kTlsStatus_SendFailed);
    uint8_t buffer[4];
    // The preset 99 shows that a failed receive still writes the count: it must come back as 0, so
    // a script that adds up counts without looking at the status adds nothing.
    uint64_t received = 99;
    EXPECT_EQ(Call<uint32_t>("SecureConnection_Receive", connection, static_cast<void*>(buffer), uint64_t{4},
                             &received),
              kTlsStatus_ReceiveFailed);
    EXPECT_EQ(received, 0u);
    // Here the preset must survive. With no connection there is no detail to report, and the out
    // parameter is left at 7, unlike the count of a failed receive.
    uint64_t detail = 7;
    EXPECT_EQ(Call<uint32_t>("SecureConnection_GetErrorState", connection, &detail), kTlsStatus_NoConnection);
    EXPECT_EQ(detail, 7u);
    // Without a state the pushed value has nowhere to go. The call raises nothing, and the count
    // read next is still 0.
    Call<void>("SecureConnection_PushValue", connection, int32_t{5});
    EXPECT_EQ(Call<int32_t>("SecureConnection_GetValueCount", connection), 0);
    EXPECT_EQ(Call<uint32_t>("SecureConnection_GetEndpointFieldA", connection), 0u);
    // Reset and Destroy must both accept a connection that never had an endpoint attached.
    Call<void>("SecureConnection_Reset", connection);
    Call<void>("SecureConnection_Destroy", connection);
}

TEST_F(NetCallsTest, SendAndReceiveOverAnEstablishedSession) {
    const tls_test::Certificates certificates = tls_test::MakeCertificates();
    // The pipe joins the two endpoints inside one process: the client takes side 0 and the server
    // side 1, so what one writes the other reads. It is declared before the endpoints and has to
    // outlive the connections destroyed at the end.
    MemoryPipe pipe;
    SecureEndpoint* client = SecureEndpoint_Create(tls_test::ClientSettings(certificates.caPem), kTlsRoleClient,
                                                   MemoryPipe_Transport(&pipe, 0));
    SecureEndpoint* server = SecureEndpoint_Create(tls_test::ServerSettings(certificates), kTlsRoleServer,
                                                   MemoryPipe_Transport(&pipe, 1));
    ASSERT_NE(client, nullptr);
    ASSERT_NE(server, nullptr);
    // A TLS handshake needs answers from both sides, so the helper takes both endpoints.
    // Application data can flow only once it is complete, hence the fatal assertion.
    ASSERT_EQ(tls_test::HandshakeBoth(client, server), kTlsStatus_Ok);

    // Both handles are made with role 0, although the receiver is about to get the server
    // endpoint. Which side of the TLS session a handle speaks for is settled by the role its
    // endpoint was created with.
    auto* sender = Call<SecureConnection*>("SecureConnection_Create", int32_t{0}, uint64_t{0});
    auto* receiver = Call<SecureConnection*>("SecureConnection_Create", int32_t{0}, uint64_t{0});
    // Attaching hands the endpoint over to the connection. From here on the test destroys the
    // connections and does not free the endpoints itself.
    SecureConnection_Attach(sender, client);
    SecureConnection_Attach(receiver, server);

    // At 300 bytes the message cannot fit the 128-byte receive buffer, so at least three receives
    // are needed, for example 128, 128 and 44.
    std::vector<uint8_t> message(300);
    // Multiplying by 7 gives a pattern that repeats only after 256 bytes. Byte 0 is 0 while byte
    // 128 is 896 mod 256 = 128, so a chunk delivered twice or in the wrong place makes the final
    // comparison fail.
    for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(Call<uint32_t>("SecureConnection_Send", sender, static_cast<const void*>(message.data()),
                             uint64_t{message.size()}),
              kTlsStatus_Ok);
    std::vector<uint8_t> got;
    uint8_t buffer[128];
    // The limit of 20 steps ends the loop even when nothing arrives. A short result then fails in
    // the comparison after the loop instead of hanging the test.
    for (int step = 0; step < 20 && got.size() < message.size(); ++step) {
        uint64_t count = 0;
        const uint32_t status = Call<uint32_t>("SecureConnection_Receive", receiver, static_cast<void*>(buffer),
                                               uint64_t{sizeof buffer}, &count);
        // Would-block is an ordinary answer while reading and not an end of the data, so the loop
        // goes on and appends whatever count came with it, zero included.
        ASSERT_TRUE(status == kTlsStatus_Ok || status == kTlsStatus_WouldBlock) << status;
        // Checked before the copy, because a count above 128 would make the insert read past the
        // end of the buffer.
        ASSERT_LE(count, sizeof buffer);
        got.insert(got.end(), buffer, buffer + count);
    }
    EXPECT_EQ(got, message);
    uint64_t detail = 1;
    // After a complete exchange the receiver reports no error, even if some of the receives
    // answered would-block.
    EXPECT_EQ(Call<uint32_t>("SecureConnection_GetErrorState", receiver, &detail), kTlsStatus_Ok);

    Call<void>("SecureConnection_Destroy", sender);
    Call<void>("SecureConnection_Destroy", receiver);
}

// Two connections, as scripts hold them, over an established session on a
// socket pair; each connection owns its endpoint.
struct SocketSession {
    // Runs the whole setup: socket pair, one endpoint per socket, handshake, attach. It uses
    // EXPECT throughout because the ASSERT macros return from the enclosing function, which a
    // constructor does not allow.
    SocketSession(SecureConnection* readerConnection, SecureConnection* peerConnection)
        : reader(readerConnection), peer(peerConnection) {
        // Static, so the certificates are made once and shared by every session in the process.
        static const tls_test::Certificates certificates = tls_test::MakeCertificates();
        EXPECT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets));
        // The transport gets the address of the slot in the sockets array rather than the
        // descriptor itself. The destructor therefore destroys the endpoints while the array still
        // exists.
        SecureEndpoint* client = SecureEndpoint_Create(tls_test::ClientSettings(certificates.caPem),
                                                       kTlsRoleClient, SocketTransport_Make(&sockets[0]));
        SecureEndpoint* server = SecureEndpoint_Create(tls_test::ServerSettings(certificates), kTlsRoleServer,
                                                       SocketTransport_Make(&sockets[1]));
        EXPECT_EQ(tls_test::HandshakeBoth(client, server), kTlsStatus_Ok);
        SecureConnection_Attach(reader, client);
        SecureConnection_Attach(peer, server);
        // A borrowed pointer for tests that act on the endpoint directly. The reader connection
        // owns it, so it must not be used or freed once the reader is destroyed.
        readerEndpoint = client;
    }
    ~SocketSession() {
        // The connections go before the sockets are closed, so that an endpoint being torn down
        // still has its descriptor open, unless a test closed it earlier.
        SecureConnection_Destroy(reader);  // each with its endpoint
        SecureConnection_Destroy(peer);
        // A slot of -1 has nothing to close. This matters after ClosePeerSocket: closing the same
        // number twice could hit a descriptor that was opened elsewhere in the meantime.
        for (int& s : sockets)
            if (s >= 0) ::close(s);
    }
    // Closes the bare descriptor and leaves the peer connection and its endpoint alone. No TLS
    // close notification is sent this way, so the reader meets the end of the stream with no
    // orderly shutdown before it.
    void ClosePeerSocket() {
        ::close(sockets[1]);
        sockets[1] = -1;
    }
    int sockets[2] = {-1, -1};
    SecureConnection* reader = nullptr;
    SecureConnection* peer = nullptr;
    SecureEndpoint* readerEndpoint = nullptr;
};

// A peer that closes its socket without a close notification ends a read
// loop at its first call, and for every call after it.
TEST_F(NetCallsTest, PeerGoneWithoutCloseNotificationFailsTheReceive) {
    SocketSession session(Call<SecureConnection*>("SecureConnection_Create", int32_t{0}, uint64_t{0}),
                          Call<SecureConnection*>("SecureConnection_Create", int32_t{1}, uint64_t{0}));
    // The handshake has already succeeded at this point, so the failures below come from the lost
    // peer and not from a session that was never established.
    session.ClosePeerSocket();
    uint8_t buffer[16];
    // The second round shows that the failure lasts. If a later call answered would-block or
    // success with zero bytes, a script that reads until an error would loop without end.
    for (int call = 0; call < 2; ++call) {
        // Reset to 7 in each round, so the 0 expected afterwards must have been written by that
        // very call.
        uint64_t count = 7;
        EXPECT_EQ(Call<uint32_t>("SecureConnection_Receive", session.reader, static_cast<void*>(buffer),
                                 uint64_t{sizeof buffer}, &count),
                  kTlsStatus_ReceiveFailed)
            << call;
        EXPECT_EQ(count, 0u);
        uint64_t detail = 0;
        EXPECT_NE(Call<uint32_t>("SecureConnection_GetErrorState", session.reader, &detail), kTlsStatus_Ok);
    }
}

// After this side's close notification a send is an error, not a success.
TEST_F(NetCallsTest, SendingAfterTheLocalCloseFails) {
    SocketSession session(Call<SecureConnection*>("SecureConnection_Create", int32_t{0}, uint64_t{0}),
                          Call<SecureConnection*>("SecureConnection_Create", int32_t{1}, uint64_t{0}));
    const uint8_t data[4] = {1, 2, 3, 4};
    // The first send proves that the session works, which leaves the local close as the one
    // difference between this call and the identical one below.
    EXPECT_EQ(Call<uint32_t>("SecureConnection_Send", session.reader, static_cast<const void*>(data), uint64_t{4}),
              kTlsStatus_Ok);
    // The close goes to the endpoint directly, through the borrowed pointer, while the connection
    // stays attached to it. The later send thus reaches an endpoint that is present but closed.
    EXPECT_EQ(SecureEndpoint_Close(session.readerEndpoint), kTlsStatus_Ok);
    EXPECT_EQ(Call<uint32_t>("SecureConnection_Send", session.reader, static_cast<const void*>(data), uint64_t{4}),
              kTlsStatus_SendFailed);
    uint64_t detail = 0;
    EXPECT_NE(Call<uint32_t>("SecureConnection_GetErrorState", session.reader, &detail), kTlsStatus_Ok);
}

// Scripts post through the sender an inbox is; the message carries the
// version of the sender's entry.
TEST_F(NetCallsTest, PostedMessagesArriveInTheQueueAndRefusedOnesDoNot) {
    auto* inbox = Call<MessageInbox*>("MessageInbox_Create");
    ASSERT_NE(inbox, nullptr);
    // Set by hand to a known number, so that the senderVersion read from the payload below can be
    // traced to this entry.
    inbox->entry.version.store(4);
    // The cast keeps the address: the same pointer serves as inbox for receiving and as sender for
    // posting.
    auto* sender = reinterpret_cast<MessageSender*>(inbox);

    const uint8_t bytes[3] = {9, 8, 7};
    Call<void>("MessageQueue_Post", sender, uint64_t{0x55}, static_cast<const void*>(bytes), int32_t{3});
    // A negative length, and on the next line a null pointer with a length of 8, are dropped
    // quietly. Neither raises, and the empty channel at the end shows that neither was queued.
    Call<void>("MessageQueue_Post", sender, uint64_t{1}, static_cast<const void*>(bytes), int32_t{-1});
    Call<void>("MessageQueue_Post", sender, uint64_t{2}, static_cast<const void*>(nullptr), int32_t{8});
    // No inbox to post to is the null-reference error; a length past the
    // script's array is refused before anything is copied.
    EXPECT_EQ(RaisedClass("MessageQueue_Post", static_cast<MessageSender*>(nullptr), uint64_t{3},
                          static_cast<const void*>(bytes), int32_t{3}),
              "System.NullReferenceException");
    // Keep holds on to the array because elements is a bare address inside it, just past the array
    // header. The array has 3 elements and the post claims INT32_MAX, so the length must be
    // checked against the array before any copying.
    ScriptObject* array = runtime->Keep(runtime->NewArray(runtime->byteClass(), 3));
    const void* elements = reinterpret_cast<const unsigned char*>(array) + kScriptArrayDataOffset;
    EXPECT_EQ(RaisedClass("MessageQueue_Post", sender, uint64_t{4}, elements, int32_t{INT32_MAX}),
              "System.ArgumentOutOfRangeException");

    // Reads the channel natively instead of through MessageInbox_Receive, since the tests look at
    // payload fields such as senderVersion that the receive call does not hand out. A taken
    // payload belongs to the caller, who frees it.
    MessagePayload* payload = MessageChannel_Take(&inbox->channel);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->tag, 0x55u);
    EXPECT_EQ(payload->senderVersion, 4);
    EXPECT_EQ(payload->length, 3);
    EXPECT_EQ(std::memcmp(MessagePayload_Bytes(payload), bytes, 3), 0);
    MessagePayload_Free(payload);
    // Null means the channel is empty. One message was accepted, so the posts with tags 1, 2 and 4
    // left nothing behind.
    EXPECT_EQ(MessageChannel_Take(&inbox->channel), nullptr);

    Call<void>("MessageInbox_Destroy", inbox);
}

// An inbox made through its entry point: what is posted to its sender is
// received in order, cut to the caller's buffer.
TEST_F(NetCallsTest, MessagesPostedToAnInboxAreReceivedInOrder) {
    auto* inbox = Call<MessageInbox*>("MessageInbox_Create");
    ASSERT_NE(inbox, nullptr);
    auto* sender = reinterpret_cast<MessageSender*>(inbox);
    const uint8_t first[5] = {1, 2, 3, 4, 5};
    Call<void>("MessageQueue_Post", sender, uint64_t{10}, static_cast<const void*>(first), int32_t{5});
    // A null pointer is accepted when the length is 0: this is a genuine empty message, which
    // takes its place in the queue between the two others.
    Call<void>("MessageQueue_Post", sender, uint64_t{11}, static_cast<const void*>(nullptr), int32_t{0});
    Call<void>("MessageQueue_Post", sender, uint64_t{12}, static_cast<const void*>(first), int32_t{5});

    // One row for each receive. Length is what the call must return, and copied is how many bytes
    // may appear in the buffer; the two differ once the capacity is too small.
    struct Expected {
        uint64_t tag;
        int32_t capacity;
        int32_t length;
        int32_t copied;
    };
    // For tag 12 the capacity is 2 and the message has 5 bytes: the call returns 5 and copies 2,
    // so a caller recognises a cut message by a result above its capacity. The other 3 bytes are
    // gone, because the next receive already finds the queue empty.
    for (const Expected& e : {Expected{10, 8, 5, 5}, Expected{11, 8, 0, 0}, Expected{12, 2, 5, 2}}) {
        uint8_t buffer[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        uint64_t tag = 0;
        EXPECT_EQ(Call<int32_t>("MessageInbox_Receive", inbox, &tag, static_cast<void*>(buffer), e.capacity),
                  e.length);
        EXPECT_EQ(tag, e.tag);
        // The whole buffer is compared, not just the copied part. Bytes past the copied count must
        // still hold the zeros they started with.
        for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(buffer[i], i < e.copied ? first[i] : 0) << e.tag << " " << i;
    }
    uint64_t tag = 99;
    // An empty queue answers -1, which keeps it apart from the empty message above that answered
    // 0. The tag is left as it was.
    EXPECT_EQ(Call<int32_t>("MessageInbox_Receive", inbox, &tag, static_cast<void*>(nullptr), int32_t{0}), -1);
    EXPECT_EQ(tag, 99u);
    // Messages still queued go with the inbox.
    Call<void>("MessageQueue_Post", sender, uint64_t{13}, static_cast<const void*>(first), int32_t{5});
    Call<void>("MessageInbox_Destroy", inbox);

    // The script's address of the inbox names nothing now: posting to it,
    // receiving from it or destroying it again reads no freed memory.
    uint8_t buffer[8] = {};
    EXPECT_EQ(
        RaisedClass<int32_t>("MessageInbox_Receive", inbox, &tag, static_cast<void*>(buffer), int32_t{8}),
        "System.NullReferenceException");
    EXPECT_EQ(
        RaisedClass("MessageQueue_Post", sender, uint64_t{14}, static_cast<const void*>(first), int32_t{5}),
        "System.NullReferenceException");
    EXPECT_EQ(RaisedClass("MessageInbox_Destroy", inbox), "System.NullReferenceException");
    // A null inbox is no inbox: nothing to receive.
    EXPECT_EQ(Call<int32_t>("MessageInbox_Receive", static_cast<MessageInbox*>(nullptr), &tag,
                            static_cast<void*>(nullptr), int32_t{0}),
              -1);
    // The raising receive on the destroyed inbox and the receive on null both left the tag alone.
    EXPECT_EQ(tag, 99u);
}

// Items the engine's loader registered, reached by scripts through their keys.
class ContentItemCallsTest : public ScriptCallTest {
protected:
    // The base set-up has to run first, since the global registry is read and script entities are
    // created right after it. A failed ASSERT here keeps the test body from running with a null
    // registry.
    void SetUp() override {
        ScriptCallTest::SetUp();
        registry = g_contentItemRegistry;
        ASSERT_NE(registry, nullptr);
        ownerX = Native(NewEntity(u"owner x"));
        ownerY = Native(NewEntity(u"owner y"));
    }
    // Goes from the script's wrapper to the engine object behind it, the form in which the
    // registry stores owners and the tests compare them.
    static EngineObject* Native(ScriptObject* wrapper) { return ManagedToNativeObject(wrapper); }

    // Borrowed from the engine's global. The fixture does not free it, and tests that put a
    // pointer to a local into it must take that out again.
    ContentItemRegistry* registry = nullptr;
    EngineObject* ownerX = nullptr;
    EngineObject* ownerY = nullptr;
};

// A loader that loads nothing: it gives fixed answers and remembers the last key and value it was
// handed. The tests use nonzero keys, so a remembered key of 0 means the method was not called.
class ScriptedLoader : public ContentLoader {
public:
    bool HoldsAsset(EngineObject* asset) override { return asset != nullptr; }
    EngineObject* CurrentAsset() override { return nullptr; }
    bool LetGoOfCurrent() override { return true; }
    void Cancel(uint64_t key) override { cancelled = key; }
    void Invoke(uint64_t key, int32_t value) override {
        invokedKey = key;
        invokedValue = value;
    }
    // Null means the item has no error. Any text returned, here for key 99, becomes the message of
    // the exception the script sees.
    const char* Check(uint64_t key) override { return key == 99 ? "the item failed to load" : nullptr; }
    uint64_t cancelled = 0;
    uint64_t invokedKey = 0;
    int32_t invokedValue = 0;
};

TEST_F(ContentItemCallsTest, OwnerListsSettleIntoTheScriptsRecord) {
    ContentItemRegistry_Add(registry, 0xA, ownerX);
    // The flag decides which list an item appears in: 0xB is left out of the plain listing for
    // ownerX and is the single result of the flagged one.
    ContentItemRegistry_Add(registry, 0xB, ownerX)->ownerFlag = 1;
    ContentItemRegistry_Add(registry, 0xC, ownerY);

    uint64_t buffer[4] = {7, 7, 7, 7};
    // The record starts out with the script's own buffer and its room for 4 keys. The call changes
    // the record to say what became of the result.
    ManagedArrayOut out{buffer, 4, 0, -1};
    Call<void>("ContentItemRegistry_ListByOwner", ownerX, &out);
    EXPECT_EQ(out.length, 1);
    EXPECT_EQ(out.status, kBindingArrayCopied);
    EXPECT_EQ(out.size, 1);
    // The data pointer is unchanged, so the key was written straight into the script's buffer. The
    // second slot still holds its 7, so nothing was written past the one key.
    EXPECT_EQ(out.data, buffer);
    EXPECT_EQ(buffer[0], 0xAu);
    EXPECT_EQ(buffer[1], 7u);

    ManagedArrayOut flagged{buffer, 4, 0, -1};
    Call<void>("ContentItemRegistry_ListFlaggedByOwner", ownerX, &flagged);
    EXPECT_EQ(flagged.length, 1);
    EXPECT_EQ(buffer[0], 0xBu);

    // With no match the status says empty, which is a state of its own and not a copy of zero
    // elements.
    ManagedArrayOut none{buffer, 4, 0, -1};
    Call<void>("ContentItemRegistry_ListFlaggedByOwner", ownerY, &none);
    EXPECT_EQ(none.status, kBindingArrayEmpty);
    EXPECT_EQ(none.length, 0);

    // More keys than the script's buffer holds: handed over as a block.
    for (uint64_t key = 0x10; key < 0x16; ++key) ContentItemRegistry_Add(registry, key, ownerY);
    uint64_t small[2] = {0, 0};
    ManagedArrayOut grown{small, 2, 0, -1};
    Call<void>("ContentItemRegistry_ListByOwner", ownerY, &grown);
    // This must hold before the cast below, because data points to a LabeledBlob only when a block
    // was handed over. In the copied case it is the script's own buffer.
    ASSERT_EQ(grown.status, kBindingArrayAdopted);
    EXPECT_EQ(grown.length, 7);
    auto* blob = static_cast<LabeledBlob*>(grown.data);
    std::vector<uint64_t> keys(static_cast<const uint64_t*>(blob->data), static_cast<const uint64_t*>(blob->data) + 7);
    // Sorted first, so the comparison checks which keys were listed and does not depend on the
    // order of the listing.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<uint64_t>{0xC, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15}));
    // The block now belongs to the receiver of the record, so the test has to release it.
    LabeledBlob_Release(blob);
}

TEST_F(ContentItemCallsTest, ReleaseRaisesWhileOthersDependAndLowersDependencies) {
    ContentItem* a = ContentItemRegistry_Add(registry, 1, ownerX);
    ContentItem* b = ContentItemRegistry_Add(registry, 2, ownerX);
    ContentItem* c = ContentItemRegistry_Add(registry, 3, ownerX);
    // Item b depends on a and on c, which raises the dependantCount of each to 1. The count sits
    // on the item depended upon, and it is what blocks that item's release.
    ContentItem_AddDependency(b, a);
    ContentItem_AddDependency(b, c);
    a->itemValue = 41;

    const ContentItemHandle handleA{1}, handleB{2};
    // Item a still has b as a dependant, so the release raises and changes nothing: the item
    // exists, keeps its value 41 and its count of 1.
    EXPECT_EQ(Raised("ContentItem_Release", &handleA), kContentItemReleaseError);
    EXPECT_TRUE(Call<bool>("ContentItem_Exists", &handleA));
    EXPECT_EQ(Call<int32_t>("ContentItem_GetValue", &handleA), 41);
    EXPECT_EQ(a->dependantCount, 1);

    // Nothing depends on b, so it can go, and its release takes one off the counts of both a and
    // c.
    Call<void>("ContentItem_Release", &handleB);
    EXPECT_EQ(a->dependantCount, 0);
    EXPECT_EQ(c->dependantCount, 0);
    // A released item is put on the release list and not freed within the call, while its key
    // stops being found at once.
    ASSERT_EQ(registry->releaseList.count, 1u);
    EXPECT_EQ(registry->releaseList[0], b);

    // A released key is unknown from then on: neutral answers or an argument error.
    EXPECT_FALSE(Call<bool>("ContentItem_Exists", &handleB));
    EXPECT_FALSE(Call<bool>("ContentItem_IsFlagged", &handleB));
    EXPECT_EQ(Call<int32_t>("ContentItem_GetValue", &handleB), 0);
    EXPECT_EQ(Call<int32_t>("ContentItem_GetState", &handleB), 0);
    EXPECT_FALSE(Call<bool>("ContentItem_Unload", &handleB));
    // Starts at -5, so the 0 below shows that the call writes the id for an unknown key instead of
    // leaving the variable alone.
    int32_t id = -5;
    Call<void>("ContentItem_GetAssetId", &handleB, &id);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(RaisedClass("ContentItem_Release", &handleB), "System.ArgumentException");
    EXPECT_EQ(RaisedClass("ContentItem_Release", static_cast<const ContentItemHandle*>(nullptr)),
              "System.ArgumentException");
    // The same call that raised earlier now succeeds, because releasing b brought the count of a
    // down to 0.
    Call<void>("ContentItem_Release", &handleA);
    EXPECT_EQ(registry->releaseList.count, 2u);
}

TEST_F(ContentItemCallsTest, ItemObjectsAssetLoaderCallsAndTheirErrors) {
    ScriptedLoader loader;
    // The registry gets the address of a local object. It is set back to null at the end of the
    // test, before the loader goes out of scope.
    registry->loader = &loader;
    ContentItem* item = ContentItemRegistry_Add(registry, 5, ownerX);
    item->asset = ownerY;
    item->loadState = 1;
    // Records name their objects by instance id. The middle one has id 0, which names no object,
    // to show that it keeps its place in the result.
    LabeledArray_PushBack(item->records, ContentItemRecord{ownerY->instanceId, 0, 0});
    LabeledArray_PushBack(item->records, ContentItemRecord{0, 0, 0});
    LabeledArray_PushBack(item->records, ContentItemRecord{ownerX->instanceId, 0, 0});
    ContentItemRegistry_Add(registry, 99, ownerX);
    const ContentItemHandle handle{5}, failing{99}, unknown{1234};

    ScriptObject* objects = Call<ScriptObject*>("ContentItem_GetObjects", &handle);
    // The array has one element per record, so the slots match the record positions: ownerY, null,
    // ownerX. The length is asserted first because the slots are then read directly.
    ASSERT_EQ(ManagedArray_CheckedLength(objects, 0), 3u);
    EXPECT_EQ(Native(*ScriptArray_ReferenceSlot(objects, 0)), ownerY);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(objects, 1), nullptr);
    EXPECT_EQ(Native(*ScriptArray_ReferenceSlot(objects, 2)), ownerX);
    // An unknown key gives a length of 0 and raises no error.
    EXPECT_EQ(ManagedArray_CheckedLength(Call<ScriptObject*>("ContentItem_GetObjects", &unknown), 0), 0u);

    int32_t id = 0;
    Call<void>("ContentItem_GetAssetId", &handle, &id);
    EXPECT_EQ(id, ownerY->instanceId);
    Call<void>("ContentItem_Invoke", &handle, int32_t{-3});
    EXPECT_EQ(loader.invokedKey, 5u);
    EXPECT_EQ(loader.invokedValue, -3);
    Call<void>("ContentItem_Check", &handle);
    EXPECT_EQ(Raised("ContentItem_Check", &failing), "the item failed to load");

    // Item 5 has load state 1, so it is marked as unloading and its key, not its address, is
    // queued on the unload list. The loader's Cancel is kept for the other case below.
    EXPECT_TRUE(Call<bool>("ContentItem_Unload", &handle));
    EXPECT_EQ(Call<int32_t>("ContentItem_GetState", &handle), kContentItemUnloading);
    ASSERT_EQ(registry->unloadList.count, 1u);
    EXPECT_EQ(registry->unloadList[0], 5u);
    // An item not yet handed to the loader is cancelled instead.
    EXPECT_TRUE(Call<bool>("ContentItem_Unload", &failing));
    EXPECT_EQ(loader.cancelled, 99u);
    registry->loader = nullptr;
}

TEST_F(ContentItemCallsTest, LoadScaleTakesOnlyPositiveValues) {
    Call<void>("ContentItemRegistry_SetLoadScale", 2.5f);
    // NaN is the value that needs care: it fails every ordered comparison, so a test for value <=
    // 0 would let it in while a test for value > 0 refuses it. Negative zero compares equal to
    // zero. After each refusal the earlier 2.5 must still be there.
    for (float refused : {0.0f, -0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        Call<void>("ContentItemRegistry_SetLoadScale", refused);
        EXPECT_EQ(Call<float>("ContentItemRegistry_GetLoadScale"), 2.5f) << refused;
    }
}

TEST_F(ContentItemCallsTest, ModuleSettingsNormaliseTheirBytesAndReadTheirTexts) {
    ModuleSettings* settings = ModuleSettings_Get();
    ASSERT_NE(settings, nullptr);
    // The low byte of 0x100 is 0, so storing the argument cut to a byte would give 0. Getting 1
    // shows that the full word is tested for nonzero first.
    Call<void>("ModuleSettings_SetOptionA", uint32_t{0x100});
    EXPECT_EQ(Call<uint8_t>("ModuleSettings_GetOptionA"), 1);
    Call<void>("ModuleSettings_SetSwitchB", uint32_t{7});
    EXPECT_EQ(Call<uint8_t>("ModuleSettings_GetSwitchB"), 1);
    // The retry limit is a plain number and not a switch: a negative value is stored as given,
    // with no clamping.
    Call<void>("ModuleSettings_SetRetryLimit", int32_t{-4});
    EXPECT_EQ(Call<int32_t>("ModuleSettings_GetRetryLimit"), -4);
    // Written natively, with the length 5 not counting a terminator, and then read back through
    // the script entry point.
    ShortString_Assign(settings->displayName, "relay", 5);
    ScriptStringView text{};
    Call<void>("ModuleSettings_GetDisplayName", &text);
    EXPECT_EQ(TakeText(&text), "relay");
}

// An object's stored fields through the script's byte buffer: what one
// draw-order group writes, another reads, and then writes the same bytes.
TEST_F(ContentItemCallsTest, BlobsCarryAnObjectsFieldsAndRefuseWhatDoesNotCheckOut) {
    ScriptObject* entities[2] = {nullptr, nullptr};
    // The slots are registered as roots before anything is created, so a collection during a later
    // allocation still finds the first entity. Roots are held by address and must be removed
    // before the array goes away.
    for (ScriptObject*& entity : entities) runtime->AddRoot(&entity);
    entities[0] = NewEntity(u"alpha");
    entities[1] = NewEntity(u"beta");
    auto* alpha = static_cast<DrawOrderGroup*>(
        Native(Call<ScriptObject*>("GameEntity_AddComponent", entities[0], Type("DrawOrderGroup"))));
    auto* beta = static_cast<DrawOrderGroup*>(
        Native(Call<ScriptObject*>("GameEntity_AddComponent", entities[1], Type("DrawOrderGroup"))));
    // The native owners are fetched while the wrappers are still rooted; after the removal below
    // the test works on native pointers alone.
    EngineObject* alphaEntity = Native(entities[0]);
    EngineObject* betaEntity = Native(entities[1]);
    for (ScriptObject*& entity : entities) runtime->RemoveRoot(&entity);
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(beta, nullptr);
    alpha->orderInLayer = 7;
    alpha->sortAsRoot = 1;
    // Asking with no buffer gives the needed size as a negative number. With one byte too few the
    // answer is -1, so both results equal the capacity minus the needed size.
    const int32_t needed =
        -Call<int32_t>("ContentBlob_Write", alpha, static_cast<uint8_t*>(nullptr), int32_t{0});
    ASSERT_GT(needed, kContentBlobHeaderBytes);
    // Four bytes more than needed, so that the full write can be seen to return the bytes it used
    // and not the capacity it was given. The 0xEE filling shows whether a refused write touched
    // the buffer.
    std::vector<uint8_t> blob(static_cast<size_t>(needed) + 4, 0xEE);
    EXPECT_EQ(Call<int32_t>("ContentBlob_Write", alpha, blob.data(), needed - 1), -1);
    EXPECT_EQ(blob[0], 0xEE);
    ASSERT_EQ(Call<int32_t>("ContentBlob_Write", alpha, blob.data(), needed + 4), needed);
    int32_t tag = 0;
    // Copied out with memcpy, because a byte vector should not be read through an int32 pointer.
    std::memcpy(&tag, blob.data(), sizeof tag);
    EXPECT_EQ(tag, kContentBlobTag);

    struct Refused {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> wrongTag(blob.begin(), blob.begin() + needed);
    wrongTag[0] = 21;
    std::vector<uint8_t> overstated(blob.begin(), blob.begin() + needed);
    const int32_t tooLong = needed;  // payload stated longer than what follows the header
    std::memcpy(overstated.data() + 4, &tooLong, sizeof tooLong);
    // Each case breaks one thing. The six-byte blob ends inside the length field that starts at
    // offset 4, the second differs from a good blob in its tag byte, and the third states a longer
    // payload than it carries. All are refused by a false result and raise nothing.
    for (const Refused& r : {Refused{"short header", {22, 0, 0, 0, 0, 0}}, Refused{"wrong tag", wrongTag},
                             Refused{"overstated payload", overstated}}) {
        EXPECT_FALSE(Call<bool>("ContentBlob_Read", beta, r.bytes.data(), static_cast<int32_t>(r.bytes.size())))
            << r.what;
    }
    ASSERT_TRUE(Call<bool>("ContentBlob_Read", beta, static_cast<const uint8_t*>(blob.data()), needed));
    // Writing beta again must give the same bytes that alpha wrote, which covers every stored
    // field and not just the two compared by name below.
    std::vector<uint8_t> again(static_cast<size_t>(needed));
    ASSERT_EQ(Call<int32_t>("ContentBlob_Write", beta, again.data(), needed), needed);
    EXPECT_EQ(again, std::vector<uint8_t>(blob.begin(), blob.begin() + needed));
    EXPECT_EQ(beta->orderInLayer, 7);
    EXPECT_EQ(beta->sortAsRoot, 1);
    // The fields move, the component stays where it was.
    EXPECT_EQ(beta->owner, betaEntity);
    EXPECT_EQ(alpha->owner, alphaEntity);
}

TEST_F(ContentItemCallsTest, ProviderForwardersAnswerTheirDefaultsUntilOneIsRegistered) {
    // With no provider registered each forwarder has a fixed answer: not available, idle, all bits
    // set for the value, and a notification that does nothing.
    EXPECT_FALSE(Call<bool>("ContentProvider_IsAvailable"));
    EXPECT_TRUE(Call<bool>("ContentProvider_IsIdle"));
    EXPECT_EQ(Call<uint32_t>("ContentProvider_CurrentValue"), 0xFFFFFFFFu);
    Call<void>("ContentProvider_Notify");

    // Each answer differs from the matching default above, so a forwarder that still returned its
    // default would be noticed.
    struct Provider : ContentProvider {
        bool IsAvailable() override { return true; }
        bool IsIdle() override { return false; }
        uint32_t CurrentValue() override { return 17; }
        void Notify() override { ++notified; }
        int notified = 0;
    } provider;
    ContentProvider_Register(&provider);
    EXPECT_TRUE(Call<bool>("ContentProvider_IsAvailable"));
    EXPECT_FALSE(Call<bool>("ContentProvider_IsIdle"));
    EXPECT_EQ(Call<uint32_t>("ContentProvider_CurrentValue"), 17u);
    Call<void>("ContentProvider_Notify");
    EXPECT_EQ(provider.notified, 1);
    // The provider is a local object, so it is unregistered before its scope ends; later calls
    // would otherwise reach a dead object.
    ContentProvider_Register(nullptr);
}

// Holders keep their object alive for native code until it lets go.
TEST_F(ContentItemCallsTest, HoldersKeepTheirObjectThroughACollection) {
    ScriptObject* object = nullptr;
    runtime->AddRoot(&object);
    object = runtime->NewStringFromUtf8("held");
    auto* small = Call<ManagedObjectHolder*>("ManagedObjectHolder_Create", object);
    auto* large = Call<ManagedObjectHolderLarge*>("ManagedObjectHolderLarge_Create", object);
    // With the root gone, the two holders are all the test leaves to keep the string alive. The
    // variable still holds its address, but the collector no longer looks there.
    runtime->RemoveRoot(&object);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(small->refCount.load(), 1);
    EXPECT_EQ(small->label, kManagedObjectHolderLabel);
    EXPECT_EQ(large->ids.label, kManagedObjectHolderLabel);
    // The first collection must spare the object. The second, after both holders have let go, must
    // take it, which shows that neither holder leaves a handle behind.
    runtime->Collect();
    EXPECT_TRUE(runtime->IsLive(object));
    EXPECT_EQ(small->Target(), object);
    EXPECT_EQ(large->Target(), object);
    // The small form is counted, and its count of 1 is dropped here; the large form is destroyed
    // outright.
    ManagedObjectHolder_Release(small);
    ManagedObjectHolderLarge_Destroy(large);
    runtime->Collect();
    EXPECT_FALSE(runtime->IsLive(object));
}

// Only an array past the threshold makes the large form, which keeps the
// array alive beside the object.
TEST_F(ContentItemCallsTest, ContentHoldersTakeTheLargeFormOnlyForLongArrays) {
    ScriptObject* object = nullptr;
    ScriptObject* shortArray = nullptr;
    ScriptObject* longArray = nullptr;
    runtime->AddRoot(&object);
    runtime->AddRoot(&shortArray);
    runtime->AddRoot(&longArray);
    object = runtime->NewStringFromUtf8("held");
    // The two lengths sit on either side of the threshold: 0x100000 bytes still gives the ordinary
    // form, and one byte more gives the large one.
    shortArray = runtime->NewArray(runtime->byteClass(), 0x100000);
    longArray = runtime->NewArray(runtime->byteClass(), 0x100001);
    auto* plain = Call<ContentHolder*>("ContentHolder_Create", object);
    auto* none = Call<ContentHolder*>("ContentHolder_CreateWithArray", object, static_cast<ScriptObject*>(nullptr));
    auto* small = Call<ContentHolder*>("ContentHolder_CreateWithArray", object, shortArray);
    auto* large = Call<ContentHolder*>("ContentHolder_CreateWithArray", object, longArray);
    ScriptObject* const heldArray = longArray;
    runtime->RemoveRoot(&object);
    runtime->RemoveRoot(&shortArray);
    runtime->RemoveRoot(&longArray);

    for (ContentHolder* holder : {plain, none, small, large}) {
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->label, kManagedObjectHolderLabel);
        EXPECT_EQ(holder->ids.label, kManagedObjectHolderLabel);
    }
    // The form is told by its dynamic type. No array, a null array and an array of exactly the
    // threshold length all give the ordinary form.
    for (ContentHolder* holder : {plain, none, small}) EXPECT_EQ(dynamic_cast<ContentHolderLarge*>(holder), nullptr);
    auto* kept = dynamic_cast<ContentHolderLarge*>(large);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->arrayLength, 0x100001);

    // Only the long array is expected to survive beside the object. The test makes no claim about
    // the short one.
    runtime->Collect();
    EXPECT_TRUE(runtime->IsLive(object));
    EXPECT_TRUE(runtime->IsLive(heldArray));
    EXPECT_EQ(large->Target(), object);
    EXPECT_EQ(large->Array(), heldArray);
    // All four are destroyed through the base pointer, the large one included, and that must let
    // go of the array as well as the object.
    for (ContentHolder* holder : {plain, none, small, large}) ContentHolder_Destroy(holder);
    runtime->Collect();
    EXPECT_FALSE(runtime->IsLive(object));
    EXPECT_FALSE(runtime->IsLive(heldArray));
}

}  // namespace
}  // namespace orrery
