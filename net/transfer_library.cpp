/*
 * Wraps libcurl so that callers see only opaque pointers and integer codes. Transfers run in one
 * of two ways: many at once through a multi handle, which the caller moves on by alternating
 * perform, finished and wait calls, or one at a time through TransferLibrary_Exchange, which
 * blocks until its answer is in. Creating either kind of handle first makes sure that the
 * library's global set-up has run.
 */
#include "net/transfer_library.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

// Keeps the header free of curl's own: the build stops if the constant copied there differs from
// the library's.
static_assert(kTransferInfoResponseCode == CURLINFO_RESPONSE_CODE);

// A transfer that has not finished in this time ends with an error rather
// than holding its thread for ever.
constexpr long kTransferTimeLimitMs = 30000;
constexpr long kConnectTimeLimitMs = 10000;

// curl_global_init is not thread-safe; every entry into the library comes
// through here first.
void EnsureLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl's write callback, called once for each piece of the body. Any return value other than
// the number of bytes offered makes libcurl fail the transfer. Capacity starts at 256 and doubles:
// with 200 bytes held, 100 more need 300, so it becomes 512.
size_t AppendBody(char* bytes, size_t size, size_t count, void* user) {
    auto* body = static_cast<TransferBody*>(user);
    const size_t n = size * count;
    if (n == 0) return 0;
    if (body->size + n > body->capacity) {
        size_t capacity = body->capacity < 256 ? 256 : body->capacity;
        while (capacity < body->size + n) capacity *= 2;
        void* grown = ReallocLabeled(LabelledAllocator_Instance(), body->data, capacity, 16, kTransferBodyLabel,
                                     0, __FILE__, __LINE__);
        // Refusing the bytes ends the transfer with a write error.
        if (grown == nullptr) return 0;
        // Stored only after the null check, so a failed growth leaves the body with its earlier
        // pointer, size and capacity.
        body->data = static_cast<uint8_t*>(grown);
        body->capacity = capacity;
    }
    std::memcpy(body->data + body->size, bytes, n);
    body->size += n;
    return n;
}

}  // namespace

TransferMultiHandle TransferLibrary_CreateMulti() {
    EnsureLibrary();
    return curl_multi_init();
}

void TransferLibrary_DestroyMulti(TransferMultiHandle multi) {
    if (multi != nullptr) curl_multi_cleanup(static_cast<CURLM*>(multi));
}

TransferHandle TransferLibrary_CreateHandle() {
    EnsureLibrary();
    CURL* easy = curl_easy_init();
    if (easy == nullptr) return nullptr;
    // Worker threads must not receive the library's alarm signals.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, kTransferTimeLimitMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeLimitMs);
    return easy;
}

void TransferLibrary_DestroyHandle(TransferHandle handle) {
    if (handle != nullptr) curl_easy_cleanup(static_cast<CURL*>(handle));
}

int32_t TransferLibrary_GetInfo(TransferHandle handle, uint32_t item, void* answer) {
    if (handle == nullptr) return CURLE_BAD_FUNCTION_ARGUMENT;
    return curl_easy_getinfo(static_cast<CURL*>(handle), static_cast<CURLINFO>(item), answer);
}

int32_t TransferLibrary_SetUrl(TransferHandle handle, const char* url) {
    // libcurl copies the string, so the caller need not keep it.
    return curl_easy_setopt(static_cast<CURL*>(handle), CURLOPT_URL, url);
}

int32_t TransferLibrary_AddToMulti(TransferMultiHandle multi, TransferHandle handle, void* user) {
    // The pointer travels with the easy handle and comes back through CURLINFO_PRIVATE when the
    // transfer has finished.
    curl_easy_setopt(static_cast<CURL*>(handle), CURLOPT_PRIVATE, user);
    return curl_multi_add_handle(static_cast<CURLM*>(multi), static_cast<CURL*>(handle));
}

int32_t TransferLibrary_RemoveFromMulti(TransferMultiHandle multi, TransferHandle handle) {
    return curl_multi_remove_handle(static_cast<CURLM*>(multi), static_cast<CURL*>(handle));
}

int32_t TransferLibrary_PerformMulti(TransferMultiHandle multi, int32_t* running) {
    int stillRunning = 0;
    const CURLMcode code = curl_multi_perform(static_cast<CURLM*>(multi), &stillRunning);
    *running = stillRunning;
    return code;
}

void TransferLibrary_WaitMulti(TransferMultiHandle multi, int32_t milliseconds) {
    // Unlike curl_multi_wait, curl_multi_poll sleeps for the time given even when there is nothing
    // to watch, so the hub's loop can use it as a pause with no transfer running.
    curl_multi_poll(static_cast<CURLM*>(multi), nullptr, 0, milliseconds, nullptr);
}

bool TransferLibrary_NextFinished(TransferMultiHandle multi, void** user, int32_t* result) {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(multi), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        char* word = nullptr;
        // The message is valid only until the handle is removed from the multi handle, which the
        // hub does next, so the user word and result are copied out here.
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &word);
        *user = word;
        *result = message->data.result;
        return true;
    }
    return false;
}

void TransferBody_Free(TransferBody* body) {
    if (body->data != nullptr) MemoryLabel_Release(body->data, kTransferBodyLabel, __FILE__, __LINE__);
    *body = {};
}

// Blocks the calling thread for the whole request. The body is appended to, so a caller who wants
// this answer alone passes an empty one. An HTTP error status is not a failure here: a 404 with a
// complete answer still returns 0, and the status is read with TransferLibrary_GetInfo.
int32_t TransferLibrary_Exchange(TransferHandle handle, const void* data, size_t length,
                                 const char* const* headers, size_t headerCount, TransferBody* body) {
    CURL* easy = static_cast<CURL*>(handle);
    // No "100 continue" round before the body: peers answer the whole request.
    curl_slist* list = curl_slist_append(nullptr, "Expect:");
    for (size_t i = 0; i < headerCount; ++i) {
        // A failed append returns null and leaves the old list alone; assigning it straight to
        // list would lose the entries to be freed below.
        curl_slist* grown = curl_slist_append(list, headers[i]);
        if (grown == nullptr) break;
        list = grown;
    }
    static const char kNothing = 0;
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // With a null pointer libcurl would ask its read callback for the body; a real address with
    // size 0 makes an empty post. The bytes are not copied, so data must last until the perform
    // call returns.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, data != nullptr ? data : &kNothing);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data != nullptr ? length : 0));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, body);
    const CURLcode code = curl_easy_perform(easy);
    // The handle keeps no pointer into what this call owns.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, nullptr);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, nullptr);
    // libcurl does not copy the header list, so it is freed only after the transfer is over and
    // the handle has let go of it.
    curl_slist_free_all(list);
    return code;
}

}  // namespace orrery
