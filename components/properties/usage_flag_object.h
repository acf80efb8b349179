// UsageFlagObject: an object whose usage flags live in a shared data record.
// An object that takes the engine's flags must carry the flags the graphics
// tier requires (CapabilityRecord::requiredUsageFlags) besides its own; a
// change of its flags marks it dirty and, unless it asks for quiet, runs its
// change notification. Main thread.
#pragma once

#include <cstdint>

#include "objects/identity/engine_object.h"

namespace orrery {

struct UsageFlagData {
    uint32_t usageFlags = 0;
};

inline constexpr uint32_t kUsageFlagsChanged = 0x1;      // in the flags and in the dirty word
inline constexpr uint32_t kUsageDirtyQuiet = 0x20;       // no change notification

class UsageFlagObject : public EngineObject {
public:
    explicit UsageFlagObject(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;

    UsageFlagData* shared = &ownData;
    uint8_t takeEngineFlags = 0;
    uint32_t dirty = 0;
    UsageFlagData ownData;
};

ClassRecord* UsageFlagObject_Class();

// Runs before the object's usage flags change: nothing derived from the flags
// is cached yet, so there is nothing to let go of.
void UsageFlagObject_PrepareFlagChange(UsageFlagObject* object);
// Equal flags change nothing; otherwise the flags are stored with bit 0 set,
// the object marked dirty and, unless quiet, notified.
void UsageFlagObject_SetRequiredFlags(UsageFlagObject* object, uint32_t flags);
// What an object that takes the engine's flags must carry: its own flags and
// the tier's required ones. Objects that do not take them are left alone.
void UsageFlagObject_ApplyEngineFlags(UsageFlagObject* object);

}  // namespace orrery
