// Bound values scripts read and write in batches through small handles
// {index, version} into one engine-owned table: a version per slot, and an
// entry per slot {value pointer, kind, owner, accessor}. A handle is good
// while its index (sign-extended) lies below the slot count and its version
// equals the slot's exactly; a released slot has version 0. Main thread.
//
// Kinds: 5 a float at the value pointer, 6 a bool byte there, 7 the bool
// byte (enabled) of the owning component, 9 a managed object reference, 10
// an integer read as a float, 11 a 32-bit value; any other kind goes
// through the entry's accessor.
//
// The float write, the release of an accessor and the release callback are
// the engine's, behind g_valueHandleHooks (Animation_Install puts the
// engine's own in place).
#pragma once

#include <cstddef>
#include <cstdint>

#include "services/handles/script_handle_kind.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

inline constexpr ScriptHandleKind kValueHandleKind{"animated value", 0, 4, 4, 4};
struct ValueHandle {
    static constexpr const ScriptHandleKind& kScriptHandle = kValueHandleKind;
    int32_t index;
    int32_t version;
};
static_assert(sizeof(ValueHandle) == 8);

inline constexpr int32_t kValueKindFloat = 5;
inline constexpr int32_t kValueKindBool = 6;
inline constexpr int32_t kValueKindComponentBool = 7;
inline constexpr int32_t kValueKindObject = 9;
inline constexpr int32_t kValueKindIntAsFloat = 10;
inline constexpr int32_t kValueKindBits32 = 11;

struct ValueHandleEntry;

// What reads and writes values of the other kinds.
class ValueAccessor {
public:
    virtual ~ValueAccessor() = default;
    virtual float ReadFloat(const ValueHandleEntry& entry) = 0;
    virtual void Reserved() {}
    virtual void WriteId(const ValueHandleEntry& entry, int32_t instanceId) = 0;
    virtual void ReadInt(int32_t* out, const ValueHandleEntry& entry) = 0;
};

struct ValueHandleEntry {
    void* value;
    int32_t kind;
    void* owner;  // a BaseComponent for kind 7
    ValueAccessor* accessor;
};
static_assert(sizeof(ValueHandleEntry) == 32);

struct ValueHandleTable {
    uint32_t* versions;
    uint64_t slotCount;
    ValueHandleEntry* entries;
};
// The engine's table; empty until the engine binds values.
extern ValueHandleTable g_valueHandleTable;

// The slot a handle names while it is good, else null.
ValueHandleEntry* ValueHandle_Check(const ValueHandle& handle);
inline bool ValueHandleEntry_IsEmpty(const ValueHandleEntry& e) {
    return e.value == nullptr && e.kind == 0 && e.owner == nullptr && e.accessor == nullptr;
}

using ValueAccessorReleaseCallback = void (*)(ValueAccessor* accessor);
struct ValueHandleHooks {
    void (*writeFloat)(ValueHandleEntry entry, float value) = nullptr;
    void (*releaseAccessor)(ValueAccessor* accessor, ValueAccessorReleaseCallback callback, int32_t mode) = nullptr;
    ValueAccessorReleaseCallback releaseCallback = nullptr;
};
extern HookSlot<ValueHandleHooks> g_valueHandleHooks;
void ValueHandle_InstallHooks(const ValueHandleHooks& hooks);
void ValueHandle_UninstallHooks();
// The engine's own: a float write stores by kind (5 the float, 6 and 7 the
// byte of value != 0, 10 and 11 the value truncated as the x86 does, other
// kinds nothing); releasing calls the callback on the accessor, which
// deletes it.
ValueHandleHooks ValueHandle_EngineHooks();

// The slot's entry cleared and its version 0 (its accessor released first).
void ValueHandles_ReleaseSlot(ValueHandleEntry* entry);

}  // namespace orrery
