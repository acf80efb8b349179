// The transfer library: libcurl behind opaque handles. A multi-transfer
// handle (a curl multi handle) runs many transfers on the thread that drives
// it; a transfer handle (a curl easy handle) is one transfer's settings and
// state. A handle is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

using TransferMultiHandle = void*;
using TransferHandle = void*;

// Information item: the last response code, written as the library's long.
inline constexpr uint32_t kTransferInfoResponseCode = 0x200002;

TransferMultiHandle TransferLibrary_CreateMulti();
void TransferLibrary_DestroyMulti(TransferMultiHandle multi);
// A transfer handle with the engine's defaults (no signals, a time limit);
// null when the library cannot make one.
TransferHandle TransferLibrary_CreateHandle();
void TransferLibrary_DestroyHandle(TransferHandle handle);
// 0 on success, else the library's error code; `answer` gets the item's
// value in the library's own type for that item.
int32_t TransferLibrary_GetInfo(TransferHandle handle, uint32_t item, void* answer);
// The address the next transfer of the handle fetches; 0 on success.
int32_t TransferLibrary_SetUrl(TransferHandle handle, const char* url);

// Adds or removes a transfer of a multi handle; 0 on success. `user` is
// handed back by TransferLibrary_NextFinished.
int32_t TransferLibrary_AddToMulti(TransferMultiHandle multi, TransferHandle handle, void* user);
int32_t TransferLibrary_RemoveFromMulti(TransferMultiHandle multi, TransferHandle handle);
// Moves every transfer of the multi handle on without blocking; the number
// still running goes to *running.
int32_t TransferLibrary_PerformMulti(TransferMultiHandle multi, int32_t* running);
// Sleeps until a transfer of the multi handle can move on, at most
// `milliseconds`.
void TransferLibrary_WaitMulti(TransferMultiHandle multi, int32_t milliseconds);
// One transfer that has finished since the last call: true with its user
// word and result code, false when there is none.
bool TransferLibrary_NextFinished(TransferMultiHandle multi, void** user, int32_t* result);

// The received body of an exchange, allocated under kTransferBodyLabel; the
// receiver frees it with that label.
struct TransferBody {
    uint8_t* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;
};
inline constexpr uint16_t kTransferBodyLabel = 111;
void TransferBody_Free(TransferBody* body);

// One request on the handle's address: the bytes are posted (an empty post
// for none), each of `headerCount` header lines is sent with it, and the
// answer's body is appended to *body, also when the transfer fails part way.
// 0 on success, else the library's error code.
int32_t TransferLibrary_Exchange(TransferHandle handle, const void* data, size_t length,
                                 const char* const* headers, size_t headerCount, TransferBody* body);

}  // namespace orrery
