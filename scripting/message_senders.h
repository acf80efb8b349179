// Events posted to script objects through the global MessageDispatcher under
// fixed 128-bit ids. Events with a managed target carry {object; new runtime
// handle of the target} (16 bytes; handle 0 when there is no target), the
// others {object} (8 bytes). The handle made for a payload is the
// receiver's to free.
#pragma once

#include <cstdint>

#include "scripting/native_object_wrapper.h"
#include "scripting/script_runtime_api.h"
#include "scripting/message_dispatcher.h"

namespace orrery {

inline constexpr MessageId128 kPlatformChannelEventA{0xD4D0D9DB91C74ED2ull, 0x9438FFCB15991CB4ull};
inline constexpr MessageId128 kExclusiveStreamEventB{0xE7A634EBD0FF44D7ull, 0xB5B79C0A8EAD812Eull};
inline constexpr MessageId128 kEngineEventC{0xF5BA6C160F4D40D3ull, 0x985E2D8BCC3FB4CBull};
inline constexpr MessageId128 kEngineEventD{0xD9159D04EA8548DAull, 0xA22EDCFF97E4D265ull};

struct TargetEventPayload {
    void* object;
    ManagedHandle handle;
};
static_assert(sizeof(TargetEventPayload) == 16);

// Posts {object; new handle of the target} (the target word may be 0).
void Message_SendWithTarget(const MessageId128& id, void* object, ManagedHandle targetWord);
void EngineEvent_SendC(void* object);
void EngineEvent_SendD(void* object);

}  // namespace orrery
