/*
 * Maps thread-local slots directly onto pthread keys, with the key itself serving as the slot
 * number. The calls on a slot turn away kPlatformTlsInvalid before it reaches pthreads.
 */
#include "platform/thread_local_storage.h"

#include <pthread.h>

#include <limits>

namespace orrery {

// A key must fit into the 32-bit slot number without losing bits.
static_assert(sizeof(pthread_key_t) <= sizeof(uint32_t));

uint32_t Platform_TlsAlloc(PlatformErrorRecord* error) {
    pthread_key_t key;
    // No destructor is registered, so a value still in the slot when a thread ends is not freed
    // for it.
    const int status = pthread_key_create(&key, nullptr);
    if (status != 0 || static_cast<uint32_t>(key) == kPlatformTlsInvalid) {
        PlatformError_Set(error, __FILE__, "pthread_key_create", __LINE__, status);
        return kPlatformTlsInvalid;
    }
    return static_cast<uint32_t>(key);
}

bool Platform_TlsFree(uint32_t slot) {
    if (slot == kPlatformTlsInvalid) return false;
    return pthread_key_delete(static_cast<pthread_key_t>(slot)) == 0;
}

void* Platform_TlsGetValue(uint32_t slot) {
    if (slot == kPlatformTlsInvalid) return nullptr;
    return pthread_getspecific(static_cast<pthread_key_t>(slot));
}

bool Platform_TlsSetValue(uint32_t slot, void* value) {
    if (slot == kPlatformTlsInvalid) return false;
    return pthread_setspecific(static_cast<pthread_key_t>(slot), value) == 0;
}

}  // namespace orrery
