// The managed record by which a script describes a render pass, and its
// conversion from and to the native PassDescription. Runs on the thread of
// the script call on a caller-owned record.
#pragma once

#include "render/state/pass_description.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// The managed record, as the script lays it out (a struct passed by address).
struct ManagedPassRecord {
    ScriptObject* lists[3];
    uint8_t fixed[96];  // target states and state words
    uint8_t group[8];
    int32_t settings[13];
    uint8_t flags[5];
};
static_assert(offsetof(ManagedPassRecord, fixed) == 24);
static_assert(offsetof(ManagedPassRecord, group) == 120);
static_assert(offsetof(ManagedPassRecord, settings) == 128);
static_assert(offsetof(ManagedPassRecord, flags) == 180);

// Element class names of the three managed lists.
inline constexpr char kPassClassImage[] = "Orrery";
inline constexpr char kPassClassNamespace[] = "Orrery.Rendering";
inline constexpr const char* kPassListClassNames[3] = {"PassSubpass", "PassAttachment", "PassDependency"};

void PassDescription_FromManaged(PassDescription* record, const ManagedPassRecord* managed);
void PassDescription_ToManaged(ManagedPassRecord* managed, const PassDescription* record);

}  // namespace orrery
